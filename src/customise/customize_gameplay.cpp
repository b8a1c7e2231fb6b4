// The in-level theme picker (customize_gameplay.h).
#include "customise/customize_gameplay.h"

#include "customise/level_screen_link.h"
#include "kit/palette.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/clipper.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "kit/popups/popup_parts.h"
#include "kit/services/banner_ad_listener.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {

// Shows a theme list over a running level and closes itself once a theme is chosen. While enabled
// it hides the level's play object, lifts the customise button in front of itself and follows
// orientation and banner changes; OnDisable undoes this and drops the subscriptions. The equip and
// unlock flows come from CustomiseWindow, which reaches both layouts through Panels. Every close
// goes through onCloseBtn, which acts only while the picker is the top window. The starting layout
// is the detector's orientation or, without a detector, the UI's shape, with portrait as the last
// resort.
ScreenOrientation CurrentOrientation(const Engine* engine) {
  if (OrientationDetector* d = OrientationDetector::instance.Get()) return d->currentOrientation;
  UiSystem* ui = UiSystem::Of(engine);
  return ui && !ui->portrait() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

}  // namespace

// The first live picker keeps the slot; a later one takes it only when the handle no longer
// resolves.
void CustomizeGameplay::Awake() {
  if (!instance_.Get()) instance_ = this;
}

void CustomizeGameplay::OnEnable() {
  if (!instance_.Get()) instance_ = this;
  if (GameObject* play = LevelScreenLink::MainGamePlay()) play->SetActive(false);
  if (SettingsStore* s = engine()->settingsStore()) {
    s->SetInt(keys::OnCustomizeHelpTip, 2);
    s->SetInt(keys::CustomizeInGameHelpDone, 1);
  }
  // The bottom inset follows the banner: as it is now, then at every change while shown.
  bannerSub_ = BannerAdListener::OnAdBannerShowing.Subscribe(this, [this](bool on) { OnBannerShowing(on); });
  // The subscription reports changes only, so the present state is applied by hand; no listener
  // counts as no banner.
  OnBannerShowing(BannerAdListener::Instance() && BannerAdListener::Instance()->bannerShowing());
  // The level's customise button is drawn (and hit) in front of the picker.
  if (GameObject* button = LevelScreenLink::CustomizeButton()) {
    Canvas* c = button->GetComponent<Canvas>();
    if (!c) {
      button->AddComponent<HitTester>();
      // Adding the hit tester may already have brought a canvas along, so it is looked up again
      // before one is added.
      c = button->GetComponent<Canvas>();
      if (!c) c = button->AddComponent<Canvas>();
    }
    c->sortingLayerName = "FrontLayer";
    // Without the override the button would keep its place in the parent's order, behind the
    // picker. OnDisable switches only this flag off and leaves the canvas for the next opening.
    c->overrideSorting = true;
    c->sortingOrder = 2;
  }
  orientationSub_ = OrientationDetector::OnOrientationChanged.Subscribe(
      this, [this](ScreenOrientation o) { OrientationDetector_OnOrientationChanged(o); });
  // Picks the layout right away, since the event comes only when the device turns.
  OrientationDetector_OnOrientationChanged(CurrentOrientation(engine()));
  SubscribeVideos();
}

void CustomizeGameplay::OnDisable() {
  if (GameObject* play = LevelScreenLink::MainGamePlay()) play->SetActive(true);
  // Raised at every close, whether or not the theme changed, and after the play object is active
  // again.
  OnThemeChanged.Raise();
  if (GameObject* button = LevelScreenLink::CustomizeButton())
    if (Canvas* c = button->GetComponent<Canvas>()) c->overrideSorting = false;
  OrientationDetector::OnOrientationChanged.Unsubscribe(orientationSub_);
  BannerAdListener::OnAdBannerShowing.Unsubscribe(bannerSub_);
  orientationSub_ = bannerSub_ = 0;
  UnsubscribeVideos();
}

void CustomizeGameplay::setTab(Origin o) {
  (void)o;
  // The lists are built once per picker; a second build would add every cell again. Both layouts
  // are filled together, so turning the device needs no further work.
  if (!themeDataLoaded) {
    themeDataLoaded = true;
    BuildList(CustomiseKind::Theme, themeItem.Get(), kColumnsPortrait);
    BuildList(CustomiseKind::Theme, themeItem_LandScape.Get(), kColumnsLandscape);
  }
  // The list panels are built with scrolling off. Running this again after a second setTab is
  // harmless, as it only enables.
  Invoke("EnableScroll", 1.0, [this] {
    for (GameObject* panel : {ContentObjects_Portrait.Get(), ContentObjects_Landscape.Get()})
      if (GameObject* view = panel ? panel->Find("Scroll View") : nullptr)
        if (auto* scroll = view->GetComponent<ScrollRect>()) scroll->SetEnabled(true);
  });
}

