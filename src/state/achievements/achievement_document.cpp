/*
 * Turns the achievement XML into Achievements records and offers small helpers to find, remove and
 * edit elements in the same document. Read gathers the "Achievement" elements at any depth and
 * converts them one by one, with an ElementReader for each achievement and each of its tiers. A
 * value that cannot be parsed throws Malformed, which Read catches: it notes the reason, stops
 * there and returns what it had read so far. A number out of range is no error; it is clamped and
 * the kept value is written back, so the document and the records agree.
 */
#include "state/achievements/achievement_document.h"

#include <algorithm>
#include <cstring>

#include "platform/base/numtext.h"
#include "state/core/constants.h"

namespace pel::achievement_xml {
namespace {

// The achievement that stays hidden from the screen whatever the file says.
constexpr std::string_view kHiddenAchievement = "11";

struct Malformed {
  std::string what;
};

// Typed access to one element's attributes. All readers of one Read share the same ReadResult, so
// the clamp count runs over the whole document, and `where` names the element in messages.
class ElementReader {
 public:
  ElementReader(pugi::xml_node node, ReadResult& result, std::string where)
      : node_(node), result_(result), where_(std::move(where)) {}

  std::string Text(const char* name) const { return node_.attribute(name).as_string(""); }
  bool Has(const char* name) const { return static_cast<bool>(node_.attribute(name)); }

  int Int(const char* name) const {
    auto v = ParseInt32(node_.attribute(name).as_string(""));
    if (!v) throw Malformed{where_ + " " + name + "=\"" + Text(name) + "\" is not an integer"};
    return *v;
  }
  float Number(const char* name) const {
    auto v = Constants::FloatParseHandle(node_.attribute(name).as_string(""));
    if (!v) throw Malformed{where_ + " " + name + ": " + v.error()};
    return v.value();
  }
  // A missing attribute reads as empty text, which is no truth value, so it throws. Optional flags
  // must be tested with Has first.
  bool Bool(const char* name) const {
    bool b = false;
    if (!ParseBool(Text(name), b)) throw Malformed{where_ + " " + name + "=\"" + Text(name) + "\" is not a truth value"};
    return b;
  }

  // Clamps `value` into [lo, hi]; a change is counted, described once, and written back into the element.
  template <class T>
  T Clamp(const char* name, T value, T lo, T hi) {
    // Needs lo <= hi, as std::clamp does. Callers whose upper bound comes from the file clamp that
    // bound first.
    const T kept = std::clamp(value, lo, hi);
    if (kept != value) {
      if (result_.clamped++ == 0)
        result_.firstClamp = where_ + " " + name + " " + FormatDouble(static_cast<double>(value)) + " kept as " +
                             FormatDouble(static_cast<double>(kept));
      if constexpr (std::is_floating_point_v<T>) {
        SetNumber(node_, name, kept);
      } else {
        SetInt(node_, name, kept);
      }
    }
    return kept;
  }

 private:
  pugi::xml_node node_;
  ReadResult& result_;
  std::string where_;
};

GameDataType RewardTypeFrom(std::string_view name) {
  for (GameDataType t : {GameDataType::Coin, GameDataType::MagnetPower, GameDataType::GroupHintPower})
    if (ValueName(t) == name) return t;
  return GameDataType::Coin;  // an unknown reward kind pays coins
}

Ach_Target ReadTarget(pugi::xml_node node, ReadResult& result, const std::string& where) {
  ElementReader r(node, result, where);
  Ach_Target t;
  t.id = r.Int("id");
  t.targetCompleted = r.Bool("targetCompleted");
  t.rewardCollected = r.Bool("rewardCollected");
  RewardData reward;
  reward.RewardType = RewardTypeFrom(r.Text("rewardType"));
  reward.Value = r.Clamp("rewardValue", r.Int("rewardValue"), 0, kMaxRewardValue);
  t.completionRewards.push_back(reward);
  t.desc = r.Text("desc");
  t.totalScore = r.Clamp("totalScore", r.Number("totalScore"), 1.0f, 1e9f);
  // The bound is the total already clamped above, so the order matters: a total of 10 with a
  // current score of 12 keeps 10.
  t.currentScore = r.Clamp("currentScore", r.Number("currentScore"), 0.0f, t.totalScore);
  // The sub scores are optional as a pair, and the presence of the total decides for both.
  if (r.Has("subTotalScore")) {
    t.subTotalScore = r.Clamp("subTotalScore", r.Number("subTotalScore"), 0.0f, 1e9f);
    t.subCurrentScore = r.Clamp("subCurrentScore", r.Number("subCurrentScore"), 0.0f, t.subTotalScore);
  }
  return t;
}

Achievements ReadAchievement(pugi::xml_node node, ReadResult& result) {
  Achievements a;
  a.id = node.attribute("id").as_string("");
  const std::string where = "achievement \"" + a.id + "\"";
  ElementReader r(node, result, where);
  a.title = r.Text("title");
  const int star = r.Int("star");
  a.completed = r.Bool("completed");
  // Parsed here but clamped only after the tiers are read, because the limit depends on how many
  // there are.
  const int targetCount = r.Int("targetCount");
  a.isShow = r.Bool("isShow") && a.id != kHiddenAchievement;
  a.toDayDone = r.Has("toDayDone") ? r.Bool("toDayDone") : false;
  for (pugi::xml_node t : node.children("target"))
    a.target.push_back(ReadTarget(t, result, where + " tier " + t.attribute("id").as_string("?")));
  // A tier count the tiers present cannot back would index past them; a star count beyond the tiers too.
  const int tiers = std::min(static_cast<int>(a.target.size()), kMaxTiers);
  // With two tiers present, a count of 5 becomes 2 (if kMaxTiers allows two) and a count of 0
  // becomes 1. Without tiers the range is 0 to 0. The star is then held to this corrected count.
  a.targetCount = r.Clamp("targetCount", targetCount, tiers > 0 ? 1 : 0, tiers);
  a.star = r.Clamp("star", star, 0, a.targetCount);
  return a;
}

// Every "Achievement" element below `node`, at any depth, in document order; walked without recursion.
void CollectAchievements(pugi::xml_node node, std::vector<pugi::xml_node>& out) {
  pugi::xml_node n = node.first_child();
  while (n && n != node) {
    if (n.type() == pugi::node_element && std::strcmp(n.name(), "Achievement") == 0) out.push_back(n);
    // Goes down into every element with children, an "Achievement" included, so nested ones are
    // found as well. Without children the walk climbs until a next sibling exists, and stops on
    // reaching the start node so that it never leaves the subtree.
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n != node && !n.next_sibling()) n = n.parent();
    if (n == node) break;
    n = n.next_sibling();
  }
}

}  // namespace

