// Theme painting and the in-level picker on a real level: a theme equipped in the shop repaints the
// board, the group cells (colour and pattern), the level texts and the pictures; numbered painters
// follow their slot; the picker equips and closes itself, and closes nothing else.
#include <gtest/gtest.h>

#include "customise_world.h"
#include "shell/script/cell_identity.h"
#include "kit/theme/theme_images_changer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "kit/services/banner_ad_listener.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

using test::CustomiseWorld;
constexpr CustomiseKind kTheme = CustomiseKind::Theme;
const std::vector<std::string> kRows = {"02:aa 13:ab 02:bb 13:cc", "13:dd 02:ab 13:bb 02:cc", "02:dd 13:ee 02:ee 13:cc"};
constexpr const char* kThemeButton = "UICanvas/Gameplay/SafeArea/NormalGamePlay/PowerUpContainer/btnTheme";

class RepaintTest : public ::testing::Test {
 protected:
  RepaintTest() {
    c.w.PersistentBoard(1, kRows);
    g = c.w.Open(1);
    EXPECT_TRUE(c.w.WaitReady(g));
  }
  std::vector<ThemeImagesChanger*> Painters(std::string_view prefix) {
    std::vector<ThemeImagesChanger*> out;
    for (ThemeImagesChanger* p : g->gameObject()->GetComponentsInChildren<ThemeImagesChanger>())
      if (p->ID.starts_with(prefix)) out.push_back(p);
    return out;
  }
  const ThemeData& Look(int id) {
    looks_[id] = ThemeLook(id);
    return looks_[id]->ThemeImageData;
  }
  CustomiseWorld c;
  Gameplay* g = nullptr;
  std::map<int, std::shared_ptr<const CustomiseThemeChanger>> looks_;
};

TEST_F(RepaintTest, EquippingInTheShopRepaintsTheLevelBehindIt) {
  ASSERT_FALSE(Painters("BoardBGColor").empty());
  ASSERT_FALSE(Painters("PuzzlePatternt_").empty());
  CustomizeShopPopup* shop = c.OpenShop();
  EXPECT_FALSE(g->mainGridPanel->activeSelf()) << "the board is hidden while the shop is shown";
  c.Tap(CustomiseWorld::Cell(shop, kTheme, 1), "checkOff");
  c.CloseTop();
  ASSERT_EQ(c.w.Top(), "Gameplay");
  EXPECT_TRUE(g->mainGridPanel->activeSelf());
  const ThemeData& look = Look(1);
  UiSystem* ui = UiSystem::Of(&c.w.engine);
  for (ThemeImagesChanger* p : Painters("BoardBGColor")) EXPECT_EQ(p->gameObject()->GetComponent<Image>()->color, look.BoardBGColor);
  for (ThemeImagesChanger* p : Painters("PuzzlePatternt_")) {
    Image* img = p->gameObject()->GetComponent<Image>();
    EXPECT_EQ(img->color, look.GroupColor[static_cast<std::size_t>(p->value)]) << p->ID;
    ASSERT_TRUE(img->material);
    EXPECT_EQ(img->material->GetTexture("_MainTex")->texture, ThemePatternTexture(*ui, look));
  }
  for (ThemeImagesChanger* p : Painters("GroupBoarderColor_")) {
    Image* img = p->gameObject()->GetComponent<Image>();
    if (img->color != Color::White()) EXPECT_EQ(img->color, look.GroupBoarderColor[static_cast<std::size_t>(p->value)]) << p->ID;
  }
  for (ThemeImagesChanger* p : Painters("GameplayLevelText"))
    EXPECT_EQ(p->gameObject()->GetComponent<Text>()->color, look.GameplayLevelText);
  EXPECT_EQ(g->selectedImageBg(), ThemePatternTexture(*ui, look)) << "new group cells take the new pattern";
}

