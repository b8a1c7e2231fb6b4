// The cells of the customisation lists and what the windows that hold them share. A theme cell
// (S_ThemeItem) or avatar cell (S_AvatarItem) shows one catalogue entry: its picture and, by whether
// the entry is owned and equipped, the equipped mark, the equip button, the video button or the coin
// button with its price. Its buttons hand the cell to the window it sits in (a CustomiseWindow: the
// shop or the in-level picker), which equips, unlocks with coins or unlocks with a video.
//
// The shared rules: one equipped item per kind (the marks "statusTheme<id>" / "statusAvatar<id>",
// "1" equipped), an unlock equips the item at once and opens "PurchaseSuccessfulPopup", a coin unlock
// owns the item and takes its price in one save, and a video pays only the window that asked for it,
// once, while the input stays closed for 2 s at most.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/vec.h"
#include "platform/services/rewarded_video.h"
#include "state/profile/customise_ownership.h"
#include "state/profile/user_profile_data.h"

namespace pel {

class CustomiseWindow;

// What theme and avatar cells share; the two cell types differ in their picture and the avatar's
// frame of a cell that is not equipped.
class CustomiseCell : public Component {
 public:
  CatalogueEntry data;
  Handle<GameObject> picture, checkOn, checkOff, video, coin, checkOnFrame, checkOffFrame, coinTxt;

  virtual CustomiseKind kind() const = 0;
  // Stores the entry, shows its picture and, by its state, what the table of cell states says; a free
  // entry not yet owned becomes owned here. With `IsfirstSetData` an equipped cell moves to the front
  // of its list. Filling only shows; it never hides what an earlier fill showed.
  void setData(const CatalogueEntry& details, bool IsfirstSetData);
  void disableVideoBtn();
  void disableCoinsBtn();
  void disableCheckOnBtn();
  void disableCheckOffBtn();
  void enableAvatarFrame();
  void disableAvatarFrame();

  // The cell's buttons: hand the cell to the window it sits in.
  void OnCheckOffPressed();
  void OnCoinPressed();
  void OnVideoPressed();
  void OnCheckOnPressed();

  void RemapReferences(const CloneMap& map) override;
};

class S_ThemeItem final : public ComponentT<S_ThemeItem, CustomiseCell> {
 public:
  CustomiseKind kind() const override { return CustomiseKind::Theme; }
};

class S_AvatarItem final : public ComponentT<S_AvatarItem, CustomiseCell> {
 public:
  CustomiseKind kind() const override { return CustomiseKind::Avatar; }
};

// The number after the first "_" of a cell's name ("themeItem_3" -> 3).
std::optional<int> CellNumber(const GameObject* cell);

// The part of the shop and the picker that works on cells: the equip and unlock flows.
class CustomiseWindow : public Component {
 public:
  Handle<GameObject> itemSelected;

  // Cell buttons (the shared tap: input gate, 0.7 s lock, tap sound, 0.2 s later the action).
  void onCheckOffBtnPressed(GameObject* item);
  void onCoinBtnPressed(GameObject* item);
  void onVideoBtnPressed(GameObject* item);
  void onCheckOnBtnPressed(GameObject* item) { (void)item; }

  // Whether a video this window asked for is still owed its outcome.
  bool videoAsked() const { return videoAsked_; }

 protected:
  // The panels (one per layout) whose "Scroll View/Viewport" holds a kind's cells.
  virtual std::vector<GameObject*> Panels(CustomiseKind kind) = 0;
  // Raised after a theme or avatar changed.
  virtual void RaiseThemeChanged() = 0;
  virtual void RaiseAvatarChanged() {}
  // After an owned theme was equipped (the picker closes itself).
  virtual void AfterThemeEquipped() {}

  // Builds a kind's cells from a layout's template (a hidden child of the "Viewport"): one copy per
  // catalogue entry named prefix + id, filled with setData(entry, true); then lays the grid out.
  void BuildList(CustomiseKind kind, GameObject* cellTemplate, int columns);
  // Lays out the shown cells of a viewport in rows of `columns`, in sibling order, and sizes it.
  static void LayOutGrid(GameObject* viewport, int columns);

  void makeAllOff(CustomiseKind kind);
  void setThisOn(CustomiseKind kind, int n);
  // The unlocked item of `kind` becomes owned (already done for coins), equipped and shown, the
  // confirmation popup opens, analytics hear of it; `button` is the cell button to hide.
  void Unlocked(CustomiseKind kind, int n, void (CustomiseCell::*button)());
  // The cells named like `name` under the kind's panels.
  std::vector<CustomiseCell*> CellsNamed(CustomiseKind kind, const std::string& name);

  void SubscribeVideos();
  void UnsubscribeVideos();
  void OnVideoAdCompleted();

 private:
  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  bool videoAsked_ = false;
  SubscriptionId completedSub_ = 0, failedSub_ = 0;
};

// The confirmation over the shop: "txtPurchaseShape" for kind 1 (a theme), "txtPurchaseColor" for 2,
// "txtPurchaseAvatar" for any other (an avatar, 3). Its button closes it; when hidden while the
// in-level picker exists, the picker is asked to close itself.
class PurchaseSuccessfulPopup : public ComponentT<PurchaseSuccessfulPopup> {
 public:
  Handle<GameObject> descriptionText;
  int shownKind = 0;
  void SetMsg(int id);
  void OnGreatButtonPressed();
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;
};

void RegisterPurchaseSuccessfulTemplate();

// Template parts: a list panel (a stretched "Scroll View" with a clip and a switched-off vertical
// scroll view whose content is its "Viewport") and the hidden cell templates placed in a viewport.
GameObject* AddListPanel(GameObject* parent, const std::string& name);
GameObject* AddThemeCellTemplate(GameObject* viewport, const std::string& name, Vec2 size);
GameObject* AddAvatarCellTemplate(GameObject* viewport, const std::string& name, Vec2 size);

}  // namespace pel
