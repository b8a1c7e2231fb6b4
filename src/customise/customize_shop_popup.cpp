// The customisation shop window (customize_shop_popup.h).
#include "customise/customize_shop_popup.h"

#include "kit/art/customise_art.h"
#include "customise/customize_gameplay.h"
#include "customise/profile/edit_profile_popup.h"
#include "customise/profile/pinch_for_crop.h"
#include "customise/profile/unreached_menu_parts.h"
#include "customise/level_screen_link.h"
#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/clipper.h"
#include "platform/ui/graphic.h"
#include "platform/ui/tween/tween.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "kit/popups/popup_parts.h"
#include "kit/services/banner_ad_listener.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Runs the shop window and, at the end, builds its template. The template functions lay out the
// header, tabs and panels and store handles to them in the component, whose methods then work
// through those handles. An accepted tap waits a short delay, then onThemeBtn or onAvatarBtn
// records the tab in setCurruntTab, slides the panels with animateTab and fills the list on first
// use. setCurruntTab has to come first, because it saves the outgoing panels and the direction
// that animateTab is given. List builds and slides are applied to both layouts alike, so a turn of
// the device only swaps the active layout.
constexpr float kLabelSizeSelected = 26, kLabelSizeOther = 21;
constexpr float kBannerInset = 260, kNoBannerInset = 150;

// Null when the component has no engine, so callers test the result before they read or write a
// setting.
SettingsStore* Store(const Component& c) { return c.engine() ? c.engine()->settingsStore() : nullptr; }

// The detector's value wins while one exists. Without it the UI's own shape decides, and with no
// UI either the answer is portrait.
ScreenOrientation CurrentOrientation(const Engine* engine) {
  if (OrientationDetector* d = OrientationDetector::instance.Get()) return d->currentOrientation;
  UiSystem* ui = UiSystem::Of(engine);
  return ui && !ui->portrait() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

// Accepts a null panel, and does nothing when the "Scroll View" child or its ScrollRect is absent.
void EnableScroll(GameObject* panel) {
  if (GameObject* view = panel ? panel->Find("Scroll View") : nullptr)
    if (auto* scroll = view->GetComponent<ScrollRect>()) scroll->SetEnabled(true);
}

}  // namespace

void CustomizeShopPopup::OnEnable() {
  if (GameObject* play = LevelScreenLink::MainGamePlay()) play->SetActive(false);
  if (SettingsStore* s = Store(*this)) {
    s->SetInt(keys::OnCustomizeHelpTip, 2);
    s->SetInt(keys::CustomizeInGameHelpDone, 1);
  }
  orientationSub_ = OrientationDetector::OnOrientationChanged.Subscribe(
      this, [this](ScreenOrientation o) { OrientationDetector_OnOrientationChanged(o); });
  // The subscription above brings later turns; this call puts up the layout for the orientation
  // the window opens in.
  OrientationDetector_OnOrientationChanged(CurrentOrientation(engine()));
  // The bottom inset follows the banner: as it is now, then at every change while shown.
  bannerSub_ = BannerAdListener::OnAdBannerShowing.Subscribe(this, [this](bool on) { OnBannerShowing(on); });
  // With no listener the banner counts as not showing, which gives the smaller inset.
  OnBannerShowing(BannerAdListener::Instance() && BannerAdListener::Instance()->bannerShowing());
  SettingsStore* s = Store(*this);
  for (int tab : {1, 2}) {
    GameObject* button = AllTabProperties[static_cast<std::size_t>(tab)].Get();
    if (!button || !s) continue;
    // The flag's key is the button's object name plus "Seen", here "themesSeen" and "avatarSeen",
    // written by setCurruntTab when the tab is chosen. Renaming a tab object therefore brings its
    // badge back.
    if (s->GetInt(button->name() + "Seen", 0) == 1)
      if (GameObject* badge = button->Find("badge")) badge->SetActive(false);
  }
  // A setting that was never stored reads as 1, so the avatars tab is hidden only by an explicit
  // 0.
  if (s && s->GetInt("is_multiplayer_enabled_New", 1) == 0)
    if (GameObject* avatars = AllTabProperties[2].Get()) avatars->SetActive(false);
  SubscribeVideos();
  // The amount passed with the event is ignored; ShowCoins reads the full balance from the
  // profile, so the label can't drift from it.
  coinsSub_ = UserProfile::OnGameDataUpdatedEvent.Subscribe(this, [this](GameDataType t, int) {
    if (t == GameDataType::Coin) ShowCoins();
  });
  ShowCoins();
}