TEST_F(RepaintTest, NumberedPaintersFollowTheirSlotAndComeBackWhenALaterThemeHasAPicture) {
  GameObject* ribbon = FindByPath(c.w.engine, "UICanvas/Gameplay/SafeArea/NormalGamePlay/TopPanel_P/HeaderRibbon");
  GameObject* background = FindByPath(c.w.engine, "UICanvas/Gameplay/BG/ThemeBG");
  ASSERT_TRUE(ribbon && background);
  Image* r = ribbon->GetComponent<Image>();
  Image* bg = background->GetComponent<Image>();
  EXPECT_FALSE(r->enabled()) << "the default theme has no header picture";
  EXPECT_TRUE(bg->enabled());
  // Theme 3 (owned for the test) has one, theme 0 none, theme 3 again: shown, hidden, shown again.
  c.w.profile->userProfileData()->AddToEnabledThemes(3);
  struct Step {
    int theme;
    bool ribbonShown;
  };
  for (const Step& s : {Step{3, true}, Step{0, false}, Step{3, true}}) {
    SCOPED_TRACE(s.theme);
    CustomizeShopPopup* shop = c.OpenShop();
    c.Tap(CustomiseWorld::Cell(shop, kTheme, s.theme), "checkOff");
    c.CloseTop();
    EXPECT_EQ(r->enabled(), s.ribbonShown);
    if (s.ribbonShown) {
      ASSERT_TRUE(r->sprite);
      // Slot 1 takes its picture's own size.
      EXPECT_EQ(RectTransform::Ensure(ribbon)->sizeDelta(), r->sprite->sizePx);
    }
    UiSystem* ui = UiSystem::Of(&c.w.engine);
    EXPECT_EQ(bg->sprite, ThemeSlotSprite(*ui, Look(s.theme), 0));
  }
}

TEST_F(RepaintTest, PainterTagsTable) {
  ThemeData t;
  t.BoardBGColor = {0.1f, 0.2f, 0.3f, 1};
  t.GameplayLevelText = {0.9f, 0.8f, 0.7f, 1};
  t.GroupColor = {{1, 0, 0, 1}, {0, 1, 0, 1}};
  t.GroupBoarderColor = {{0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}};
  const Color grey{0.2f, 0.2f, 0.2f, 1};
  struct Case {
    const char* id;
    Color current;
    std::optional<Color> expected;
  };
  const Case cases[] = {{"GameplayLevelText", grey, t.GameplayLevelText},
                        {"BoardBGColor", grey, t.BoardBGColor},
                        {"PuzzlePatternt_1", grey, t.GroupColor[1]},
                        {"PuzzlePatternt_1_extra", grey, t.GroupColor[1]},  // the number ends at the next "_"
                        {"GroupBoarderColor_0", grey, t.GroupBoarderColor[0]},
                        {"GroupBoarderColor_0", Color::White(), std::nullopt},  // white borders stay white
                        {"3", grey, std::nullopt},                               // a picture, not a colour
                        {"", grey, std::nullopt}};
  for (const Case& k : cases) EXPECT_EQ(ThemeImagesChanger::ColorFor(t, k.id, k.current), k.expected) << k.id;
}

TEST_F(RepaintTest, ThePickerEquipsClosesItselfAndAnUnlockClosesItWithItsConfirmation) {
  int pickerEvents = 0;
  const SubscriptionId sub = CustomizeGameplay::OnThemeChanged.Subscribe([&] { ++pickerEvents; });
  c.Tap(FindByPath(c.w.engine, kThemeButton), 1.5);
  ASSERT_EQ(c.w.Top(), "CustomizeGameplay");
  CustomizeGameplay* picker = CustomizeGameplay::Instance();
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(g->mainGridPanel->activeSelf());
  EXPECT_EQ(c.w.store->GetInt(keys::CustomizeInGameHelpDone, 0), 1);
  GameObject* button = FindByPath(c.w.engine, kThemeButton);
  Canvas* front = button->GetComponent<Canvas>();
  ASSERT_NE(front, nullptr);
  EXPECT_TRUE(front->overrideSorting);
  EXPECT_EQ(front->sortingLayerName, "FrontLayer");
  EXPECT_EQ(front->sortingOrder, 2);
  // The pointer: 35 units right of the button's x.
  EXPECT_NEAR(picker->arrow->position().x, button->position().x + CustomizeGameplay::kArrowOffset * picker->arrow->lossyScale().x, 0.5f);
  c.Tap(CustomiseWorld::Cell(picker, kTheme, 1), "checkOff", 0.5);
  EXPECT_EQ(c.LookId(), 1);
  EXPECT_EQ(c.w.Top(), "Gameplay") << "closed 0.2 s after the equip";
  EXPECT_TRUE(g->mainGridPanel->activeSelf());
  EXPECT_FALSE(front->overrideSorting);
  EXPECT_EQ(pickerEvents, 2) << "once for the equip, once as it hid";
  EXPECT_EQ(CustomizeGameplay::Instance(), nullptr);
  // A coin unlock: the confirmation over the picker; its dismissal closes both.
  c.SetCoins(150);
  c.w.Advance(1.0);
  c.Tap(FindByPath(c.w.engine, kThemeButton), 1.5);
  picker = CustomizeGameplay::Instance();
  ASSERT_NE(picker, nullptr);
  c.Tap(CustomiseWorld::Cell(picker, kTheme, 2), "coin");
  ASSERT_EQ(c.w.Top(), "PurchaseSuccessfulPopup");
  EXPECT_EQ(c.w.profile->GetTotalCoin(), 0);
  EXPECT_EQ(c.LookId(), 2);
  c.Tap(c.w.stack->PeekScreen()->Find("SafeArea/MainContent/btnGreat"), 1.0);
  EXPECT_EQ(c.w.Top(), "Gameplay");
  CustomizeGameplay::OnThemeChanged.Unsubscribe(sub);
}

