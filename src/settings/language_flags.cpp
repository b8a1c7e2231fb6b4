// The picker's flags (language_flags.h).
#include "settings/language_flags.h"

#include <string>

#include "kit/palette.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/locale/locale_table.h"

namespace pel {

namespace {

// A part covering the fraction [x0, x1] x [y0, y1] of the icon (y up).
void Part(GameObject* icon, const std::string& name, float x0, float y0, float x1, float y1, Color c) {
  GameObject* o = icon->CreateChild(name);
  RectTransform* rt = RectTransform::Ensure(o);
  rt->SetAnchors({x0, y0}, {x1, y1});
  rt->SetSizeDelta({0, 0});
  Image* img = o->AddComponent<Image>();
  img->color = c;
  img->raycastTarget = false;
}

}  // namespace

void PaintFlag(GameObject* icon, const Locale& locale) {
  if (!icon) return;
  for (const auto& c : icon->children()) c->SetActive(false);
  const std::string& code = locale.languageLocale;
  if (code == "EN") {  // a red cross on white
    Part(icon, "field", 0, 0, 1, 1, palette::kFlagWhite);
    Part(icon, "bar", 0, 0.4f, 1, 0.6f, palette::kFlagRed);
    Part(icon, "post", 0.42f, 0, 0.58f, 1, palette::kFlagRed);
  } else if (code == "ES") {  // red, a wide yellow band, red
    Part(icon, "top", 0, 0.75f, 1, 1, palette::kFlagRed);
    Part(icon, "band", 0, 0.25f, 1, 0.75f, palette::kFlagYellow);
    Part(icon, "bottom", 0, 0, 1, 0.25f, palette::kFlagRed);
  } else if (code == "FR") {  // blue, white, red upright
    Part(icon, "left", 0, 0, 1.0f / 3, 1, palette::kFlagBlue);
    Part(icon, "middle", 1.0f / 3, 0, 2.0f / 3, 1, palette::kFlagWhite);
    Part(icon, "right", 2.0f / 3, 0, 1, 1, palette::kFlagRed);
  } else if (code == "DE") {  // black, red, gold
    Part(icon, "top", 0, 2.0f / 3, 1, 1, palette::kFlagBlack);
    Part(icon, "middle", 0, 1.0f / 3, 1, 2.0f / 3, palette::kFlagRed);
    Part(icon, "bottom", 0, 0, 1, 1.0f / 3, palette::kFlagYellow);
  } else {  // a plate with the code
    Part(icon, "plate", 0, 0, 1, 1, Color{0.55f, 0.58f, 0.65f, 1});
    GameObject* label = icon->CreateChild("code");
    RectTransform* rt = RectTransform::Ensure(label);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    Text* t = label->AddComponent<Text>();
    t->text = code;
    t->fontSize = 20;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
  }
}

}  // namespace pel