bool ParseBool(std::string_view text, bool& out) {
  auto same = [&](std::string_view word) {
    // Setting bit 0x20 turns an ASCII capital into its small letter, 'T' (0x54) into 't' (0x74),
    // so the words compared with must be in small letters. Blanks are not trimmed, and `out` is
    // left alone when nothing matches.
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) { return (a | 0x20) == b; });
  };
  if (same("true")) {
    out = true;
    return true;
  }
  if (same("false")) {
    out = false;
    return true;
  }
  return false;
}

void SetBool(pugi::xml_node node, const char* name, bool value) {
  pugi::xml_attribute a = node.attribute(name);
  // The attribute is added when absent, so a flag missing from the file can still be set. The
  // words written are ones ParseBool reads back.
  if (!a) a = node.append_attribute(name);
  a.set_value(value ? "True" : "False");
}

void SetNumber(pugi::xml_node node, const char* name, float value) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) a = node.append_attribute(name);
  a.set_value(FormatFloat(value).c_str());
}

void SetInt(pugi::xml_node node, const char* name, int value) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) a = node.append_attribute(name);
  a.set_value(FormatInt(value).c_str());
}

// The nodes are light references into the document, not copies: edits through them change it, and
// they are valid only as long as it lives.
std::vector<pugi::xml_node> AchievementElements(const XmlDocument& document) {
  std::vector<pugi::xml_node> out;
  if (pugi::xml_node root = document.Root()) CollectAchievements(root, out);
  return out;
}

// The first match in document order wins; with no match the empty node returned tests as false.
pugi::xml_node FindAchievement(const XmlDocument& document, std::string_view id) {
  for (pugi::xml_node n : AchievementElements(document))
    if (id == n.attribute("id").as_string("")) return n;
  return {};
}

pugi::xml_node FindTarget(pugi::xml_node achievement, int tierId) {
  for (pugi::xml_node t : achievement.children("target")) {
    // Ids are compared as numbers, and a tier whose id is not an integer is passed over instead of
    // ending the search.
    auto v = ParseInt32(t.attribute("id").as_string(""));
    if (v && *v == tierId) return t;
  }
  return {};
}

int RemoveAchievements(XmlDocument& document, std::string_view id) {
  int removed = 0;
  // The list is complete before the first removal, so taking elements out does not disturb the
  // walk that found them.
  for (pugi::xml_node n : AchievementElements(document)) {
    if (id != n.attribute("id").as_string("")) continue;
    n.parent().remove_child(n);
    ++removed;
  }
  return removed;
}

ReadResult Read(XmlDocument& document) {
  ReadResult result;
  for (pugi::xml_node n : AchievementElements(document)) {
    try {
      result.list.push_back(ReadAchievement(n, result));
    } catch (const Malformed& m) {
      // Achievements before the bad one stay in the list; it and those after it are left out, and
      // stoppedAt tells the caller why.
      result.stoppedAt = m.what;
      break;
    }
  }
  return result;
}

}  // namespace pel::achievement_xml
