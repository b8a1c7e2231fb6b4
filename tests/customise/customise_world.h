// The level window's world with the customisation windows: opening the shop as its openers do, the
// cells of both layouts by path, a cell's shown state, taps with time for the gate and the delay.
#pragma once
#include <string>
#include <vector>

#include "flow/wiring.h"
#include "kit/art/customise_art.h"
#include "customise/customise_cells.h"
#include "customise/customize_gameplay.h"
#include "customise/customize_shop_popup.h"
#include "gameplay/level_window_world.h"
#include "platform/services/rewarded_video.h"
#include "platform/ui/button.h"
#include "state/core/settings_keys.h"

namespace pel::test {

class CustomiseWorld {
 public:
  CustomiseWorld() {
    WireNicknameEditor();  // the program's join of the leaderboard's nickname ask to the profile editor
    GoogleAdMobController::ResetForTests();
    DeviceNetwork::SetInternetAvailable(true);
    w.Advance(1.0);
  }
  ~CustomiseWorld() {
    GoogleAdMobController::ResetForTests();
    DeviceNetwork::SetInternetAvailable(true);
  }
  CustomizeShopPopup* OpenShop(Origin origin = Origin::none) {
    GameObject* win = w.stack->SpawnUIScreen("CustomizeShopPopup", false, 0, true, false);
    auto* shop = win ? win->GetComponent<CustomizeShopPopup>() : nullptr;
    if (shop) shop->setTab(origin);
    w.Advance(1.2);
    return shop;
  }
  static std::string ListPath(bool portrait, CustomiseKind kind) {
    return std::string("SafeArea/") + (portrait ? "Portrait" : "Landscape") + "/Panels/" +
           (kind == CustomiseKind::Theme ? "ThemesPanel" : "AvatarsPanel") + "/Scroll View/Viewport";
  }
  static GameObject* Cell(Component* window, CustomiseKind kind, int id, bool portrait = true) {
    return window->gameObject()->Find(ListPath(portrait, kind) + "/" + (kind == CustomiseKind::Theme ? "themeItem_" : "avatarItem_") +
                                      std::to_string(id));
  }
  // The shown buttons of a cell, of "checkOn", "checkOff", "video" and "coin", joined by "+".
  static std::string State(GameObject* cell) {
    std::string out;
    if (!cell) return "no cell";
    for (const char* part : {"checkOn", "checkOff", "video", "coin"})
      if (GameObject* o = cell->Find(part); o && o->activeSelf()) out += (out.empty() ? "" : "+") + std::string(part);
    return out;
  }
  void Tap(GameObject* o, double after = 1.0) {
    ASSERT_TRUE(o && o->GetComponent<Button>());
    o->GetComponent<Button>()->Invoke();
    w.Advance(after);
  }
  void Tap(GameObject* cell, const char* part, double after = 1.0) { Tap(cell ? cell->Find(part) : nullptr, after); }
  void SetCoins(int n) { w.profile->UpdateTotalCoin(n - w.profile->GetTotalCoin(), CoinType::freeCoins, false); }
  std::string Mark(CustomiseKind kind, int id) {
    return w.store->GetString(kind == CustomiseKind::Theme ? keys::StatusThemeKey(id) : keys::StatusAvatarKey(id), "0");
  }
  bool Owns(CustomiseKind kind, int id) { return IsOwned(kind, id); }
  int LookId() const { return w.profile->customiseThemeData ? w.profile->customiseThemeData->Id : -1; }
  void CloseTop() {
    w.stack->OnBackButtonPressed(true);
    w.Advance(0.6);
  }

  LevelWindowWorld w;
};

}  // namespace pel::test