// Called when the purchase confirmation is hidden. The delay lets that popup leave the stack
// first, because onCloseBtn does nothing while another window is on top.
void CustomizeGameplay::SetThemeDone() {
  Invoke("onCloseBtn", Constants::MethodInvokeDelay(), [this] { onCloseBtn(); });
}

void CustomizeGameplay::onCloseBtn() {
  StackManager* stack = StackManager::Instance();
  // Only the picker itself: a window opened over it in the meantime stays.
  if (stack && stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
}

void CustomizeGameplay::onCloseBtnPressed() {
  if (!AcceptPopupTap(0.7f, true)) return;
  Invoke("onCloseBtn", Constants::MethodInvokeDelay(), [this] { onCloseBtn(); });
}

void CustomizeGameplay::onAddCoinsBtnPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  Invoke("onAddCoinsBtn", Constants::MethodInvokeDelay(),
         [] { StackManager::Instance()->SpawnUIScreen("CoinShopPopup", false, true); });
}

// Closes without the tap delay, again only when the picker is on top.
void CustomizeGameplay::OnScreenSizeChanged() { onCloseBtn(); }

void CustomizeGameplay::OrientationDetector_OnOrientationChanged(ScreenOrientation o) {
  const bool portrait = o == ScreenOrientation::Portrait;
  const bool landscape = o == ScreenOrientation::LandscapeLeft;
  // The pointer follows the customise button once the layout has settled.
  Handle<GameObject> pointer = portrait ? arrow : landscape ? arrowLandscape : Handle<GameObject>();
  Invoke("PlacePointer", 0.1, [pointer] {
    GameObject* a = pointer.Get();
    GameObject* button = LevelScreenLink::CustomizeButton();
    if (!a || !button) return;
    const Vec3 at = a->position();
    // The x is taken from the button in world space first and the offset is added afterwards in
    // the layout's own units. Starting from the button each time keeps the offset from piling up
    // over repeated turns.
    a->SetPosition({button->position().x, at.y, at.z});
    RectTransform* r = RectTransform::Ensure(a);
    const Vec3 anchored = r->anchoredPosition3D();
    r->SetAnchoredPosition3D({anchored.x + kArrowOffset, anchored.y, 0});
  });
  // For any other orientation the layout shown before stays.
  if (!portrait && !landscape) return;
  if (GameObject* l = landscapeLayout.Get()) l->SetActive(landscape);
  if (GameObject* p = portraitLayout.Get()) p->SetActive(portrait);
}

// Moves only the lower edge of the portrait sheet; the upper edge stays, so a banner makes the
// sheet shorter. The landscape sheet is not adjusted.
void CustomizeGameplay::OnBannerShowing(bool isShowing) {
  if (GameObject* p = portraitLayout.Get()) {
    RectTransform* r = RectTransform::Ensure(p);
    r->SetOffsetMin({r->offsetMin().x, isShowing ? kBannerInset : kNoBannerInset});
  }
}

// Avatars have no panels here. Either entry may be null, which CellsNamed skips.
std::vector<GameObject*> CustomizeGameplay::Panels(CustomiseKind kind) {
  if (kind != CustomiseKind::Theme) return {};
  return {ContentObjects_Portrait.Get(), ContentObjects_Landscape.Get()};
}

// Covers the inherited itemSelected too; a handle left out would still refer to the template's
// object in a spawned picker.
void CustomizeGameplay::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&ContentObjects_Portrait, &ContentObjects_Landscape, &themeItem, &themeItem_LandScape, &arrow,
                                &arrowLandscape, &portraitLayout, &landscapeLayout, &itemSelected})
    map.Remap(*h);
}

}  // namespace pel

