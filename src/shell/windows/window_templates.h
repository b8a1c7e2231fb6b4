// The one registry of window templates: a C++ builder function per window name. The window stack
// asks it for the template of a name; the template tree is built on first use and kept, and every
// opening copies it. The program's registrations are made as one table (src/flow/window_table.h), in
// which a name is taken once. Not responsible for opening, placing or closing windows (StackManager).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"

namespace pel {

// Builds a detached template tree (GameObject::MakeTemplate) whose root is named `name`.
using WindowBuilder = std::function<std::unique_ptr<GameObject>(const std::string& name)>;

// A registration refused while a table was open: `name` was taken by `first` and asked for again by
// `second` (the claimants named by SetClaimant).
struct WindowClaimClash {
  std::string name;
  std::string first;
  std::string second;
  bool operator==(const WindowClaimClash&) const = default;
};

class WindowTemplates {
 public:
  // Registers (or replaces) the builder of a window name; a kept template of that name is dropped.
  // While a table is open, a name taken since it opened is not replaced: the registration is refused
  // (the first builder stays), logged as an error and reported by CloseTable. Returns whether it was taken.
  static bool Register(std::string name, WindowBuilder builder);
  static void Unregister(std::string_view name);
  static bool Has(std::string_view name);
  // The registered names, sorted (ordinal).
  static std::vector<std::string> Names();
  // The template of that exact name (ordinal, case-sensitive), built on first use; null when no
  // builder is registered or the builder gave nothing.
  static const GameObject* Find(std::string_view name);
  // Drops every kept template (builders stay), so the next Find builds afresh.
  static void DropBuiltTemplates();

  // Opens a table of registrations (an open one is closed first, its clashes dropped). Names registered
  // before it (a test world's own windows) are replaced by the table as usual.
  static void OpenTable();
  // Names the source of the registrations that follow, for the clash report.
  static void SetClaimant(std::string claimant);
  static bool TableOpen();
  // Closes the table and returns the refused registrations, in the order they were asked for.
  static std::vector<WindowClaimClash> CloseTable();
};

}  // namespace pel
