// The help-tip window over the main menu: tip 1 raises its target, points the hand at it, ignores the back
// key and ends on a tap on the target or on skip with the same restore; tip 7 closes on the back key,
// leaves the customise button at order 0 without override, lays its text panel out per orientation; a
// window destroyed mid-tip leaves no raised control or stray hand.
#include <gtest/gtest.h>

#include "kit/help/help_tips_popup.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "shell/shell_world.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

class HelpTipsWorld : public test::ShellWorld {
 public:
  HelpTipsWorld() {
    store = std::make_unique<SettingsStore>(folder.path() + "/settings.sqlite3");
    engine.SetSettingsStore(store.get());
    RegisterHelpTipsWindowTemplate();
    target = AddBox(menu, "btnTarget", {200, 90}, {0, 100});
    AddImage(target, Color{0.3f, 0.4f, 0.8f, 1});
    button = target->AddComponent<Button>();
    button->BindTemplate([this] { ++ownTaps; });
    button->AddListener([this] { ++runtimeTaps; });
    Step();
  }
  ~HelpTipsWorld() {
    HelpTipsPopup::onCustomizeTipHidden = nullptr;
    engine.SetSettingsStore(nullptr);  // the store goes before the engine
  }

  HelpTipsPopup* Open(int tip) {
    GameObject* w = stack->SpawnUIScreen("HelpTipsPopup", false, true);
    HelpTipsPopup* p = w ? w->GetComponent<HelpTipsPopup>() : nullptr;
    if (p) p->OnPlayHelpTip(tip, target);
    Advance(0.5);  // the window's opening
    WaitForInput();
    return p;
  }
  Canvas* TargetCanvas() const { return target->GetComponent<Canvas>(); }
  bool HandUnderTarget() const { return target->Find("HandContent") != nullptr; }

  test::TempFolder folder{"pel_tips_"};
  std::unique_ptr<SettingsStore> store;
  GameObject* target = nullptr;
  Button* button = nullptr;
  int ownTaps = 0, runtimeTaps = 0;
};

struct TipEnding {
  const char* name;
  bool ownCanvas;  // the target had a canvas of its own (order 2, override on)
  bool bySkip;
};

class TipOneEnding : public ::testing::TestWithParam<TipEnding> {};