void CustomizeShopPopup::OnDisable() {
  if (GameObject* play = LevelScreenLink::MainGamePlay()) play->SetActive(true);
  OnThemeChanged.Raise();
  OrientationDetector::OnOrientationChanged.Unsubscribe(orientationSub_);
  UserProfile::OnGameDataUpdatedEvent.Unsubscribe(coinsSub_);
  BannerAdListener::OnAdBannerShowing.Unsubscribe(bannerSub_);
  // Zero is the value the ids start with, so a hidden shop holds no stale id until OnEnable
  // subscribes again.
  orientationSub_ = coinsSub_ = bannerSub_ = 0;
  UnsubscribeVideos();
}

// Leaves the label alone when either the label or the profile is gone. The balance goes in as the
// argument of the same text id the template gave the label.
void CustomizeShopPopup::ShowCoins() {
  UserProfile* p = UserProfile::instance.Get();
  if (GameObject* t = coinText.Get(); t && p) ShowTextById(t, "txt_coinPrice", FormatInt(p->GetTotalCoin()));
}

void CustomizeShopPopup::setTab(Origin o) {
  if (o == Origin::customiseAvatarPurchase || o == Origin::profile) {
    // The list is built ahead of the switch, so the panel slides in with its cells; the load
    // inside onAvatarBtn then returns at once by its flag.
    avatarDataLoad();
    onAvatarBtn();
  } else {
    SettingsStore* s = Store(*this);
    // Without a store, or before any tab was stored, the shop opens on themes.
    const int stored = s ? s->GetInt(keys::LastOpenedCustomiseTab, 1) : 1;
    if (stored == 2) {
      avatarDataLoad();
      onAvatarBtn();
    } else if (stored == 1) {
      themeDataLoad();
      // True makes onThemeBtn restate the tab's look and stored number even when themes is already
      // the current tab.
      onThemeBtn(true);
    }
  }
  // The lists scroll only once their cells have settled.
  Invoke("EnableScroll", 1.0, [this] {
    // Panels 1 and 2 are the ones that hold cells. The handles are read when the second is over,
    // not when setTab runs.
    for (std::size_t i : {1u, 2u}) {
      EnableScroll(ContentObjects_Portrait[i].Get());
      EnableScroll(ContentObjects_Landscape[i].Get());
    }
  });
}

// The flag goes up before the build, so every later choice of the tab returns here and no cell is
// made twice. Both layouts are filled together, with 2 columns in portrait and 4 in landscape.
void CustomizeShopPopup::themeDataLoad() {
  if (themeDataLoaded) return;
  themeDataLoaded = true;
  BuildList(CustomiseKind::Theme, themeItem.Get(), kThemeColumnsPortrait);
  BuildList(CustomiseKind::Theme, themeItem_LandScape.Get(), kThemeColumnsLandscape);
}

// Same once-only rule as the theme list, followed by a pass over the portrait cells that completes
// the grid's outer lines.
void CustomizeShopPopup::avatarDataLoad() {
  if (avatarDataLoaded) return;
  avatarDataLoaded = true;
  BuildList(CustomiseKind::Avatar, avatarItem.Get(), kAvatarColumnsPortrait);
  BuildList(CustomiseKind::Avatar, avatarItem_LandScape.Get(), kAvatarColumnsLandscape);
  // The portrait grid's lines: the top row draws its top border, the left column its left border.
  GameObject* viewport = avatarItem.Get() ? avatarItem->parent() : nullptr;
  // The cells are looked up as siblings of the cell template, under the template's parent.
  if (!viewport) return;
  int number = 0;
  for (const auto& cell : viewport->children()) {
    // Inactive children are skipped without being counted, since one of them would shift the row
    // and column of every cell after it.
    if (!cell->activeSelf()) continue;
    // The numbers 2 and 3 here stand for the 3 portrait columns and must change with
    // kAvatarColumnsPortrait. Cells 0, 1 and 2 get the top border and cells 0, 3 and 6 the left
    // one, so cell 0 gets both and cell 4 neither.
    if (number <= 2)
      if (GameObject* b = cell->Find("borderHolder/border (2)")) b->SetActive(true);
    if (number % 3 == 0)
      if (GameObject* b = cell->Find("borderHolder/border (1)")) b->SetActive(true);
    ++number;
  }
}

