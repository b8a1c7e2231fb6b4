// Bounded random-input runs of the readers of saved files and outside values: the encrypted text form,
// the player record reader, the binary match level reader, and the remote-configuration cache and update.
// Under the sanitizers nothing may crash; what a strict reader accepts must write back to the same bytes.
#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/base/prng.h"
#include "platform/formats/nrbf_record.h"
#include "platform/services/remote_config_service.h"
#include "state/profile/data_encryptor.h"
#include "state/profile/my_serializer.h"
#include "state/config/remote_config_data.h"
#include "state/config/remote_config_update.h"
#include "state/profile/user_profile_data.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

// The tests scale this to their cost: the match level reader runs three times as many rounds, the
// remote values a third.
constexpr int kRuns = 3000;

// Mixes XML and JSON fragments with edge values: 2147483648 is one above the largest 32-bit signed
// int, 1e999 is beyond the range of a double, and \xff and \xc0\x80 are not valid UTF-8. The empty
// entry makes an insertion change nothing.
const char* const kTokens[] = {"",      "<",       ">",          "</",        "/>",       "&",   "&amp;", "&#0;",
                               "=",     "\"",      "'",          "<Coins>",   "</Coins>", "-1",  "2147483648",
                               "true",  "false",   "\xff",       "\xc0\x80",  "<![CDATA[", "]]>", "<!--",
                               "-->",   "<?xml ?>", "<Themes>1</Themes>", "{",  "}",  "[",   "]",  ",",
                               ":",     "null",    "1e999",      "\"x\"",     "NaN",      "_",   "Coin_5"};

// An empty string does not end the loop here: the two inserting cases still work on it, so a text
// truncated to nothing can grow again in a later edit.
std::string Mutate(std::string s, Prng& prng) {
  const int edits = prng.Range(1, 6);
  for (int e = 0; e < edits; ++e) {
    // The position may equal the size, so that insertions can also land at the very end. Cases
    // that index a byte must therefore clamp or test it first.
    const size_t pos = s.empty() ? 0 : prng.Below(s.size() + 1);
    switch (prng.Range(0, 5)) {
      case 0:  // flip a byte
        // Flips a single bit. A position one past the end is pulled back to the last byte.
        if (!s.empty()) s[std::min(pos, s.size() - 1)] ^= static_cast<char>(1 << prng.Range(0, 8));
        break;
      case 1:  // insert a token
        s.insert(pos, kTokens[prng.Below(std::size(kTokens))]);
        break;
      case 2:  // delete a run
        // A run longer than what is left is cut off at the end of the string by erase itself.
        if (pos < s.size()) s.erase(pos, prng.Range(1, 16));
        break;
      case 3:  // truncate
        s.resize(pos);
        break;
      default:  // random byte
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(pos, s.size())), static_cast<char>(prng.NextU32()));
        break;
    }
  }
  return s;
}

std::string RandomBytes(Prng& prng, size_t maxLen) {
  std::string s(prng.Below(maxLen + 1), '\0');
  for (char& c : s) c = static_cast<char>(prng.NextU32());
  return s;
}