TEST_P(TipOneEnding, RaisesTheTargetAndEndsWithItsOrderBackAndTheHandGone) {
  const TipEnding c = GetParam();
  HelpTipsWorld w;
  if (c.ownCanvas) {
    Canvas* own = w.target->AddComponent<Canvas>();
    own->overrideSorting = true;
    own->sortingOrder = 2;
  }
  ASSERT_NE(w.Open(1), nullptr);
  ASSERT_EQ(w.stack->PeekScreenName(), "HelpTipsPopup");
  EXPECT_TRUE(w.TargetCanvas()->overrideSorting);
  EXPECT_EQ(w.TargetCanvas()->sortingOrder, HelpTipsPopup::kRaisedOrder);
  ASSERT_TRUE(w.HandUnderTarget());
  EXPECT_EQ(RectTransform::Of(w.target->Find("HandContent"))->anchoredPosition(), (Vec2{150, 0}));
  EXPECT_FALSE(w.Find("UICanvas/HelpTipsPopup/SafeArea/imgHelpWhiteBg")->activeSelf());
  // The raised target takes the tap above the dark layer.
  EXPECT_TRUE(test::HitsObject(w.h, "UICanvas/MainMenu/btnTarget"));

  w.Back();  // tip 1 ignores the back key
  w.Advance(0.5);
  EXPECT_EQ(w.stack->PeekScreenName(), "HelpTipsPopup");
  w.WaitForInput();

  if (c.bySkip) {
    w.Tap("UICanvas/HelpTipsPopup/SafeArea/SkipArea/btnSkip");
  } else {
    w.Tap("UICanvas/MainMenu/btnTarget");
    EXPECT_EQ(w.ownTaps, 1);     // the control still did its own job
    EXPECT_EQ(w.runtimeTaps, 0); // its run-time handler gave way to the tip
  }
  w.Advance(1.0);
  EXPECT_EQ(w.stack->PeekScreenName(), "MainMenu");
  EXPECT_FALSE(w.HandUnderTarget());
  EXPECT_EQ(FindObject("HandContent"), nullptr);
  EXPECT_EQ(w.TargetCanvas()->overrideSorting, c.ownCanvas);
  if (c.ownCanvas) EXPECT_EQ(w.TargetCanvas()->sortingOrder, 2);
  EXPECT_EQ(w.store->GetInt("MainMenuTips", 0), 1);
  // The tip's handler is gone with it: a later tap only does the control's own job.
  w.WaitForInput();
  w.Tap("UICanvas/MainMenu/btnTarget");
  w.Advance(0.2);
  EXPECT_EQ(w.ownTaps, c.bySkip ? 1 : 2);
  EXPECT_EQ(w.runtimeTaps, 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, TipOneEnding,
                         ::testing::Values(TipEnding{"TapOwnCanvas", true, false}, TipEnding{"TapNoCanvas", false, false},
                                           TipEnding{"SkipOwnCanvas", true, true}, TipEnding{"SkipNoCanvas", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpTipsTest, TipSevenClosesOnBackAndLeavesTheButtonAtOrderZero) {
  HelpTipsWorld w;
  Canvas* own = w.target->AddComponent<Canvas>();
  own->overrideSorting = true;
  own->sortingOrder = 5;
  int hiddenCalls = 0;
  HelpTipsPopup::onCustomizeTipHidden = [&] { ++hiddenCalls; };
  HelpTipsPopup* tip = w.Open(7);
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(w.HandUnderTarget());
  EXPECT_FLOAT_EQ(w.target->Find("HandContent")->localRotationZ(), 45.0f);
  // The text panel shows a quarter second after the start, centred in portrait.
  GameObject* panel = w.Find("UICanvas/HelpTipsPopup/SafeArea/imgHelpWhiteBg");
  ASSERT_TRUE(panel->activeSelf());
  RectTransform* rt = RectTransform::Of(panel);
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{0, -260}));
  EXPECT_EQ(rt->sizeDelta(), (Vec2{622, 142}));
  EXPECT_EQ(test::TextAt(w.h, "UICanvas/HelpTipsPopup/SafeArea/imgHelpWhiteBg/txtHelp"), "Tap here to use a power");
  // A turn to landscape moves it to the bottom; back to portrait, to the centre again.
  OrientationDetector::OnOrientationChanged.Raise(ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{0, 470}));
  EXPECT_EQ(rt->sizeDelta(), (Vec2{772, 110}));
  EXPECT_EQ(rt->pivot(), (Vec2{0.5f, 0}));
  OrientationDetector::OnOrientationChanged.Raise(ScreenOrientation::Portrait);
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{0, -260}));

  w.Back();
  w.Advance(1.0);
  EXPECT_EQ(w.stack->PeekScreenName(), "MainMenu");
  EXPECT_FALSE(w.HandUnderTarget());
  EXPECT_FALSE(own->overrideSorting);
  EXPECT_EQ(own->sortingOrder, 0);
  EXPECT_EQ(w.store->GetInt("OnCustomizeHelpTip", 0), 2);
  EXPECT_EQ(w.store->GetInt("MainMenuTips", 0), 0);
  EXPECT_EQ(hiddenCalls, 1);
  EXPECT_TRUE(InputController::canInput() || w.h.RunUntil([] { return InputController::canInput(); }, 2, "input"));
}

TEST(HelpTipsTest, AWindowDestroyedMidTipLeavesNoRaisedControlOrHand) {
  HelpTipsWorld w;
  HelpTipsPopup* tip = w.Open(1);
  ASSERT_NE(tip, nullptr);
  GameObject* window = tip->gameObject();
  w.stack->PopScreeen();
  w.engine.Destroy(window);
  w.Advance(0.2);
  EXPECT_EQ(HelpTipsPopup::Instance(), nullptr);
  EXPECT_FALSE(w.HandUnderTarget());
  EXPECT_FALSE(w.TargetCanvas()->overrideSorting);
  w.WaitForInput();
  w.Tap("UICanvas/MainMenu/btnTarget");
  w.Advance(0.2);
  EXPECT_EQ(w.ownTaps, 1);
  EXPECT_EQ(w.runtimeTaps, 0);
}

}  // namespace
}  // namespace pel