TEST_F(RepaintTest, ThePickerClosesOnlyItselfNeverAWindowOpenedOverIt) {
  c.Tap(FindByPath(c.w.engine, kThemeButton), 1.5);
  CustomizeGameplay* picker = CustomizeGameplay::Instance();
  ASSERT_NE(picker, nullptr);
  picker->SetThemeDone();
  c.w.stack->SpawnUIScreen("CoinShopPopup", false, true);
  c.w.Advance(1.0);
  EXPECT_EQ(c.w.Top(), "CoinShopPopup");
  EXPECT_NE(CustomizeGameplay::Instance(), nullptr);
}

// While the picker is on top, no press beside it reaches the level or the main menu further down the
// stack (the menu keeps its pointer input while covered, so a press there would open the menu's own
// windows from inside a level); the level's customise button in front of the picker still takes its press.
TEST_F(RepaintTest, PressesBesideThePickerReachNeitherTheLevelNorTheMenuBelow) {
  for (Vec2 screen : {Vec2{540, 960}, Vec2{960, 540}}) {
    SCOPED_TRACE(screen.x > screen.y ? "landscape" : "portrait");
    c.w.engine.SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    c.w.Advance(0.5);
    c.Tap(FindByPath(c.w.engine, kThemeButton), 1.5);
    ASSERT_EQ(c.w.Top(), "CustomizeGameplay");
    UiSystem* ui = UiSystem::Of(&c.w.engine);
    ASSERT_NE(ui, nullptr);
    int below = 0;
    std::string first;
    for (float y = 10; y < screen.y; y += 20)
      for (float x = 10; x < screen.x; x += 20) {
        GameObject* hit = ui->HitTest({x, y});
        if (!hit) continue;
        const std::string path = hit->Path();
        if (path.starts_with("UICanvas/CustomizeGameplay") || path.starts_with(kThemeButton)) continue;
        if (first.empty()) first = path + " at " + std::to_string(int(x)) + "," + std::to_string(int(y));
        ++below;
      }
    EXPECT_EQ(below, 0) << "first: " << first;
    EXPECT_TRUE(test::HitsObject(c.w.harness, kThemeButton));
    c.CloseTop();
    ASSERT_EQ(c.w.Top(), "Gameplay");
  }
}

// The shop's and the picker's portrait lists make room for a banner from the listener's announcements
// while they show, and stop following them once closed.
TEST_F(RepaintTest, TheShopAndThePickerFollowTheBannerWhileShown) {
  struct Case {
    const char* window;
    float banner, none;
  };
  for (const Case& k : {Case{"CustomizeShopPopup", 260, 150}, Case{"CustomizeGameplay", 162, 10}}) {
    SCOPED_TRACE(k.window);
    RectTransform* list = nullptr;
    if (std::string_view(k.window) == "CustomizeShopPopup") {
      list = RectTransform::Of(c.OpenShop()->portraitLayout.Get());
    } else {
      c.Tap(FindByPath(c.w.engine, kThemeButton), 1.5);
      ASSERT_EQ(c.w.Top(), "CustomizeGameplay");
      list = RectTransform::Of(CustomizeGameplay::Instance()->portraitLayout.Get());
    }
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->offsetMin().y, k.none) << "no banner in this build as it opens";
    BannerAdListener::OnAdBannerShowing.Raise(true);
    EXPECT_FLOAT_EQ(list->offsetMin().y, k.banner);
    BannerAdListener::OnAdBannerShowing.Raise(false);
    EXPECT_FLOAT_EQ(list->offsetMin().y, k.none);
    BannerAdListener::OnAdBannerShowing.Raise(true);
    Handle<RectTransform> kept(list);
    c.CloseTop();
    c.w.Advance(0.5);
    ASSERT_EQ(c.w.Top(), "Gameplay");
    BannerAdListener::OnAdBannerShowing.Raise(false);  // nobody is left listening for the closed window
    if (RectTransform* r = kept.Get()) EXPECT_FLOAT_EQ(r->offsetMin().y, k.banner);
  }
}

}  // namespace
}  // namespace pel
