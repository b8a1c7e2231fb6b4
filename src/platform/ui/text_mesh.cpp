// The text mesh's measured bounds (text_mesh.h).
#include "platform/ui/text_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/game_object.h"
#include "platform/render/text_layout.h"
#include "platform/ui/ui_system.h"

namespace pel {

// Measures the text unwrapped with the UI system's glyph atlas, scales the result to world units
// and boxes the turned rectangle; nothing is cached, so a call reflects the current fields.
Vec2 TextMesh::BoundsSize() const {
  UiSystem* ui = UiSystem::Of(engine());
  if (text.empty() || ui == nullptr) return {0, 0};
  TextStyle style;
  style.font = font >= 0 ? font : ui->defaultFont();
  if (style.font < 0) return {0, 0};
  style.fontSize = std::max(1, fontSize);
  style.wrap = false;
  const float w = PreferredTextWidth(ui->atlas(), text, style);
  const float h = PreferredTextHeight(ui->atlas(), text, std::numeric_limits<float>::max(), style);
  const Vec3 scale = gameObject()->lossyScale();
  const float sw = w * characterSize * std::abs(scale.x), sh = h * characterSize * std::abs(scale.y);
  const float turn = gameObject()->rotationZ() * 3.14159265358979f / 180.0f;
  const float c = std::abs(std::cos(turn)), s = std::abs(std::sin(turn));
  // Each side adds its projections: at 90 degrees c is 0 and s is 1, so 30 by 10 becomes 10 by 30.
  return {sw * c + sh * s, sw * s + sh * c};
}

}  // namespace pel
