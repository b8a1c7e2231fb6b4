// Catalogue cells and the equip and unlock flows of the windows that hold them (customise_cells.h).
#include "customise/customise_cells.h"

#include <algorithm>

#include "kit/art/customise_art.h"
#include "customise/customize_gameplay.h"
#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/achievements/user_data_manager.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Fills catalogue cells from stored ownership and marks, and runs the equip, coin and video flows
// that a tap on a cell starts. The cell hands itself to the CustomiseWindow above it, which keeps
// it in itemSelected and acts after a short delay. Each flow calls makeAllOff first and then
// switches the new item on, through setThisOn for an owned item or Unlocked for one just paid for.
// The catalogue id travels in the cell's object name: BuildList writes it, CellNumber reads it
// back and CellsNamed looks cells up by it, so the three must agree on the format.
constexpr std::string_view kTag = "Customise";
// The customisation achievement.
constexpr int kCustomiseAchievement = 10;

// Null while no engine is current, so callers must check the result.
SettingsStore* Store() {
  Engine* e = Engine::Current();
  return e ? e->settingsStore() : nullptr;
}

// The prefix must end in its only underscore, because CellNumber parses what follows the first one
// in the name.
const char* CellPrefix(CustomiseKind kind) { return kind == CustomiseKind::Theme ? "themeItem_" : "avatarItem_"; }

// Counts one step for a coin unlock or a paid video; equipping an item already owned does not come
// through here.
void ReportCustomiseProgress() {
  if (UserDataManager* m = UserDataManager::instance.Get()) m->UpdateAchievementsProgress(kCustomiseAchievement, 1, false);
}

// Quietly skipped until Firebase is up and its analytics object exists, so an unlock does not
// depend on analytics.
void LogCustomize(CustomiseKind kind, int id) {
  if (!FirebaseController::firebaseInitialized || !FirebaseController::analytics) return;
  FirebaseController::analytics->LogCustomizeEvent(kind == CustomiseKind::Theme ? "theme" : "avatar", FormatInt(id));
}

}  // namespace

// ------------------------------------------------------------------ catalogue state

std::optional<int> CellNumber(const GameObject* cell) {
  if (!cell) return std::nullopt;
  const std::string& name = cell->name();
  const auto at = name.find('_');
  // In "avatarItem_12" the underscore is at index 10, so "12" is parsed. The picker's hidden
  // template is named plain "themeItem" and therefore has no number.
  if (at == std::string::npos) return std::nullopt;
  return ParseInt32(std::string_view(name).substr(at + 1));
}

// ------------------------------------------------------------------ cells

void CustomiseCell::setData(const CatalogueEntry& details, bool IsfirstSetData) {
  data = details;
  if (Image* img = picture.Get() ? picture->GetComponent<Image>() : nullptr)
    if (UiSystem* ui = UiSystem::Of(engine()))
      img->sprite = kind() == CustomiseKind::Theme ? ThemeImageSprite(*ui, details.Id) : AvatarImageSprite(*ui, details.Id);
  SettingsStore* s = Store();
  // An entry without a stored mark, or a missing store, reads as "0", that is, not equipped.
  const std::string mark = s ? s->GetString(CustomiseMarkKey(kind(), details.Id), "0") : "0";
  const bool avatar = kind() == CustomiseKind::Avatar;
  // Ownership is tested before the mark, since the mark decides the look of an owned entry only.
  if (!IsOwned(kind(), details.Id)) {
    // For an entry not yet owned, 0 grants and equips it, 1 grants it unequipped, 2 offers it for
    // a video, and any other value offers it for its coin price.
    switch (details.productType) {
      case 0:
        AddOwnedCustomise(kind(), details.Id);
        SetCustomiseMark(kind(), details.Id, "1");
        ShowObject(checkOn, true);
        enableAvatarFrame();
        break;
      case 1:
        AddOwnedCustomise(kind(), details.Id);
        // Storing "0" makes the next fill take the owned branch below and show the equip button
        // again.
        SetCustomiseMark(kind(), details.Id, "0");
        ShowObject(checkOff, true);
        if (avatar) disableAvatarFrame();
        break;
      case 2: ShowObject(video, true); break;
      default:
        ShowObject(coin, true);
        if (coinTxt.Get()) ShowTextById(coinTxt.Get(), "txt_coinPrice", FormatInt(details.Coins));
        break;
    }
    return;
  }
  if (mark != "0") {
    ShowObject(checkOn, true);
    enableAvatarFrame();
    // LayOutGrid places cells in sibling order, so the equipped item ends up top left. Later
    // refills pass false and leave the order alone, so cells do not jump while the list is open.
    if (IsfirstSetData) gameObject()->SetAsFirstSibling();
  } else {
    ShowObject(checkOff, true);
    if (avatar) disableAvatarFrame();
  }
}

