// The achievements file's XML form: reading the `Achievement` elements of a document into records,
// with every count and score checked against its range, and the small edits the store makes to the
// elements (attribute texts as the file has always held them: "True"/"False", numbers with ".").
// Not responsible for where the document comes from or where it is saved (UserDataManager).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/formats/xml_document.h"
#include "state/achievements/achievements.h"

namespace pel::achievement_xml {

struct ReadResult {
  std::vector<Achievements> list;  // document order
  // Values outside their range that were clamped (in the records and in the document), with the first
  // of them described.
  int clamped = 0;
  std::string firstClamp;
  // Where the reading stopped at a malformed value (empty when every element read).
  std::string stoppedAt;
};

// Reads every `Achievement` element below the root, in document order. A malformed number or truth
// value stops the reading at that achievement (the earlier ones are kept). Out-of-range values are
// clamped in the records and written back, clamped, into the document: a star count to [0, targetCount],
// targetCount to the tiers present (at most kMaxTiers), a goal to at least 1, progress to [0, goal], a
// reward to [0, kMaxRewardValue]. The achievement "11" is never shown.
ReadResult Read(XmlDocument& document);

inline constexpr int kMaxRewardValue = 1'000'000;

// Every `Achievement` element below the root, in document order.
std::vector<pugi::xml_node> AchievementElements(const XmlDocument& document);
// The first `Achievement` element whose id attribute is `id`; empty when none.
pugi::xml_node FindAchievement(const XmlDocument& document, std::string_view id);
// The `target` child whose id attribute is `tierId`; empty when none.
pugi::xml_node FindTarget(pugi::xml_node achievement, int tierId);
// Removes every `Achievement` element whose id is `id`; the number removed.
int RemoveAchievements(XmlDocument& document, std::string_view id);

// Attribute texts as the file holds them.
void SetBool(pugi::xml_node node, const char* name, bool value);
void SetNumber(pugi::xml_node node, const char* name, float value);
void SetInt(pugi::xml_node node, const char* name, int value);
// Truth values read case-insensitively ("true"/"false"); anything else is malformed.
bool ParseBool(std::string_view text, bool& out);

}  // namespace pel::achievement_xml
