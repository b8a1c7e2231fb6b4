// Small lookups the play code shares: a cell's image, a group's holder and cells, the number in a
// name, the drag layer's group of a name. Internal to gameplay/play.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/numtext.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"

namespace pel::play {

inline Image* ImageOf(GameObject* o) { return o ? o->GetComponent<Image>() : nullptr; }

inline GameObject* HolderOf(GameObject* group) { return group ? group->Find("Holder") : nullptr; }

// The cells of a group's holder, in order (a snapshot: the caller may change the tree).
inline std::vector<GameObject*> CellsOf(GameObject* group) {
  std::vector<GameObject*> out;
  if (GameObject* holder = HolderOf(group))
    for (const auto& c : holder->children()) out.push_back(c.get());
  return out;
}

inline std::optional<int> IdOf(const GameObject* o) {
  return o ? ParseInt32(o->name()) : std::nullopt;
}

// The number after the last "_" of a name ("Group_12" -> 12).
inline std::optional<int> NumberAfterUnderscore(std::string_view name) {
  const auto at = name.rfind('_');
  if (at == std::string_view::npos) return std::nullopt;
  return ParseInt32(name.substr(at + 1));
}

// The direct child of `parent` named `name`, or null.
inline GameObject* ChildNamed(GameObject* parent, std::string_view name) {
  if (!parent) return nullptr;
  for (const auto& c : parent->children())
    if (c->name() == name) return c.get();
  return nullptr;
}

inline constexpr const char* kLineNames[] = {"Line_Top", "Line_Bottom", "Line_Left", "Line_Right", "Line_Cross", "Line_Round"};

// Tints the six outline lines of every child of `lastCell` whose name contains "Border_Bottom".
inline void TintGroupOutline(GameObject* lastCell, Color c) {
  if (!lastCell) return;
  for (const auto& child : lastCell->children()) {
    if (child->name().find("Border_Bottom") == std::string::npos) continue;
    for (const char* line : kLineNames)
      if (Image* img = ImageOf(child->Find(line))) img->color = c;
  }
}

}  // namespace pel::play