void CustomiseCell::disableVideoBtn() { ShowObject(video, false); }
void CustomiseCell::disableCoinsBtn() { ShowObject(coin, false); }
// Completes a switch to "not equipped": besides hiding the mark it swaps the frames. makeAllOff
// calls it after setData, which has shown the equip button but hides nothing itself.
void CustomiseCell::disableCheckOnBtn() {
  ShowObject(checkOn, false);
  disableAvatarFrame();
}
// The counterpart for a cell that has just been equipped; it ends with the equipped frame on, so
// it is not a plain hide like the video and coin versions.
void CustomiseCell::disableCheckOffBtn() {
  ShowObject(checkOff, false);
  if (kind() == CustomiseKind::Avatar) ShowObject(checkOffFrame, false);
  enableAvatarFrame();
}
// Avatar cells swap between two frames, while theme cells have only this one, shown or hidden.
void CustomiseCell::enableAvatarFrame() {
  ShowObject(checkOnFrame, true);
  if (kind() == CustomiseKind::Avatar) ShowObject(checkOffFrame, false);
}
void CustomiseCell::disableAvatarFrame() {
  ShowObject(checkOnFrame, false);
  if (kind() == CustomiseKind::Avatar) ShowObject(checkOffFrame, true);
}

// The window is looked up at tap time, so the same cell works in the shop and in the picker; a
// cell outside any window ignores the tap.
void CustomiseCell::OnCheckOffPressed() {
  if (auto* w = gameObject()->GetComponentInParent<CustomiseWindow>()) w->onCheckOffBtnPressed(gameObject());
}
void CustomiseCell::OnCoinPressed() {
  if (auto* w = gameObject()->GetComponentInParent<CustomiseWindow>()) w->onCoinBtnPressed(gameObject());
}
void CustomiseCell::OnVideoPressed() {
  if (auto* w = gameObject()->GetComponentInParent<CustomiseWindow>()) w->onVideoBtnPressed(gameObject());
}
// The window's handler for this one is empty, so tapping the equipped item changes nothing.
void CustomiseCell::OnCheckOnPressed() {
  if (auto* w = gameObject()->GetComponentInParent<CustomiseWindow>()) w->onCheckOnBtnPressed(gameObject());
}

// The handles set on the template must point at the clone's own children, or filling a copy would
// switch the template's buttons. A new handle field has to be added to this list.
void CustomiseCell::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&picture, &checkOn, &checkOff, &video, &coin, &checkOnFrame, &checkOffFrame, &coinTxt})
    map.Remap(*h);
}

// ------------------------------------------------------------------ the window's flows

void CustomiseWindow::BuildList(CustomiseKind kind, GameObject* cellTemplate, int columns) {
  const auto* list = CatalogueList(kind);
  // The copies become siblings of the template, so a template without a parent has nowhere to put
  // them.
  if (!list || !cellTemplate || !cellTemplate->parent()) return;
  GameObject* viewport = cellTemplate->parent();
  for (const CatalogueEntry& entry : *list) {
    GameObject* copy = engine()->Instantiate(*cellTemplate, viewport, false);
    // The name is what later leads from a tapped cell back to its entry, and from an entry to its
    // cells in every layout.
    copy->SetName(CellPrefix(kind) + FormatInt(entry.Id));
    if (auto* cell = copy->GetComponent<CustomiseCell>()) cell->setData(entry, true);
    // The template is hidden, so the copy is switched on only once it is filled; LayOutGrid counts
    // active cells only and has to run after this.
    copy->SetActive(true);
  }
  LayOutGrid(viewport, columns);
}

