// The main menu painted by the equipped theme: its background picture and the decoration of the shown
// layout follow an equip in the shop opened over the menu; a layout shown later takes the theme as it
// is shown.
#include <gtest/gtest.h>

#include "customise_world.h"
#include "kit/theme/theme_images_changer.h"
#include "menus/main_menu.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

using test::CustomiseWorld;
constexpr CustomiseKind kTheme = CustomiseKind::Theme;
constexpr const char* kBg = "UICanvas/MainMenu/BgNormal/";

class MenuThemeTest : public ::testing::Test {
 protected:
  MenuThemeTest() { EXPECT_EQ(c.w.Top(), "MainMenu"); }
  GameObject* Find(const std::string& path) { return FindByPath(c.w.engine, path); }
  Image* ImageAt(const std::string& path) {
    GameObject* o = Find(path);
    return o ? o->GetComponent<Image>() : nullptr;
  }
  const ThemeData& Look(int id) {
    looks_[id] = ThemeLook(id);
    return looks_[id]->ThemeImageData;
  }
  void Equip(int id) {
    CustomizeShopPopup* shop = c.OpenShop();
    ASSERT_TRUE(shop);
    c.Tap(CustomiseWorld::Cell(shop, kTheme, id), "checkOff");
    c.CloseTop();
    ASSERT_EQ(c.w.Top(), "MainMenu");
  }
  CustomiseWorld c;
  std::map<int, std::shared_ptr<const CustomiseThemeChanger>> looks_;
};

TEST_F(MenuThemeTest, TheBackgroundAndTheShownDecorationFollowTheEquippedTheme) {
  UiSystem* ui = UiSystem::Of(&c.w.engine);
  Image* bg = ImageAt(std::string(kBg) + "ThemeBG");
  ASSERT_TRUE(bg);
  // The picture of the loaded look's slot 0 (the look itself is checked by its number).
  auto loadedPicture = [&] { return ThemeSlotSprite(*ui, c.w.profile->customiseThemeData->ThemeImageData, 0); };
  // At start: the first theme's picture and board colour.
  ASSERT_EQ(c.LookId(), 0);
  EXPECT_EQ(bg->sprite, loadedPicture());
  EXPECT_EQ(ImageAt(std::string(kBg) + "MenuDesign_0/band")->color, Look(0).BoardBGColor);
  // The free themes in turn, and back to the first: each equip repaints the menu under the shop.
  for (int id : {1, 7, 0}) {
    SCOPED_TRACE(id);
    Equip(id);
    ASSERT_EQ(c.LookId(), id);
    EXPECT_EQ(bg->sprite, loadedPicture());
    EXPECT_TRUE(bg->enabled());
    EXPECT_EQ(ImageAt(std::string(kBg) + "MenuDesign_0/band")->color, Look(id).BoardBGColor);
  }
}

TEST_F(MenuThemeTest, ALayoutHiddenDuringTheChangeTakesTheThemeWhenItIsShown) {
  GameObject* stripes = Find(std::string(kBg) + "MenuDesign_1");
  ASSERT_TRUE(stripes);
  ASSERT_FALSE(stripes->activeSelf()) << "the first layout is the one shown";
  Equip(7);
  Image* top = ImageAt(std::string(kBg) + "MenuDesign_1/stripeTop");
  EXPECT_NE(top->color, Look(7).BoardBGColor) << "a hidden painter misses the change";
  MainMenuDesignSetter::Instace.Get()->SetNextOption();
  c.w.Step();
  ASSERT_TRUE(stripes->activeSelf());
  for (const char* piece : {"stripeTop", "stripeBottom"})
    EXPECT_EQ(ImageAt(std::string(kBg) + "MenuDesign_1/" + piece)->color, Look(7).BoardBGColor) << piece;
}

TEST_F(MenuThemeTest, TheShopOpenedByTheMenusButtonSitsOnTheCanvasAndItsCellsTakeRealTaps) {
  ASSERT_TRUE(test::Tap(c.w.harness, "UICanvas/MainMenu/SafeArea/Topcontainer/btnCustmize_P"));
  c.w.Advance(1.5);
  ASSERT_EQ(c.w.Top(), "CustomizeShopPopup");
  EXPECT_EQ(c.w.stack->PeekScreen()->parent(), Find("UICanvas"));
  const std::string cell = "UICanvas/CustomizeShopPopup/" + CustomiseWorld::ListPath(true, kTheme) + "/themeItem_1/checkOff";
  ASSERT_TRUE(test::Tap(c.w.harness, cell)) << "a real tap, through hit testing";
  c.w.Advance(1.0);
  EXPECT_EQ(c.Mark(kTheme, 1), "1");
  EXPECT_EQ(c.LookId(), 1);
}

}  // namespace
}  // namespace pel
