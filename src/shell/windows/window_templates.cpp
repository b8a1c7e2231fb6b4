// Window template registry (window_templates.h): builders by exact name and the built trees.
#include "shell/windows/window_templates.h"

#include <map>

#include "platform/base/log.h"

namespace pel {
namespace {

// Keeps one slot per window name, holding the builder function and the tree it once built.
// Register fills a slot, Find runs the builder when no tree is held yet and then hands out that
// same tree, and DropBuiltTemplates empties the trees but leaves the builders. A separate table,
// active between OpenTable and CloseTable, remembers which claimant took each name, so that a
// second claim is refused rather than replacing the first.
struct Slot {
  WindowBuilder builder;
  std::unique_ptr<GameObject> built;
};

std::map<std::string, Slot, std::less<>>& Registry() {
  static std::map<std::string, Slot, std::less<>> registry;
  return registry;
}

// The open table: who took each name since it opened, and the refused registrations.
struct Table {
  bool open = false;
  std::string claimant;
  std::map<std::string, std::string, std::less<>> takenBy;
  std::vector<WindowClaimClash> clashes;
};

Table& OpenedTable() {
  static Table table;
  return table;
}

}  // namespace

bool WindowTemplates::Register(std::string name, WindowBuilder builder) {
  Table& table = OpenedTable();
  if (table.open) {
    // The name is copied here because it is moved into the registry further down. If the name is
    // already present, try_emplace leaves the first claimant untouched.
    auto [taken, first] = table.takenBy.try_emplace(name, table.claimant);
    if (!first) {
      LogError("WindowTemplates", "'" + name + "' is taken by " + taken->second + "; " + table.claimant +
                                      " asked for it again (refused: the first builder stays)");
      table.clashes.push_back({name, taken->second, table.claimant});
      return false;
    }
  }
  Slot& slot = Registry()[std::move(name)];
  slot.builder = std::move(builder);
  // A tree from the replaced builder must not outlive it, so the next Find runs the new one.
  slot.built.reset();
  return true;
}

void WindowTemplates::Unregister(std::string_view name) {
  auto it = Registry().find(name);
  // The kept tree dies with its slot, so a pointer that Find returned for this name is no longer
  // valid.
  if (it != Registry().end()) Registry().erase(it);
}

bool WindowTemplates::Has(std::string_view name) { return Registry().find(name) != Registry().end(); }

std::vector<std::string> WindowTemplates::Names() {
  std::vector<std::string> names;
  names.reserve(Registry().size());
  for (const auto& [name, slot] : Registry()) names.push_back(name);  // the map keeps them sorted
  return names;
}

const GameObject* WindowTemplates::Find(std::string_view name) {
  auto it = Registry().find(name);
  if (it == Registry().end()) return nullptr;
  Slot& slot = it->second;
  // A builder that gave nothing leaves the slot empty, so it is run again at the next Find.
  if (!slot.built && slot.builder) {
    slot.built = slot.builder(it->first);
    if (!slot.built) LogWarning("WindowTemplates", "builder of '" + it->first + "' built nothing");
  }
  return slot.built.get();
}

void WindowTemplates::DropBuiltTemplates() {
  for (auto& [name, slot] : Registry()) slot.built.reset();
}

void WindowTemplates::OpenTable() { OpenedTable() = Table{true, "", {}, {}}; }

void WindowTemplates::SetClaimant(std::string claimant) { OpenedTable().claimant = std::move(claimant); }

bool WindowTemplates::TableOpen() { return OpenedTable().open; }

std::vector<WindowClaimClash> WindowTemplates::CloseTable() {
  // The clashes are moved out first, since the assignment below wipes the table.
  std::vector<WindowClaimClash> clashes = std::move(OpenedTable().clashes);
  OpenedTable() = Table{};
  return clashes;
}

}  // namespace pel