// Lengths are multiples of four, so input is not turned away for its length alone. '=' is drawn
// like any other character and can turn up in the middle.
std::string RandomBase64(Prng& prng, size_t maxGroups) {
  static const char kAlpha[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
  std::string s(4 * prng.Below(maxGroups + 1), 'A');
  // 65 is 26 + 26 + 10 letters and digits plus the three signs; it leaves out the array's
  // terminating zero. Keep it in step with kAlpha.
  for (char& c : s) c = kAlpha[prng.Below(65)];
  return s;
}

std::string SampleRecordText() {
  UserProfileData d;
  d._EnableTheme = {"0", "1"};
  d._EnableAvatar = {"3"};
  d._UserName = "Guest123456";
  d._LastPlayedTime = "3/9/2024 2:05:06 PM";
  return XmlToClass::ToText(d);
}

// Each test gets its own capture. The loops that clear it do so every round, so messages do not
// pile up over thousands of inputs.
class QuietLogs : public ::testing::Test {
 protected:
  LogCapture log_;  // keeps the expected warnings out of the test output
};

using Fuzz = QuietLogs;

// Random bytes, base64-shaped text and damaged ciphertext take turns. Decrypt is checked against
// TryDecrypt on the same input, so the two must agree on what counts as decryptable.
TEST_F(Fuzz, DecryptNeverFailsHard) {
  Prng prng(11);
  const std::string valid = DataEncryptor::Encrypt(SampleRecordText());
  for (int i = 0; i < kRuns; ++i) {
    std::string input;
    switch (i % 3) {
      case 0: input = RandomBytes(prng, 200); break;
      case 1: input = RandomBase64(prng, 40); break;
      default: input = Mutate(valid, prng); break;
    }
    const std::string out = DataEncryptor::Decrypt(input);
    auto strict = DataEncryptor::TryDecrypt(input);
    if (!strict) {
      EXPECT_EQ(out, input);  // text that does not decrypt comes back unchanged
    } else {
      EXPECT_EQ(out, *strict);
    }
    log_.Clear();
  }
}

// Records are compared through their written text. The input itself is not compared, since the
// reader may accept spellings that the writer would not produce.
TEST_F(Fuzz, PlayerRecordReaderRejectsOrReads) {
  Prng prng(12);
  const std::string valid = SampleRecordText();
  int accepted = 0;
  for (int i = 0; i < kRuns; ++i) {
    const std::string input = i % 10 == 0 ? RandomBytes(prng, 300) : Mutate(valid, prng);
    auto r = XmlToClass::stringToClass<UserProfileData>(input);
    if (r) {
      ++accepted;
      // Whatever was read writes and reads back to the same record.
      auto again = XmlToClass::stringToClass<UserProfileData>(XmlToClass::ToText(*r));
      ASSERT_TRUE(again);
      EXPECT_EQ(XmlToClass::ToText(*again), XmlToClass::ToText(*r));
    }
  }
  EXPECT_GT(accepted, 0);
}

// Damage may be accepted if it amounts to another valid record: should a flipped bit make 42 read
// as 43, writing 43 must give back the damaged bytes exactly.
TEST_F(Fuzz, MatchLevelReaderAcceptsOnlyItsOwnShape) {
  Prng prng(13);
  const std::string valid = MySerializer::GetDataBytes({"Multiplayer/Medium", 42});
  int accepted = 0;
  for (int i = 0; i < kRuns * 3; ++i) {
    const std::string input = i % 10 == 0 ? RandomBytes(prng, 200) : Mutate(valid, prng);
    auto r = MySerializer::GetObjFromBytes(input);
    if (!r) continue;
    ++accepted;
    // Strictness: an accepted input is exactly the bytes the writer makes for what was read (a null text
    // member reads as an empty CategoryName).
    const NrbfStringIntShape shape{MySerializer::kLibraryName, "SendMultiplayerLevelData", "CategoryName", "LevelNo"};
    const std::string asNull = NrbfWriteStringInt(shape, {std::nullopt, r->LevelNo});
    // The null form is allowed only when the name read is empty, because null and empty text can
    // no longer be told apart after reading.
    EXPECT_TRUE(MySerializer::GetDataBytes(*r) == input || (r->CategoryName.empty() && asNull == input));
  }
  EXPECT_GT(accepted, 0);
}

// The seed is the JSON of a default record. Unlike the player record test, this one compares the
// records themselves.
TEST_F(Fuzz, RemoteConfigCacheTextNeverFailsHard) {
  Prng prng(14);
  const std::string valid = RemoteConfigData{}.ToJsonText();
  for (int i = 0; i < kRuns; ++i) {
    const std::string input = i % 10 == 0 ? RandomBytes(prng, 300) : Mutate(valid, prng);
    auto r = RemoteConfigData::FromJsonText(input);
    if (r) {
      auto again = RemoteConfigData::FromJsonText(r->ToJsonText());
      ASSERT_TRUE(again);
      EXPECT_EQ(*again, *r);
    }
    log_.Clear();
  }
}

TEST_F(Fuzz, RemoteValuesNeverFailHard) {
  Prng prng(15);
  // Callbacks given to the service's poster are stored here and dropped unrun each round, so the
  // test sees only what the service does within the calls themselves.
  std::vector<std::function<void()>> posted;
  SimulatedRemoteConfigService service([&](std::function<void()> f) { posted.push_back(std::move(f)); }, [] { return 0; });
  const RemoteConfigData defaults;
  const Json reference = defaults.ToJson();
  std::vector<std::string> names;
  for (const auto& f : RemoteConfigData::Fields()) names.emplace_back(f.name);
  names.push_back("is_multiplayer_enabled");
  for (int i = 0; i < kRuns / 3; ++i) {
    // Without this, values from earlier rounds would mix into this one, and a failure would not
    // depend on its own keys alone.
    service.ClearServerValues();
    const int count = prng.Range(1, 12);
    for (int k = 0; k < count; ++k) {
      const std::string& key = names[prng.Below(names.size())];
      std::string seed = "1";
      // A key whose default is text starts from that text, so mutations stay close to a valid
      // list; other keys start from "1". The contains test comes first so that only existing keys
      // are looked up.
      if (reference.contains(key) && reference[key].is_string()) seed = reference[key].get<std::string>();
      service.SetServerValue(key, prng.Range(0, 4) == 0 ? RandomBytes(prng, 20) : Mutate(seed, prng));
    }
    service.FetchAsync(0, nullptr);
    service.ActivateAsync(nullptr);
    posted.clear();
    // The reader takes the address of this list, so it needs a named variable that lives through
    // Apply.
    const auto keys = service.Keys();
    RemoteConfigData d;
    RemoteConfigUpdate::Apply(d, RemoteValueReader(&service, &keys), RemoteConfigHandOvers{});
    // Every list twin still matches its text after any update.
    EXPECT_EQ(ParseIntCommaList(d.multiplayer_Rank_Value_For_League), d.multiplayer_Rank_Value_For_LeagueList);
    // Exact comparison of floats works here because both lists should come from parsing the same
    // text.
    EXPECT_EQ(ParseFloatCommaList(d.multiplayer_AI_Slow), d.multiplayer_AI_Slow_List);
    // Damaged text sent for this key must not remain in the record unless it still parses.
    EXPECT_TRUE(ParseStarThresholds(d.StarCalculator_Accuracy));
    log_.Clear();
  }
}

}  // namespace
}  // namespace pel