void CustomiseWindow::LayOutGrid(GameObject* viewport, int columns) {
  RectTransform* vr = RectTransform::Ensure(viewport);
  // At least one column, since the count is a divisor below.
  columns = std::max(1, columns);
  // The viewport, anchored at its view's top-left corner, takes the view's width and its rows' height.
  const float width = viewport->parent() ? RectTransform::Ensure(viewport->parent())->rect().width : vr->sizeDelta().x;
  int index = 0;
  float cellW = 0, cellH = 0;
  for (const auto& child : viewport->children()) {
    // Hidden children, such as the template, take no place in the grid and do not advance the
    // index.
    if (!child->activeSelf()) continue;
    RectTransform* r = RectTransform::Ensure(child.get());
    cellW = r->sizeDelta().x;
    cellH = r->sizeDelta().y;
    // The spare width is shared between the columns: 448 wide with three cells of 136 leaves 40,
    // so each of the two gaps is 20. When the cells are too wide the gap stops at 0, so they run
    // past the edge rather than overlap.
    const float gapX = columns > 1 ? std::max(0.0f, (width - cellW * static_cast<float>(columns)) / static_cast<float>(columns - 1)) : 0;
    const int col = index % columns, row = index / columns;
    r->SetAnchors({0, 1}, {0, 1});
    r->SetPivot({0, 1});
    // With that gap of 20 and cells 200 high, index 4 falls in column 1, row 1, at x 156 and y
    // -214; y is negative because rows run down from the top-left corner.
    r->SetAnchoredPosition({static_cast<float>(col) * (cellW + gapX), -static_cast<float>(row) * (cellH + 14.0f)});
    ++index;
  }
  // Rounds up, so 7 cells in 3 columns give 3 rows, and no cells give 0 rows and a height of 0.
  // The height uses the last cell's size, so the cells are expected to be equally high.
  const int rows = (index + columns - 1) / columns;
  vr->SetSizeDelta({width, std::max(0.0f, static_cast<float>(rows) * (cellH + 14.0f))});
}

std::vector<CustomiseCell*> CustomiseWindow::CellsNamed(CustomiseKind kind, const std::string& name) {
  std::vector<CustomiseCell*> out;
  // One cell per layout can match, so that the hidden layout is updated together with the visible
  // one. Missing panels and cells are skipped, and the result may be empty.
  for (GameObject* panel : Panels(kind)) {
    if (!panel) continue;
    if (GameObject* cell = panel->Find("Scroll View/Viewport/" + name))
      if (auto* c = cell->GetComponent<CustomiseCell>()) out.push_back(c);
  }
  return out;
}

void CustomiseWindow::makeAllOff(CustomiseKind kind) {
  const auto* list = CatalogueList(kind);
  if (!list) return;
  for (const CatalogueEntry& entry : *list) {
    // Goes through the whole catalogue instead of remembering the last equipped id, so every item
    // still marked is cleared.
    if (!IsEquipped(kind, entry.Id)) continue;
    // The mark is cleared before the refill because setData reads it; the other way round the cell
    // would show as equipped again.
    SetCustomiseMark(kind, entry.Id, "0");
    for (CustomiseCell* c : CellsNamed(kind, CellPrefix(kind) + FormatInt(entry.Id))) {
      c->setData(entry, false);
      c->disableCheckOnBtn();
    }
  }
}

// Expects makeAllOff to have run for this kind, because it sets the new mark without clearing an
// old one. An id that is not in the catalogue changes nothing.
void CustomiseWindow::setThisOn(CustomiseKind kind, int n) {
  const auto entry = CatalogueItem(kind, n);
  if (!entry) return;
  AddOwnedCustomise(kind, entry->Id);
  SetCustomiseMark(kind, entry->Id, "1");
  const std::string name = itemSelected.Get() ? itemSelected->name() : CellPrefix(kind) + FormatInt(entry->Id);
  for (CustomiseCell* c : CellsNamed(kind, name)) {
    c->setData(*entry, false);
    // The refill has shown the equipped mark but left the equip button visible, so that button is
    // hidden here.
    c->disableCheckOffBtn();
  }
  UserProfile* p = UserProfile::instance.Get();
  if (kind == CustomiseKind::Theme) {
    if (p) p->ThemeImageContainer();
    RaiseThemeChanged();
    // Comes last, so the change has been announced before a window closes itself. Unlocked has no
    // such call: there the confirmation popup's dismissal closes the picker.
    AfterThemeEquipped();
  } else {
    if (p) p->playerAvatarId = entry->Id;
    RaiseAvatarChanged();
  }
}

