// The level map window (episode_screen.h).
#include "map/episode_screen.h"

#include <algorithm>
#include <string>

#include <pugixml.hpp>

#include "kit/popups/customise_tabs.h"
#include "state/levels/level_finder.h"
#include "map/map_rules.h"
#include "map/thumbnails.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/clipper.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/layout_group.h"
#include "kit/popups/notice_popups.h"
#include "kit/popups/popup_parts.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "kit/services/banner_ad_listener.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/levels/assetbundle_manager.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

constexpr const char* kTag = "EpisodeScreen";
constexpr float kTapLock = 0.7f;
// More buttons than any mode ships is a value from outside gone wrong: the map stops there.
constexpr int kMaxMapLevels = 100000;

// The one record of the open map: OnEnable sets it, OnDestroy clears it and Instance reads it.
// Being a handle, it gives null for a map that is gone.
Handle<EpisodeScreen>& LiveMap() {
  static Handle<EpisodeScreen> map;
  return map;
}

bool IsLandscape(ScreenOrientation o) {
  return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

ScreenOrientation CurrentOrientation() {
  OrientationDetector* d = OrientationDetector::Instance();
  return d ? d->currentOrientation : ScreenOrientation::Portrait;
}

// A missing object, a missing image or an index outside the list leaves the colour as the template
// had it, so callers pass lookups and indices unchecked.
void SetImageColor(GameObject* o, const std::vector<Color>& list, int index) {
  Image* img = o ? o->GetComponent<Image>() : nullptr;
  if (img == nullptr || index < 0 || index >= static_cast<int>(list.size())) return;
  img->color = list[static_cast<std::size_t>(index)];
}

Color FromRgba(Rgba c) { return Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

}  // namespace

EpisodeScreen* EpisodeScreen::Instance() { return LiveMap().Get(); }

void EpisodeScreen::OnEnable() {
  // Only a freshly built copy shows the map; the template and a copy switched off and on do not again.
  if (shown_ || gameObject()->name() != "EpisodeScreen(Clone)") return;
  shown_ = true;
  LiveMap() = Handle<EpisodeScreen>(this);
  if (auto* pictures = gameObject()->GetComponent<LevelThumbnails>()) {
    pictures->LoadLevelNoList.Clear();
    pictures->isLoadHexaPuzzleCalled = false;
  }
  UserProfile* profile = UserProfile::Instance();
  // Puts the loading overlay up. Start1 takes it down once the first batch stands and the map is
  // scrolled, so an early exit added between the two would leave it covering the screen.
  if (profile) profile->OnGameplayLoadingScreen(true);
  bannerSub_ = BannerAdListener::OnAdBannerShowing.Subscribe(this, [this](bool on) { OnBannerShowing(on); });
  orientationSub_ = OrientationDetector::OnOrientationChanged.Subscribe(
      this, [this](ScreenOrientation o) { HandleOnOrientationChanged(o); });
  HandleOnOrientationChanged(CurrentOrientation());
  mode = profile ? profile->GetGameMode() : GameModes::ClassicMode;
  // A mode without a map of its own is shown as Classic. This must come before the frontier is
  // read and the looks are applied, as both depend on mode.
  if (mode != GameModes::ExpertMode && mode != GameModes::MasterMode) mode = GameModes::ClassicMode;
  // The frontier is at least 1, so level 1 is open even when the profile stores 0 or there is no
  // profile.
  LastUnlockLevel = std::max(1, profile ? profile->GetLastUnlockLevel(mode) : 1);
  ApplyModeLooks();
  // The build starts from the first frame of the opened window (the opening may switch the copy off and
  // on, which would stop a routine started now).
  Invoke("Start1", 0.0, [this] { StartRoutine("Start1", Start1()); });
}

void EpisodeScreen::OnDisable() {
  if (orientationSub_ != 0) OrientationDetector::OnOrientationChanged.Unsubscribe(orientationSub_);
  if (bannerSub_ != 0) BannerAdListener::OnAdBannerShowing.Unsubscribe(bannerSub_);
  orientationSub_ = bannerSub_ = 0;
}

void EpisodeScreen::OnDestroy() {
  // Only the registered map clears the record. The template, or an older copy destroyed after a
  // new map has opened, must not wipe out the new one.
  if (LiveMap().Get() == this) LiveMap() = Handle<EpisodeScreen>();
}

void EpisodeScreen::RemapReferences(const CloneMap& map) {
  map.Remap(container);
  map.Remap(category_template);
  map.Remap(CommingSoon);
  map.Remap(episodeScroll);
  map.Remap(ModeNameText);
  map.Remap(ModeDisText);
}

void EpisodeScreen::ApplyModeLooks() {
  const MapModeSetup setup = MapSetupFor(mode);
  GameObject* root = gameObject();
  if (GameObject* title = ModeNameText.Get()) {
    ShowTextById(title, setup.titleId);
    if (RectTransform* rt = RectTransform::Of(title)) rt->SetAnchoredPosition({0, -10});
  }
  if (GameObject* desc = ModeDisText.Get()) desc->SetActive(false);
  const int i = setup.spriteIndex;
  SetImageColor(root->Find("mainBGImage"), mainBGImg, i);
  SetImageColor(root->Find("SafeArea/bgPattiImage"), bgPattiImg, i);
  SetImageColor(root->Find("SafeArea/Topbar/backbuttonImage"), backbuttonImg, i);
  SetImageColor(root->Find("SafeArea/Topbar/CustomizeBgImage"), CustomizeBgImg, i);
  SetImageColor(root->Find("SafeArea/Topbar/MorelevelImage"), MorelevelImg, i);
  // These colours go on the template and not on the buttons. OnEnable calls this before Start1
  // makes any copy, so every button inherits them; a later call would not recolour buttons already
  // built.
  if (GameObject* t = category_template.Get()) {
    SetImageColor(t, templateBgImg, TemplateBackgroundIndex(mode));
    SetImageColor(t->Find("img_lock"), lockImg, i);
    SetImageColor(t->Find("img_frame"), frameImg, i);
  }
  if (GameObject* soon = CommingSoon.Get()) SetImageColor(soon->Find("img_black"), templateBgImg, ComingSoonBackgroundIndex(mode));
}

// Builds the map in stages so the window appears early: the first batch under the overlay, then
// the scroll to the frontier, then the remaining buttons a few per frame, and the hard tags last.
Routine EpisodeScreen::Start1() {
  co_await WaitSeconds{0.3};
  co_await WaitEndOfFrame{};
  if (UIAudioController* audio = UIAudioController::Instance()) audio->EnableBGSoundForMainMenu();
  Invoke("SpotAdsDisplay", 0.6, [this] { SpotAdsDisplay(); });
  UserProfile* profile = UserProfile::Instance();
  const int total = profile ? profile->GetTotalLevelsInMode(mode) : 5;
  // A total of -3 becomes 0 and builds no button; 250000 becomes 100000. Without a profile the
  // total is 5.
  TotalLevels = std::clamp(total, 0, kMaxMapLevels);
  if (TotalLevels != total) LogWarning(kTag, "a mode total of " + std::to_string(total) + " levels is out of range; showing " + std::to_string(TotalLevels));
  const MapModeSetup setup = MapSetupFor(mode);
  LevelFolderName = setup.levelFolder;
  IconFolderName = setup.iconFolder;

  // E is the first level not in the batch. With E = 30 this loop builds 1 to 29 and the later one
  // starts at 30, so no level is built twice or left out.
  const int E = FirstBatchEnd(LastUnlockLevel, TotalLevels);
  for (int n = 1; n < E; ++n) LoadLevelTemplate(n, true);
  MoveComingSoonLast();
  co_await WaitEndOfFrame{};

  // Scrolling is off while the grid is placed and for half a second after, so a drag cannot pull
  // the map away from the frontier.
  if (ScrollRect* s = episodeScroll.Get()) s->SetEnabled(false);
  setCurrLevelPos();
  if (profile) profile->OnGameplayLoadingScreen(false);
  firstBatchShown = true;
  co_await WaitSeconds{0.5};
  if (ScrollRect* s = episodeScroll.Get()) s->SetEnabled(true);

  for (int n = std::max(E, 1); n <= TotalLevels; ++n) {
    LoadLevelTemplate(n, true);
    // The pause falls on multiples of four, so the first group can be shorter: from 30 it is 30 to
    // 32, then 33 to 36. New buttons land behind the coming-soon tile, so the tile is moved to the
    // end again after each group.
    if (n % 4 == 0) {
      co_await WaitEndOfFrame{};
      MoveComingSoonLast();
    }
  }
  co_await WaitEndOfFrame{};
  allBuilt = true;
  // Started only now because it finds the buttons by name and passes over any level whose button
  // does not exist.
  StartRoutine("HardTagManage", HardTagManage());
  MoveComingSoonLast();
}

void EpisodeScreen::LoadLevelTemplate(int levelNo, bool isNewCreate) {
  (void)isNewCreate;
  GameObject* tmpl = category_template.Get();
  RectTransform* grid = container.Get();
  if (tmpl == nullptr || grid == nullptr || engine() == nullptr) return;
  GameObject* b = engine()->Instantiate(*tmpl, grid->gameObject());
  // The bare number is the button's key: ButtonOf searches for it, and taps and picture requests
  // turn it back into a level. Changing its form breaks all three.
  b->SetName(std::to_string(levelNo));
  b->SetActive(true);
  // With F = 12, level 11 is unlocked with a tick, 12 is unlocked and highlighted without one, and
  // 13 keeps the lock it was copied with.
  const int F = LastUnlockLevel;
  GameObject* title = b->Find("txt_title");
  ShowTextById(title, "txt_LevelLower", std::to_string(levelNo));
  if (Text* t = title ? title->GetComponent<Text>() : nullptr) {
    // When TitleColor gives no value, the title keeps the template's colour.
    if (auto c = TitleColor(mode, levelNo == F)) t->color = FromRgba(*c);
  }
  if (levelNo == F) SetImageColor(b, CurrLevelBgImg, FrontierBackgroundIndex(mode));
  if (levelNo <= F) {
    if (GameObject* lock = b->Find("img_lock")) lock->SetActive(false);
    if (GameObject* tick = b->Find("img_Right")) tick->SetActive(levelNo < F);
  }
}

GameObject* EpisodeScreen::ButtonOf(int levelNo) const {
  RectTransform* grid = container.Get();
  return grid ? grid->gameObject()->Find(std::to_string(levelNo)) : nullptr;
}

void EpisodeScreen::LoadlevelNo(int levelNo) {
  if (auto* pictures = gameObject()->GetComponent<LevelThumbnails>()) pictures->LoadlevelNo(levelNo);
}

void EpisodeScreen::MoveComingSoonLast() {
  if (GameObject* soon = CommingSoon.Get()) soon->SetAsLastSibling();
}

Routine EpisodeScreen::HardTagManage() {
  AssetbundleManager& bundles = ShippedLevelBundles();
  bundles.LoadCurrentLevelAssteBundle(LevelFolderName);
  co_await WaitNextFrame{};
  RectTransform* grid = container.Get();
  if (grid == nullptr) co_return;
  // The buttons in level order: the grid holds them as its children by name, the tile last.
  for (int n = 1; n <= TotalLevels; ++n) {
    GameObject* b = ButtonOf(n);
    GameObject* tag = b ? b->Find("img_Hard") : nullptr;
    // A tag already on means the title has its spaces, so the level is skipped and not padded a
    // second time.
    if (b == nullptr || tag == nullptr || tag->activeSelf()) continue;
    // The hard variant of level 7 is looked up as the mode's level folder followed by "/7_h". No
    // such entry means no tag and no warning.
    if (auto text = bundles.LoadXmlForCurrentLevel(LevelFolderName + "/" + std::to_string(n) + "_h")) {
      pugi::xml_document doc;
      // The document is parsed only to learn whether it is readable, and is then dropped. Text
      // that fails to parse leaves the level untagged.
      if (doc.load_buffer(text->data(), text->size())) {
        tag->SetActive(true);
        if (Text* t = b->Find("txt_title") ? b->Find("txt_title")->GetComponent<Text>() : nullptr) {
          t->SetText(std::string(static_cast<std::size_t>(HardTagSpaces(n)), ' ') + t->text);
        }
      } else {
        LogWarning(kTag, "the hard variant of level " + std::to_string(n) + " does not parse; no tag");
      }
    }
    if (n % 5 == 0) co_await WaitEndOfFrame{};
  }
  hardTagsDone = true;
}

// Scrolls the grid so the frontier button is in view. It relies on the positions the layout has
// given the buttons, so it has to run after they are laid out.
void EpisodeScreen::setCurrLevelPos() {
  const int F = LastUnlockLevel;
  GameObject* b = ButtonOf(F);
  // The frontier can lie one past the last level: with 100 levels and F = 101, button 100 is used.
  // If neither exists, the map stays where it is.
  if (b == nullptr) b = ButtonOf(F - 1);
  RectTransform* grid = container.Get();
  if (b == nullptr || grid == nullptr) return;
  const float y = RectTransform::Of(b)->anchoredPosition().y;
  // The first nine levels need no scrolling, since they are at the start of the map.
  if (F < 10) return;
  lastUnlockedLevelPos = y;
  const auto target = FrontierScrollY(F, y, IsLandscape(CurrentOrientation()), grid->localScale().x);
  if (target) grid->SetAnchoredPosition({grid->anchoredPosition().x, *target});
}

void EpisodeScreen::HandleOnOrientationChanged(ScreenOrientation orientation) {
  RectTransform* grid = container.Get();
  if (grid == nullptr) return;
  GameObject* g = grid->gameObject();
  g->SetActive(false);
  if (auto* layout = g->GetComponent<GridLayoutGroup>()) {
    const bool landscape = IsLandscape(orientation);
    OrientationDetector* d = OrientationDetector::Instance();
    layout->constraintCount = MapColumns(landscape, d != nullptr && d->isExtraTallResolutionDetected);
    layout->spacing = landscape ? Vec2{10, 0} : Vec2{0, 0};
  }
  // The scroll waits 0.1 s so the buttons have moved to the new columns before their positions are
  // read. On the call from OnEnable no button exists yet, so this one finds nothing, and Start1
  // scrolls later.
  Invoke("setCurrLevelPos", 0.1, [this] { setCurrLevelPos(); });
  g->SetActive(true);
}

void EpisodeScreen::OnBannerShowing(bool isShowing) {
  RectTransform* grid = container.Get();
  GameObject* area = grid ? grid->gameObject()->parent() : nullptr;
  if (RectTransform* rt = RectTransform::Of(area)) {
    // Lifts the lower edge of the scroll area from 10 to 120 to make room for the banner, and
    // lowers it again when the banner goes. The left edge is kept.
    rt->SetOffsetMin({rt->offsetMin().x, isShowing ? 120.0f : 10.0f});
  }
}

void EpisodeScreen::ListenerMethod(Vec2 position) {
  (void)position;
  // Movement before the first drag, such as the map's own scroll to the frontier, does not count
  // as the player's.
  if (!isScrollTouch) return;
  isScrollEnable = true;
  // Every move restarts the 0.5 s wait, so isScrollEnable falls only after the map has been still
  // for that long.
  CancelInvoke("ScrollMaange");
  Invoke("ScrollMaange", 0.5, [this] { ScrollMaange(); });
}

void EpisodeScreen::ScrollMaange() { isScrollEnable = false; }

// Shared gate of the map's buttons. An accepted tap locks input for 0.7 s, so a double tap or a
// quick tap on another button is refused, without a sound.
bool EpisodeScreen::AcceptTap() {
  if (!InputController::canInput()) return false;
  InputController::DisableInputForDelay(kTapLock);
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnButtonTap();
  return true;
}

void EpisodeScreen::OnCategoryButtonPressed(GameObject* button) {
  if (button == nullptr || !AcceptTap()) return;
  GameObject* lock = button->Find("img_lock");
  // Checked after AcceptTap, so a tap on a locked level still sounds and locks input, but starts
  // nothing.
  if (lock != nullptr && lock->activeSelf()) return;
  const auto level = LevelOfButtonName(button->name());
  if (!level) return;
  // A start still waiting in PlayLevel is dropped, so only the last level tapped opens.
  StopRoutine("PlayLevel");
  StartRoutine("PlayLevel", PlayLevel(*level));
}

Routine EpisodeScreen::PlayLevel(int levelNo) {
  UserProfile* profile = UserProfile::Instance();
  if (profile) co_await profile->CheckingForNativeRewardPopup();
  co_await WaitSeconds{Constants::MethodInvokeDelay()};
  UserProfile::SetCurrentLevel(levelNo);
  if (profile) {
    // The stored frontier only moves up: replaying level 3 with a frontier of 12 leaves it at 12.
    if (mode == GameModes::ClassicMode && profile->ClassicLastUnlockLevel() < levelNo) profile->SetClassicLastUnlockLevel(levelNo);
    if (mode == GameModes::MasterMode && profile->MasterLastUnlockLevel() < levelNo) profile->SetMasterLastUnlockLevel(levelNo);
    profile->SetGameType(GameType::NormalMode);
  }
  StackManager* stack = StackManager::Instance();
  if (stack == nullptr) co_return;
  GameObject* self = gameObject();
  Engine* e = engine();
  if (stack->PeekScreen() == self) stack->PopScreeen();
  // From here on only the local stack is used. The routine belongs to the destroyed map, which is
  // freed at the end of this frame, so no wait may be added after this line.
  if (e != nullptr) e->Destroy(self);  // gone at once: detached now, freed at the frame's end
  stack->SpawnUIScreen("Gameplay", false, true);
}

void EpisodeScreen::OnCustomizeShopButtonPressed() {
  if (!AcceptTap()) return;
  Invoke("OnCustomizeShopButton", Constants::MethodInvokeDelay(), [] {
    if (GameObject* w = StackManager::Instance()->SpawnUIScreen("CustomizeShopPopup", false, 0, true, false))
      CustomiseTabs::Choose(*w, Origin::none);
  });
}

void EpisodeScreen::OnAddCoinButtonPressed() {
  if (!AcceptTap()) return;
  Invoke("OnAddCoinButton", Constants::MethodInvokeDelay(),
         [] { StackManager::Instance()->SpawnUIScreen("CoinShopPopup", false, true); });
}

void EpisodeScreen::OnBackButtonPressed() {
  if (!AcceptTap()) return;
  Invoke("OnBackButton", Constants::MethodInvokeDelay(), [] { StackManager::Instance()->OnBackButtonPressed(true); });
}

void EpisodeVisibleCheck::OnTap() {
  if (EpisodeScreen* map = EpisodeScreen::Instance()) map->OnCategoryButtonPressed(gameObject());
}

void EpisodeVisibleCheck::OnCameIntoView() {
  if (isVisibleCall) return;
  // Set before the lookups, so the button asks at most once, even if no map is open or its name
  // holds no level number at that moment.
  isVisibleCall = true;
  const auto level = LevelOfButtonName(gameObject()->name());
  EpisodeScreen* map = EpisodeScreen::Instance();
  if (level && map) map->LoadlevelNo(*level);
}

void ScrollManager::OnBeginDrag(PointerEventData& e) {
  (void)e;
  // Opens the gate in ListenerMethod, which ignores map movement until this is set.
  if (EpisodeScreen* map = EpisodeScreen::Instance()) map->isScrollTouch = true;
}

}  // namespace pel