namespace pel {
namespace {

using palette::kSheet;

// One layout: a sheet with the title, the balance's add button, close, the theme list and the pointer.
void AddPickerLayout(CustomizeGameplay* picker, GameObject* safe, bool portrait) {
  GameObject* layout = AddStretchChild(safe, portrait ? "Portrait" : "Landscape");
  RectTransform* lr = RectTransform::Ensure(layout);
  if (portrait) {
    lr->SetAnchors({0, 0}, {1, 0});
    lr->SetPivot({0.5f, 0});
    lr->SetSizeDelta({-20, 360});
    lr->SetAnchoredPosition({0, 0});
    // The two offsets settle the final rectangle: 360 high, standing on the inset, with 10 free at
    // each side.
    lr->SetOffsetMin({10, CustomizeGameplay::kNoBannerInset});
    lr->SetOffsetMax({-10, CustomizeGameplay::kNoBannerInset + 360});
  } else {
    // Landscape uses a strip at the left edge, 320 wide and as high as the window less 10 at top
    // and bottom.
    lr->SetAnchors({0, 0}, {0, 1});
    lr->SetPivot({0, 0.5f});
    lr->SetOffsetMin({10, 10});
    lr->SetOffsetMax({330, -10});
  }
  AddImage(layout, kSheet);
  // The title fills the space between the coin button and the close button, taking a smaller size where
  // that space is narrow (the landscape sheet, longer languages).
  Text* title = AddTextById(layout, "txt_title", "txtCustomizeShop", {260, 50}, {0, 0}, 32, popup::kGold);
  title->bestFit = true;
  title->bestFitMin = 16;
  title->bestFitMax = 32;
  RectTransform* tr = RectTransform::Ensure(title->gameObject());
  tr->SetAnchors({0, 1}, {1, 1});
  tr->SetPivot({0.5f, 0.5f});
  // The title runs between the buttons: the coin button, centred at 40 and 48 wide, ends at 64,
  // and the close button, centred at -65 and 110 wide, begins at -120, so 6 stays free on both
  // sides. On the 320 wide landscape sheet that leaves 124 for the text.
  tr->SetOffsetMin({70, -57});
  tr->SetOffsetMax({-126, -7});
  Button* close = AddButton(layout, "btnClose", "txt_close", {110, 48}, {0, 0}, popup::kStop);
  close->BindTemplate(picker, &CustomizeGameplay::onCloseBtnPressed);
  RectTransform* cr = RectTransform::Ensure(close->gameObject());
  cr->SetAnchors({1, 1}, {1, 1});
  cr->SetAnchoredPosition({-65, -32});
  Button* coins = AddButton(layout, "btnAddCoins", "txt_plus", {48, 48}, {0, 0}, popup::kGo);
  coins->BindTemplate(picker, &CustomizeGameplay::onAddCoinsBtnPressed);
  RectTransform* ar = RectTransform::Ensure(coins->gameObject());
  ar->SetAnchors({0, 1}, {0, 1});
  ar->SetAnchoredPosition({40, -32});
  GameObject* holder = AddStretchChild(layout, "Panels");
  RectTransform::Ensure(holder)->SetOffsetMin({12, 10});
  // Keeps the top 64 of the sheet for the title and buttons, whose lower edge is at -56.
  RectTransform::Ensure(holder)->SetOffsetMax({-12, -64});
  GameObject* panel = AddListPanel(holder, "ThemesPanel");
  GameObject* viewport = panel->Find("Scroll View/Viewport");
  GameObject* cell = AddThemeCellTemplate(viewport, "themeItem", {136, 200});
  // The pointer sits on the sheet's lower edge; its x follows the customise button when shown.
  GameObject* pointer = AddBox(layout, portrait ? "arrow" : "arrowLandscape", {28, 28}, {0, 0});
  // The pointer is decoration and must not catch presses meant for the cells beneath it.
  AddImage(pointer, popup::kGold)->raycastTarget = false;
  RectTransform* pr = RectTransform::Ensure(pointer);
  pr->SetAnchors({0, 0}, {0, 0});
  pr->SetAnchoredPosition({0, 30});
  // Each layout has its own set of handles; one left unset would drop that layout from building,
  // refreshing or switching.
  if (portrait) {
    picker->ContentObjects_Portrait = panel;
    picker->themeItem = cell;
    picker->portraitLayout = layout;
    picker->arrow = pointer;
  } else {
    picker->ContentObjects_Landscape = panel;
    picker->themeItem_LandScape = cell;
    picker->landscapeLayout = layout;
    picker->arrowLandscape = pointer;
    // Portrait is the visible layout until OnEnable applies the real orientation.
    layout->SetActive(false);
  }
}

std::unique_ptr<GameObject> BuildCustomizeGameplay(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  auto* picker = root->AddComponent<CustomizeGameplay>();
  // An invisible full-window catcher behind the panels: the level beside the picker stays in view but
  // takes no presses while the picker is on top, and nor does the main menu further down the stack
  // (it keeps its pointer input while covered). The level's customise button is drawn in front of it.
  AddImage(AddStretchChild(root.get(), "PressCatcher"), Color{0, 0, 0, 0});
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  AddPickerLayout(picker, safe, true);
  AddPickerLayout(picker, safe, false);
  return root;
}

}  // namespace

// Must run before the picker is first opened, and the name has to match the one it is spawned by.
void RegisterCustomizeGameplayTemplate() { WindowTemplates::Register("CustomizeGameplay", BuildCustomizeGameplay); }

}  // namespace pel