// Shared end of the coin and video flows, to be called after makeAllOff. The caller names the
// button that offered the item, since setData would leave it showing on top of the new state.
void CustomiseWindow::Unlocked(CustomiseKind kind, int n, void (CustomiseCell::*button)()) {
  const auto entry = CatalogueItem(kind, n);
  if (!entry) return;
  // Without a window stack only the confirmation is lost; the unlock itself goes on.
  if (StackManager* stack = StackManager::Instance()) {
    GameObject* popup = stack->SpawnUIScreen("PurchaseSuccessfulPopup", false, true);
    if (auto* ps = popup ? popup->GetComponent<PurchaseSuccessfulPopup>() : nullptr)
      ps->SetMsg(kind == CustomiseKind::Theme ? 1 : 3);
  }
  AddOwnedCustomise(kind, entry->Id);
  LogCustomize(kind, entry->Id);
  // Ownership and mark are both stored before the refill, so setData takes its equipped branch.
  SetCustomiseMark(kind, entry->Id, "1");
  for (CustomiseCell* c : CellsNamed(kind, CellPrefix(kind) + FormatInt(entry->Id))) {
    c->setData(*entry, false);
    (c->*button)();
  }
  UserProfile* p = UserProfile::instance.Get();
  if (kind == CustomiseKind::Theme) {
    if (p) p->ThemeImageContainer();
    RaiseThemeChanged();
  } else {
    if (p) p->playerAvatarId = entry->Id;
    RaiseAvatarChanged();
  }
}

void CustomiseWindow::onCheckOffBtnPressed(GameObject* item) {
  if (!AcceptPopupTap(0.7f)) return;
  itemSelected = item;
  // The delayed action holds a handle, not the raw pointer, because the cell may be destroyed
  // during the wait; it then reads as null and nothing happens.
  Handle<GameObject> cell = item;
  Invoke("onCheckOffBtn", Constants::MethodInvokeDelay(), [this, cell] {
    GameObject* c = cell.Get();
    auto* cc = c ? c->GetComponent<CustomiseCell>() : nullptr;
    const auto n = CellNumber(c);
    if (!cc || !n) return;
    // Old item off first, then the new one on: in reverse, makeAllOff would also clear the mark
    // just set.
    makeAllOff(cc->kind());
    setThisOn(cc->kind(), *n);
  });
}

void CustomiseWindow::onCoinBtnPressed(GameObject* item) {
  if (!AcceptPopupTap(0.7f)) return;
  itemSelected = item;
  Handle<GameObject> cell = item;
  Invoke("onCoinBtn", Constants::MethodInvokeDelay(), [this, cell] {
    GameObject* c = cell.Get();
    auto* cc = c ? c->GetComponent<CustomiseCell>() : nullptr;
    const auto n = CellNumber(c);
    // A vanished cell, a name without a number or an unknown id all end as an empty entry, so the
    // flow stops before any coins are taken.
    const auto entry = cc && n ? CatalogueItem(cc->kind(), *n) : std::nullopt;
    UserProfile* p = UserProfile::instance.Get();
    if (!entry || !p) return;
    const CustomiseKind kind = cc->kind();
    // Having exactly the price is enough: at a price of 100, a balance of 99 opens the coin shop
    // and 100 buys. The shop path leaves marks and balance untouched.
    if (p->GetTotalCoin() < entry->Coins) {
      StackManager::Instance()->SpawnUIScreen("CoinShopPopup", false, true);
      return;
    }
    ReportCustomiseProgress();
    makeAllOff(kind);
    // Takes the coins and grants the item together; the grant in Unlocked afterwards repeats what
    // is already done.
    p->UnlockWithCoins(kind == CustomiseKind::Avatar, entry->Id, entry->Coins);
    Unlocked(kind, entry->Id, &CustomiseCell::disableCoinsBtn);
    p->OnSpentCoinUpdate(kind == CustomiseKind::Theme ? "customize_theme" : "customize_avatar", entry->Coins);
  });
}

void CustomiseWindow::onVideoBtnPressed(GameObject* item) {
  if (!AcceptPopupTap(0.7f)) return;
  itemSelected = item;
  // No cell is captured here, because the reward arrives long after this action and is matched
  // through itemSelected.
  Invoke("onVideoBtn", Constants::MethodInvokeDelay(), [this] {
    StackManager* stack = StackManager::Instance();
    // Checked before the request is noted, so a tap made offline leaves no video owed.
    if (!DeviceNetwork::isInternetAvailable()) {
      stack->SpawnUIScreen("ConnectionLostPopup", false, true);
      return;
    }
    // Set ahead of both paths, so a completion is accepted whether the ad starts here or through
    // WatchMoreVideosPopup.
    videoAsked_ = true;
    if (GoogleAdMobController::isRewardedAdAvailable()) {
      GoogleAdMobController::ShowRewardedAd(AdPlacement::CustomiseShopPopup);
      return;
    }
    GameObject* w = stack->SpawnUIScreen("WatchMoreVideosPopup", false, true);
    if (auto* popup = w ? w->GetComponent<WatchMoreVideosPopup>() : nullptr)
      popup->setPlacement(AdPlacement::CustomiseShopPopup, false);
  });
}