// An accepted tap locks the input for 0.7 s, and the switch itself runs after the common delay.
// Passing false makes a tap on the tab already shown do nothing.
void CustomizeShopPopup::onThemeBtnPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  Invoke("onThemeBtn", Constants::MethodInvokeDelay(), [this] { onThemeBtn(false); });
}

void CustomizeShopPopup::onAvatarBtnPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  Invoke("onAvatarBtn", Constants::MethodInvokeDelay(), [this] { onAvatarBtn(); });
}

void CustomizeShopPopup::onAddCoinsBtnPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  // Coins gained there reach the label through the coin event, or through OnEnable if the shop was
  // hidden meanwhile.
  Invoke("onAddCoinsBtn", Constants::MethodInvokeDelay(),
         [] { StackManager::Instance()->SpawnUIScreen("CoinShopPopup", false, true); });
}

void CustomizeShopPopup::onCloseBtnPressed() {
  // The second argument asks for the close sound in place of the usual tap sound.
  if (!AcceptPopupTap(0.7f, true)) return;
  Invoke("onCloseBtn", Constants::MethodInvokeDelay(), [] { StackManager::Instance()->OnBackButtonPressed(true); });
}

void CustomizeShopPopup::onThemeBtn(bool fromStart) {
  if (curruntTab != 1) {
    // From here on curruntTabTransform means the panel being left. On the first opening it is
    // empty, so the new panel slides in alone.
    setCurruntTab(1);
    animateTab(direction, curruntTabTransform.Get(), ContentObjects_Portrait[1].Get());
    animateTab(direction, curruntTabTransform_landscape.Get(), ContentObjects_Landscape[1].Get());
    themeDataLoad();
    // Openings through setTab are logged too, not just taps. Nothing is logged until Firebase is
    // initialised.
    if (FirebaseController::firebaseInitialized && FirebaseController::analytics)
      FirebaseController::analytics->LogcustomizeTabOpenEvent("theme");
  } else if (fromStart) {
    // The tab is already in place, so its look and stored number are renewed without a slide.
    setCurruntTab(1);
  }
}

void CustomizeShopPopup::onAvatarBtn() {
  if (curruntTab == 2) return;
  setCurruntTab(2);
  animateTab(direction, curruntTabTransform.Get(), ContentObjects_Portrait[2].Get());
  animateTab(direction, curruntTabTransform_landscape.Get(), ContentObjects_Landscape[2].Get());
  avatarDataLoad();
  if (FirebaseController::firebaseInitialized && FirebaseController::analytics)
    FirebaseController::analytics->LogcustomizeTabOpenEvent("avatar");
}

