// Data of the settings table and the en-US number rule.
#include "state/core/constants.h"

#include <algorithm>
#include <clocale>
#include <locale>
#include <string>
#include <utility>

#include "platform/base/numtext.h"

namespace pel {

// Supplies the hard-level table and the few operations of the settings class: a membership test, a
// reset of the shared flags, and number parsing that returns an error instead of throwing. The
// component's creation step switches the number format of the whole process, so it should run
// before other code formats or parses numbers through the standard library.
const std::array<int, 209> Constants::ClassicHardLevel = {
    5, 8, 15, 23, 31, 38, 46, 53, 61, 68, 75, 82, 89, 97, 104, 111,
    119, 126, 134, 142, 149, 157, 164, 172, 179, 187, 194, 202, 209, 217, 224, 232,
    240, 248, 255, 263, 271, 278, 286, 294, 304, 311, 319, 326, 334, 342, 349, 357,
    364, 372, 379, 387, 394, 402, 409, 417, 424, 432, 440, 448, 455, 463, 471, 478,
    486, 494, 504, 511, 519, 526, 534, 542, 549, 557, 564, 572, 579, 587, 594, 602,
    609, 617, 624, 632, 640, 648, 655, 663, 671, 678, 686, 694, 704, 711, 719, 726,
    734, 742, 749, 757, 764, 772, 779, 787, 794, 802, 809, 817, 824, 832, 840, 848,
    855, 863, 871, 878, 886, 894, 904, 911, 919, 926, 934, 942, 949, 957, 964, 972,
    979, 987, 994, 1002, 1009, 1017, 1024, 1032, 1040, 1048, 1055, 1063, 1071, 1078, 1086, 1094,
    1104, 1111, 1119, 1126, 1134, 1142, 1149, 1157, 1164, 1172, 1179, 1187, 1194, 1202, 1209, 1217,
    1224, 1232, 1240, 1248, 1255, 1263, 1271, 1278, 1286, 1294, 1304, 1311, 1319, 1326, 1334, 1342,
    1349, 1357, 1364, 1372, 1379, 1387, 1394, 1402, 1409, 1417, 1424, 1432, 1440, 1448, 1455, 1463,
    1471, 1478, 1486, 1494, 1504, 1511, 1519, 1526, 1534, 1542, 1549, 1557, 1564, 1572, 1579, 1587,
    1594,
};

// Searches linearly, so the table needs no particular order: 8 is found, 9 is not, and anything
// above the last entry, 1594, gives false.
bool Constants::IsClassicHardLevel(int level) {
  return std::find(ClassicHardLevel.begin(), ClassicHardLevel.end(), level) != ClassicHardLevel.end();
}

// These values repeat the initialisers in the class, so a changed default has to be changed in
// both places.
void Constants::ResetToDefaults() {
  _methodInvokeDelay = 0.2f;
  difficultyGUI = false;
  isAIPlayer = false;
  isGamePause = false;
  IsEpisodeAvailable = true;
  IsFacebookAvailable = true;
  IsDailyRewardLocalTime = false;
  isRetryTimeAdd = false;
}

Result<float> Constants::FloatParseHandle(std::string_view text) {
  if (auto v = ParseFloat(text)) return *v;
  std::string message = "'";
  message.append(text);
  message += "' is not a number";
  return Result<float>::Fail(std::move(message));
}

void Constants::FixNumberCulture() {
  // Only the numeric category is replaced; the rest of the current global locale is kept. Setting
  // a C++ global locale can also change the C one, so the C numeric category is set afterwards and
  // has the last word.
  std::locale::global(std::locale(std::locale(), std::locale::classic(), std::locale::numeric));
  std::setlocale(LC_NUMERIC, "C");
}

void Constants::Awake() { FixNumberCulture(); }

}  // namespace pel