void CustomiseWindow::SubscribeVideos() {
  // Dropping earlier subscriptions first means a repeated call cannot leave two handlers
  // registered.
  UnsubscribeVideos();
  completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
  failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) {
    if (p == AdPlacement::CustomiseShopPopup) videoAsked_ = false;  // nothing changes; the next video may pay
  });
}

// Clearing the ids makes a second call harmless as long as 0 stands for no subscription, which is
// also their starting value.
void CustomiseWindow::UnsubscribeVideos() {
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
  completedSub_ = failedSub_ = 0;
}

void CustomiseWindow::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  Log(kTag, "AdMobAds_OnAdVideoCompleted :  Placement : " + std::string(AdPlacementName(placement)));
  // Only a video this window asked for pays it, and only once.
  if (placement != AdPlacement::CustomiseShopPopup || !videoAsked_) return;
  videoAsked_ = false;
  GameObject* c = itemSelected.Get();
  auto* cc = c ? c->GetComponent<CustomiseCell>() : nullptr;
  const auto n = CellNumber(c);
  // Checked before granting, so an id outside the catalogue is never stored as owned.
  if (!cc || !n || !CatalogueItem(cc->kind(), *n)) return;
  // The item is owned the moment the video pays, so a window closed in the short wait loses nothing.
  AddOwnedCustomise(cc->kind(), *n);
  // Blocks input for longer than the 0.5 s wait below, during which another tap could replace
  // itemSelected.
  InputController::DisableInputForDelay(2.0f);
  Invoke("OnVideoAdCompleted", 0.5, [this] { OnVideoAdCompleted(); });
}

void CustomiseWindow::OnVideoAdCompleted() {
  ReportCustomiseProgress();
  // The cell is looked up afresh after the wait. If it is gone, the item stays owned from the
  // moment the video paid but is not equipped here.
  GameObject* c = itemSelected.Get();
  auto* cc = c ? c->GetComponent<CustomiseCell>() : nullptr;
  const auto n = CellNumber(c);
  if (!cc || !n) return;
  const CustomiseKind kind = cc->kind();
  makeAllOff(kind);
  Unlocked(kind, *n, &CustomiseCell::disableVideoBtn);
  if (FirebaseController::firebaseInitialized && FirebaseController::analytics)
    FirebaseController::analytics->LogWatchVideoOtherLocationEvent(kind == CustomiseKind::Theme ? "customize_theme" : "customize_avatar");
}

// ------------------------------------------------------------------ the confirmation

void PurchaseSuccessfulPopup::SetMsg(int id) {
  shownKind = id;
  const char* text = id == 1 ? "txtPurchaseShape" : id == 2 ? "txtPurchaseColor" : "txtPurchaseAvatar";
  // Without the text object the kind is still recorded in shownKind.
  if (GameObject* t = descriptionText.Get()) ShowTextById(t, text);
}

void PurchaseSuccessfulPopup::OnGreatButtonPressed() {
  if (AcceptPopupTap(0.7f)) ClosePopupLater(*this);
}

// Does nothing when no picker exists. SetThemeDone only schedules the close, which gives this
// popup time to leave the stack; the picker closes only when it is the top window.
void PurchaseSuccessfulPopup::OnDisable() {
  // Opened over the in-level picker, its dismissal closes the picker too (the picker closes only itself).
  if (CustomizeGameplay* picker = CustomizeGameplay::Instance()) picker->SetThemeDone();
}

void PurchaseSuccessfulPopup::RemapReferences(const CloneMap& map) { map.Remap(descriptionText); }

namespace {

std::unique_ptr<GameObject> BuildPurchaseSuccessful(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  auto* popup = root->AddComponent<PurchaseSuccessfulPopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {460, 340}, popup::kPanel);
  AddTextById(content, "txt_title", "txtPurchaseTitle", {420, 60}, {0, 110}, 40, popup::kGold);
  Text* d = AddTextById(content, "txt_description", "txtPurchaseShape", {400, 110}, {0, 20}, 28);
  d->wrap = true;
  // SetMsg replaces the theme text set above through this handle.
  popup->descriptionText = d->gameObject();
  AddButton(content, "btnGreat", "txtGreat", {220, 70}, {0, -110}, popup::kGo)
      ->BindTemplate(popup, &PurchaseSuccessfulPopup::OnGreatButtonPressed);
  return root;
}

}  // namespace

// Must run before the first unlock, which spawns the popup by this exact name.
void RegisterPurchaseSuccessfulTemplate() { WindowTemplates::Register("PurchaseSuccessfulPopup", BuildPurchaseSuccessful); }

}  // namespace pel
