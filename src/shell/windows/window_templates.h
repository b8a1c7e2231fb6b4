// The one registry of window templates: a C++ builder function per window name. The window stack
// asks it for the template of a name; the template tree is built on first use and kept, and every
// opening copies it. Not responsible for opening, placing or closing windows (StackManager).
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

class WindowTemplates {
 public:
  // Registers (or replaces) the builder of a window name; a kept template of that name is dropped.
  static void Register(std::string name, WindowBuilder builder);
  static void Unregister(std::string_view name);
  static bool Has(std::string_view name);
  // The registered names, sorted (ordinal).
  static std::vector<std::string> Names();
  // The template of that exact name (ordinal, case-sensitive), built on first use; null when no
  // builder is registered or the builder gave nothing.
  static const GameObject* Find(std::string_view name);
  // Drops every kept template (builders stay), so the next Find builds afresh.
  static void DropBuiltTemplates();
};

}  // namespace pel
