// Language fonts: a language's own font loaded once per UI system and path, and `ManageFontType`, the
// default font a text had before the language-font switch (LocalizationExtention::OnManageFontType)
// first gave it a language's font, so the switch can put it back.
#pragma once
#include <string>

#include "platform/engine/component.h"

namespace pel {

class Engine;

class ManageFontType : public ComponentT<ManageFontType> {
 public:
  int originalFont = -1;  // the font id the text had when the switch first met it (< 0: the default)
};

// The font at resource `path` (".ttf" or ".otf") in `engine`'s UI system, loaded once per UI system and
// path; -1 (the default font) when it cannot be found or read, logged once.
int LanguageFontId(Engine* engine, const std::string& path);

}  // namespace pel
