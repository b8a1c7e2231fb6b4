// The clipboard (clipboard.h).
#include "platform/engine/clipboard.h"

#include "platform/base/log.h"

namespace pel {

namespace {
// Keeps one backend and one remembered text for the process in function-local statics; SetText
// stores the text before trying the backend, and Text falls back to it when the backend has no
// getter or returns none.
Clipboard::Backend& Current() {
  static Clipboard::Backend backend;
  return backend;
}
std::string& Kept() {
  static std::string text;
  return text;
}
}  // namespace

void Clipboard::Install(Backend backend) { Current() = std::move(backend); }

bool Clipboard::SetText(const std::string& text) {
  Kept() = text;
  // Without a setter the remembered copy counts as success.
  if (!Current().set) return true;
  if (Current().set(text)) return true;
  LogWarning("Clipboard", "the system clipboard did not take the text");
  return false;
}

std::string Clipboard::Text() {
  if (Current().get)
    if (auto t = Current().get()) return *t;
  return Kept();
}

void Clipboard::ResetForTests() {
  Current() = {};
  Kept().clear();
}

}  // namespace pel
