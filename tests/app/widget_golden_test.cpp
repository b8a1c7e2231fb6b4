// The widget scene's frame from the software rasterizer must match the committed golden pixel for pixel
// (PELMORA_WRITE_GOLDEN=1 rewrites it after a deliberate change; see support/golden.h).
#include <gtest/gtest.h>

#include "support/golden.h"
#include "widget_scene.h"

namespace pel::widget_scene {
namespace {

TEST_F(WidgetGolden, SoftwareRasterizerMatchesCommittedImage) {
  // The scene is in the state the picture shows.
  ASSERT_TRUE(widgets.dropdown->isExpanded());
  ASSERT_TRUE(widgets.field->isFocused());
  ASSERT_EQ(widgets.field->text(), "Mira");
  PixelImage frame = RasterizeToImage(ui.drawList(), ui.textures());
  ASSERT_EQ(frame.width, 240);
  ASSERT_EQ(frame.height, 400);
  test::ExpectGolden(frame, "widget_scene", {.drawsText = true});
}

}  // namespace
}  // namespace pel::widget_scene