// Takes the outgoing panels from the old tab number before overwriting it. Going from 1 to 2 saves
// both ThemesPanel handles and gives right, as 1 < 2; going back gives left. From 0, when no tab
// has been shown yet, the saved handles are empty.
void CustomizeShopPopup::setCurruntTab(int tabId) {
  const std::size_t old = static_cast<std::size_t>(curruntTab);
  curruntTabTransform = curruntTab > 0 && old < 5 ? ContentObjects_Portrait[old] : Handle<GameObject>();
  curruntTabTransform_landscape = curruntTab > 0 && old < 5 ? ContentObjects_Landscape[old] : Handle<GameObject>();
  direction = curruntTab < tabId ? directionOfClickedTab::right : directionOfClickedTab::left;
  curruntTab = tabId;
  SettingsStore* s = Store(*this);
  // Stored whatever the origin, so a visit from the profile makes avatars the tab that the next
  // plain opening shows.
  if (s) s->SetInt(keys::LastOpenedCustomiseTab, tabId);
  for (int tab : {1, 2}) {
    GameObject* button = AllTabProperties[static_cast<std::size_t>(tab)].Get();
    if (!button) continue;
    const bool selected = tab == tabId;
    // The label's object name is built from the button's, giving "txt_themes" and "txt_avatar",
    // and must match what AddTab creates.
    tabname = "txt_" + button->name();
    if (GameObject* label = button->Find(tabname))
      if (Text* t = label->GetComponent<Text>()) {
        t->color = selected ? selectColor : deSelectColor;
        t->outline = selected;
        // Best fit still shrinks a long label; this only moves its upper limit, 26 for the chosen
        // tab and 21 for the other.
        t->bestFitMax = static_cast<int>(selected ? kLabelSizeSelected : kLabelSizeOther);
      }
    for (const char* part : {"BlueBox", "enableimg"})
      if (GameObject* o = button->Find(part)) o->SetActive(selected);
    if (GameObject* o = button->Find("Disable")) o->SetActive(!selected);
    if (selected) {
      // Choosing a tab counts as seeing it: the badge goes now, and OnEnable keeps it hidden in
      // later showings.
      if (s) s->SetInt(button->name() + "Seen", 1);
      if (GameObject* badge = button->Find("badge")) badge->SetActive(false);
    }
  }
}

// Slides one layout's panels by the window's width. With a width of 1000 and direction right, the
// new panel starts at 1000 and moves to 0 while the old one moves to -1000; left mirrors both. A
// null fromTab is allowed, a null toTab ends the call. The 0.2 s slide is shorter than the 0.7 s
// tap lock, so between taps it has ended before the next one starts; a time above the lock could
// let an old slide hide a panel chosen again.
void CustomizeShopPopup::animateTab(directionOfClickedTab d, GameObject* fromTab, GameObject* toTab) {
  if (!toTab) return;
  const float w = RectTransform::Ensure(gameObject())->rect().width;
  const float sign = d == directionOfClickedTab::right ? 1.0f : -1.0f;
  RectTransform* to = RectTransform::Ensure(toTab);
  // Moved off screen before it is activated, so it never appears at its old place.
  to->SetAnchoredPosition({sign * w, to->anchoredPosition().y});
  toTab->SetActive(true);
  TweenAnchorPosX(to, 0, timeForChangeTab);
  // When both are the same panel, the slide out would fight the slide in and then hide the tab
  // just chosen.
  if (!fromTab || fromTab == toTab) return;
  // The tween may outlive the panel, so its end holds a handle and tests it instead of keeping a
  // raw pointer.
  Handle<GameObject> from = fromTab;
  TweenAnchorPosX(RectTransform::Ensure(fromTab), -sign * w, timeForChangeTab).OnComplete([from] {
    if (GameObject* f = from.Get()) f->SetActive(false);
  });
}

void CustomizeShopPopup::OrientationDetector_OnOrientationChanged(ScreenOrientation o) {
  const bool portrait = o == ScreenOrientation::Portrait;
  const bool landscape = o == ScreenOrientation::LandscapeLeft;
  // Any other orientation value keeps the present layout; going on would switch both layouts off.
  if (!portrait && !landscape) return;
  if (GameObject* l = landscapeLayout.Get()) l->SetActive(landscape);
  if (GameObject* p = portraitLayout.Get()) p->SetActive(portrait);
}

void CustomizeShopPopup::OnBannerShowing(bool isShowing) {
  if (GameObject* p = portraitLayout.Get()) {
    RectTransform* r = RectTransform::Ensure(p);
    // Only the bottom edge moves, to 260 with a banner and 150 without; the left inset is written
    // back as it was.
    r->SetOffsetMin({r->offsetMin().x, isShowing ? kBannerInset : kNoBannerInset});
  }
}

// Gives the base window the portrait and landscape panel of a kind, in that order. Either may be
// null.
std::vector<GameObject*> CustomizeShopPopup::Panels(CustomiseKind kind) {
  const std::size_t i = kind == CustomiseKind::Theme ? 1 : 2;
  return {ContentObjects_Portrait[i].Get(), ContentObjects_Landscape[i].Get()};
}

