// The in-level theme picker, the window "CustomizeGameplay": the shop's theme list alone, in a portrait
// and a landscape layout, over the level screen (whose play area it hides while shown). The in-level
// customise button stays in front of it and a pointer points at that button. Equipping an owned theme
// closes the picker 0.2 s later; an unlock closes it when its confirmation is dismissed. It closes
// only itself: a close that finds another window on top does nothing.
#pragma once
#include "customise/customise_cells.h"
#include "platform/engine/event.h"
#include "shell/orientation/orientation_detector.h"
#include "state/core/game_modes.h"

namespace pel {

class CustomizeGameplay final : public ComponentT<CustomizeGameplay, CustomiseWindow> {
 public:
  static inline Event<>& OnThemeChanged = ThemeEvents::picker;
  // The picker while one lives (a destroyed one reads absent).
  static CustomizeGameplay* Instance() { return instance_.Get(); }

  Handle<GameObject> ContentObjects_Portrait, ContentObjects_Landscape;
  Handle<GameObject> themeItem, themeItem_LandScape, arrow, arrowLandscape, portraitLayout, landscapeLayout;
  bool themeDataLoaded = false;

  static constexpr int kColumnsPortrait = 4, kColumnsLandscape = 2;
  static constexpr float kArrowOffset = 35;
  static constexpr float kBannerInset = 162, kNoBannerInset = 10;

  // The origin is ignored: builds the theme list (once) and enables the lists' scrolling 1 s later.
  void setTab(Origin o);
  // Closes the picker 0.2 s later (when it is still the top window then).
  void SetThemeDone();
  void onCloseBtnPressed();
  void onAddCoinsBtnPressed();
  void OnScreenSizeChanged();
  void OrientationDetector_OnOrientationChanged(ScreenOrientation o);
  void OnBannerShowing(bool isShowing);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  std::vector<GameObject*> Panels(CustomiseKind kind) override;
  void RaiseThemeChanged() override { OnThemeChanged.Raise(); }
  void AfterThemeEquipped() override { SetThemeDone(); }

 private:
  void onCloseBtn();
  static inline Handle<CustomizeGameplay> instance_;
  SubscriptionId orientationSub_ = 0, bannerSub_ = 0;
};

void RegisterCustomizeGameplayTemplate();

}  // namespace pel
