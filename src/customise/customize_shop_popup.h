// The customisation shop, the window "CustomizeShopPopup": two tabs, themes and avatars, each a list
// of catalogue cells in a portrait and a landscape layout (the one of the current orientation shown).
// Openers open it through the window stack and then call setTab: the avatars tab for the profile and
// an avatar purchase, else the tab stored last ("LastOpenedCustomiseTab": 1 themes, 2 avatars, any
// other value no tab). A tab's list is built the first time the tab is chosen; the new tab's panel
// slides in over the canvas width in 0.2 s while the old one slides out. While shown, the shop hides
// the level screen's play area, follows the orientation and hears the rewarded videos; every hiding
// raises OnThemeChanged, so every theme painter repaints.
#pragma once
#include <array>

#include "customise/customise_cells.h"
#include "platform/engine/event.h"
#include "platform/ui/color.h"
#include "shell/orientation/orientation_detector.h"
#include "state/core/game_modes.h"

namespace pel {

enum class directionOfClickedTab { left = 0, right = 1 };

class CustomizeShopPopup final : public ComponentT<CustomizeShopPopup, CustomiseWindow> {
 public:
  static inline Event<>& OnThemeChanged = ThemeEvents::shop;
  static inline Event<> OnAvatarChanged;

  // Tab buttons: 1 themes ("themes"), 2 avatars ("avatar"); 0 and 3 are unused.
  std::array<Handle<GameObject>, 4> AllTabProperties;
  std::array<Handle<GameObject>, 5> ContentObjects_Portrait, ContentObjects_Landscape;
  Handle<GameObject> themeItem, avatarItem, themeItem_LandScape, avatarItem_LandScape;
  Handle<GameObject> portraitLayout, landscapeLayout, coinText;
  float timeForChangeTab = 0.2f;
  Color deSelectColor = Color::White(), selectColor = Color::White();
  bool themeDataLoaded = false, avatarDataLoaded = false;
  int curruntTab = 0;
  Handle<GameObject> curruntTabTransform, curruntTabTransform_landscape;
  directionOfClickedTab direction = directionOfClickedTab::right;
  std::string tabname;

  // Grid columns of each list in each layout.
  static constexpr int kThemeColumnsPortrait = 2, kAvatarColumnsPortrait = 3;
  static constexpr int kThemeColumnsLandscape = 4, kAvatarColumnsLandscape = 6;

  void setTab(Origin o);
  int shownTab() const { return curruntTab; }
  bool getDirectionForTabChange(int tabToGo) const { return curruntTab < tabToGo; }

  void onThemeBtnPressed();
  void onAvatarBtnPressed();
  void onAddCoinsBtnPressed();
  void onCloseBtnPressed();
  void onThemeBtn(bool fromStart);
  void onAvatarBtn();
  void setCurruntTab(int tabId);
  void OrientationDetector_OnOrientationChanged(ScreenOrientation o);
  void OnBannerShowing(bool isShowing);

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  std::vector<GameObject*> Panels(CustomiseKind kind) override;
  void RaiseThemeChanged() override { OnThemeChanged.Raise(); }
  void RaiseAvatarChanged() override { OnAvatarChanged.Raise(); }

 private:
  void themeDataLoad();
  void avatarDataLoad();
  void animateTab(directionOfClickedTab d, GameObject* fromTab, GameObject* toTab);
  void ShowCoins();
  SubscriptionId orientationSub_ = 0, coinsSub_ = 0, bannerSub_ = 0;
};

// "CustomizeShopPopup", "PurchaseSuccessfulPopup" and "CustomizeGameplay".
void RegisterCustomiseWindowTemplates();

}  // namespace pel