// A window cloned from the template must point at its own objects. A new handle field has to be
// added here, or the clone would go on using the template's object.
void CustomizeShopPopup::RemapReferences(const CloneMap& map) {
  CustomiseWindow::RemapReferences(map);
  for (auto& h : AllTabProperties) map.Remap(h);
  for (auto& h : ContentObjects_Portrait) map.Remap(h);
  for (auto& h : ContentObjects_Landscape) map.Remap(h);
  for (Handle<GameObject>* h : {&themeItem, &avatarItem, &themeItem_LandScape, &avatarItem_LandScape, &portraitLayout,
                                &landscapeLayout, &coinText, &curruntTabTransform, &curruntTabTransform_landscape, &itemSelected})
    map.Remap(*h);
}

// ------------------------------------------------------------------ the template

namespace {

// A layout: five panels, each "Scroll View" / "Viewport"; panels 1 and 2 get the cell templates.
GameObject* Stretch(GameObject* parent, const std::string& name, Vec2 offMin, Vec2 offMax) {
  GameObject* o = AddStretchChild(parent, name);
  RectTransform* r = RectTransform::Ensure(o);
  r->SetOffsetMin(offMin);
  r->SetOffsetMax(offMax);
  return o;
}

// Fills one layout's five panel slots, whose indices are the tab numbers. Slots 0, 3 and 4 stay
// without cells and keep that numbering intact.
void AddLayout(CustomizeShopPopup* shop, GameObject* layout, bool portrait) {
  GameObject* holder = AddStretchChild(layout, "Panels");
  auto& panels = portrait ? shop->ContentObjects_Portrait : shop->ContentObjects_Landscape;
  const char* names[5] = {"panel_0", "ThemesPanel", "AvatarsPanel", "panel_3", "panel_4"};
  for (std::size_t i = 0; i < 5; ++i) {
    GameObject* panel = AddListPanel(holder, names[i]);
    // All panels start hidden; animateTab activates the one that is chosen.
    panel->SetActive(false);
    panels[i] = panel;
    GameObject* viewport = panel->Find("Scroll View/Viewport");
    if (i == 1) {
      (portrait ? shop->themeItem : shop->themeItem_LandScape) =
          AddThemeCellTemplate(viewport, "themeItem", portrait ? Vec2{250, 300} : Vec2{220, 270});
    } else if (i == 2) {
      (portrait ? shop->avatarItem : shop->avatarItem_LandScape) =
          AddAvatarCellTemplate(viewport, "avatarItem", portrait ? Vec2{160, 200} : Vec2{150, 190});
    }
  }
}

// The name serves as object name, as part of the label's name and as the stem of the "Seen"
// setting. The child names are looked up by setCurruntTab, so the two must agree.
GameObject* AddTab(CustomizeShopPopup* shop, GameObject* parent, const std::string& name, const char* labelId, Vec2 at,
                   void (CustomizeShopPopup::*tap)()) {
  GameObject* tab = AddBox(parent, name, {220, 70}, at);
  AddImage(tab, Color{0.35f, 0.4f, 0.55f, 1});
  GameObject* disable = AddBox(tab, "Disable", {220, 70});
  AddImage(disable, Color{0.18f, 0.22f, 0.33f, 1});
  GameObject* blue = AddBox(tab, "BlueBox", {220, 70});
  AddImage(blue, Color{0.2f, 0.45f, 0.85f, 1});
  GameObject* enable = AddBox(tab, "enableimg", {220, 8}, {0, -31});
  AddImage(enable, popup::kGold);
  // The template wears the unselected look until setCurruntTab picks a tab.
  blue->SetActive(false);
  enable->SetActive(false);
  Text* label = AddTextById(tab, "txt_" + name, labelId, {200, 50}, {0, 0}, static_cast<int>(kLabelSizeOther));
  label->bestFit = true;
  label->bestFitMin = 12;
  label->bestFitMax = static_cast<int>(kLabelSizeOther);
  label->outlineColor = Color{0, 0, 0, 0.6f};
  label->outlineDistance = {2, -2};
  GameObject* badge = AddBox(tab, "badge", {22, 22}, {100, 28});
  AddImage(badge, popup::kStop);
  // A null handler leaves the tab without a Button, so it can't be tapped.
  if (tap) {
    Button* b = tab->AddComponent<Button>();
    b->BindTemplate(shop, tap);
  }
  return tab;
}

std::unique_ptr<GameObject> BuildCustomizeShop(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  // Added before the parts, because the buttons are bound to it and it receives the handles.
  auto* shop = root->AddComponent<CustomizeShopPopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  AddImage(Stretch(safe, "Background", {10, 10}, {-10, -10}), popup::kPanel);
  // The header: title, balance with the add-coins button, close, the tabs.
  GameObject* header = safe->CreateChild("Header");
  RectTransform* hr = RectTransform::Ensure(header);
  hr->SetAnchors({0, 1}, {1, 1});
  hr->SetPivot({0.5f, 1});
  hr->SetSizeDelta({0, 250});
  hr->SetAnchoredPosition({0, -10});
  AddTextById(header, "txt_title", "txtCustomizeShop", {400, 60}, {0, 75}, 42, popup::kGold);
  Button* close = AddButton(header, "btnClose", "txt_close", {130, 56}, {0, 75}, popup::kStop);
  close->BindTemplate(shop, &CustomizeShopPopup::onCloseBtnPressed);
  RectTransform* cr = RectTransform::Ensure(close->gameObject());
  // Anchored to the header's right edge, so the button stays there at any screen width.
  cr->SetAnchors({1, 0.5f}, {1, 0.5f});
  cr->SetAnchoredPosition({-85, 75});
  GameObject* coins = AddBox(header, "CoinBar", {200, 50}, {0, 10});
  AddImage(coins, Color{0.1f, 0.12f, 0.2f, 1});
  shop->coinText = AddValueText(coins, "txt_coins", "txt_coinPrice", {130, 44}, {-25, 0}, 28, popup::kGold)->gameObject();
  AddButton(coins, "btnAddCoins", "txt_plus", {46, 46}, {75, 0}, popup::kGo)
      ->BindTemplate(shop, &CustomizeShopPopup::onAddCoinsBtnPressed);
  GameObject* tabs = AddBox(header, "Tabs", {480, 80}, {0, -70});
  // These two stay hidden and only hold places 0 and 3, so that an index into AllTabProperties
  // equals the tab number.
  GameObject* unused0 = AddTab(shop, tabs, "fonts", "txt_themes", {-360, 0}, nullptr);
  GameObject* unused3 = AddTab(shop, tabs, "tiles", "txt_themes", {360, 0}, nullptr);
  unused0->SetActive(false);
  unused3->SetActive(false);
  shop->AllTabProperties = {unused0, AddTab(shop, tabs, "themes", "txt_themes", {-120, 0}, &CustomizeShopPopup::onThemeBtnPressed),
                            AddTab(shop, tabs, "avatar", "txt_avatars", {120, 0}, &CustomizeShopPopup::onAvatarBtnPressed), unused3};
  // The two layouts under the header; the portrait one's bottom inset follows the banner.
  GameObject* portrait = Stretch(safe, "Portrait", {25, kNoBannerInset}, {-25, -270});
  GameObject* landscape = Stretch(safe, "Landscape", {40, 30}, {-40, -270});
  landscape->SetActive(false);
  shop->portraitLayout = portrait;
  shop->landscapeLayout = landscape;
  AddLayout(shop, portrait, true);
  AddLayout(shop, landscape, false);
  return root;
}

}  // namespace

// Openers ask the window stack for the shop by this same name, so a rename has to reach both
// places.
void RegisterCustomiseWindowTemplates() {
  WindowTemplates::Register("CustomizeShopPopup", BuildCustomizeShop);
  RegisterPurchaseSuccessfulTemplate();
  RegisterCustomizeGameplayTemplate();
  RegisterEditProfileTemplate();
  RegisterOwnPuzzleCropTemplate();
  RegisterCategoryWindowTemplates();
  // The profile's equipped look is the shared one, so every window draws its pictures from one texture.
  UserProfile::themeLookLoader = ThemeLook;
}

}  // namespace pel
