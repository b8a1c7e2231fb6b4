// The level map, the window "EpisodeScreen": a scrolling grid of one button per level of the mode in
// play (Classic, Expert or Master), named by its number. Levels below the mode's frontier carry a tick,
// the frontier is highlighted, the levels above it are locked, and levels with a hard variant in the
// mode's bundle carry a hard tag. The first batch (up to about 21 past the frontier) is built before the
// loading overlay goes, the rest four a frame. A tap on an open button plays that level in "Gameplay";
// the map is destroyed whenever it is left, so each visit builds a fresh map from the current frontier.
// Pictures of the levels: thumbnails.h. Its companions: EpisodeVisibleCheck on every button (the button's tap and its "came into view"
// notice), ScrollManager on the scroll view (the drag-begin notice).
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/color.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "state/core/game_modes.h"

namespace pel {

enum class ScreenOrientation;

class EpisodeScreen final : public ComponentT<EpisodeScreen> {
 public:
  // The live map window, or null (none open, or the one open is being destroyed).
  static EpisodeScreen* Instance();

  // Working state.
  int LastUnlockLevel = 1;
  int TotalLevels = 5;
  std::string LevelFolderName = "Levels";
  std::string IconFolderName = "LevelsIcon";
  GameModes mode = GameModes::ClassicMode;
  bool isScrollTouch = false;   // a drag on the map has begun since the window was made
  bool isScrollEnable = false;  // the map moved under the finger within the last 0.5 s
  float lastUnlockedLevelPos = 0.0f;
  bool firstBatchShown = false;  // the overlay went: the first batch is built and the map scrolled
  bool allBuilt = false;         // every button exists
  bool hardTagsDone = false;

  // Template parts.
  Handle<RectTransform> container;
  Handle<GameObject> category_template;
  Handle<GameObject> CommingSoon;
  Handle<ScrollRect> episodeScroll;
  Handle<GameObject> ModeNameText;
  Handle<GameObject> ModeDisText;
  // The per-mode looks, indexed by MapModeSetup::spriteIndex (Master 0, Expert 1, Classic 2) or by the
  // background indices of map_rules.h.
  std::vector<Color> mainBGImg, bgPattiImg, backbuttonImg, CustomizeBgImg, lockImg, frameImg, MorelevelImg;
  std::vector<Color> templateBgImg;   // six entries
  std::vector<Color> CurrLevelBgImg;  // three entries

  void LoadLevelTemplate(int levelNo, bool isNewCreate);
  void setCurrLevelPos();
  void HandleOnOrientationChanged(ScreenOrientation orientation);
  void OnBannerShowing(bool isShowing);
  void ListenerMethod(Vec2 position);
  void ScrollMaange();
  // The button of a level (null when not built).
  GameObject* ButtonOf(int levelNo) const;
  // A picture request from a button that came into view (thumbnails.h decides).
  void LoadlevelNo(int levelNo);

  void OnCategoryButtonPressed(GameObject* button);
  void OnCustomizeShopButtonPressed();
  void OnAddCoinButtonPressed();
  void OnBackButtonPressed();
  void SpotAdsDisplay() {}

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  Routine Start1();
  Routine HardTagManage();
  Routine PlayLevel(int levelNo);
  bool AcceptTap();
  void MoveComingSoonLast();
  void ApplyModeLooks();
  bool shown_ = false;
  SubscriptionId orientationSub_ = 0;
  SubscriptionId bannerSub_ = 0;
};

// On every level button: its tap goes to the map with the button itself, and its first appearance on
// screen asks the map for the level's picture (once: isVisibleCall).
class EpisodeVisibleCheck final : public ComponentT<EpisodeVisibleCheck> {
 public:
  bool isVisibleCall = false;
  void OnTap();
  void OnCameIntoView();
};

// On the scroll view: the start of a drag marks the map as touched.
class ScrollManager final : public ComponentT<ScrollManager>, public BeginDragHandler {
 public:
  void OnBeginDrag(PointerEventData& e) override;
};

// Registers the template "EpisodeScreen".
void RegisterEpisodeScreenTemplate();

}  // namespace pel
