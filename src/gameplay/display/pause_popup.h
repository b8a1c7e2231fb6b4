// The pause popup of the level window: holds the level clock while open, the sound and music switches,
// resume (close and play), home (leaves the level for the menu) and the theme shop (hidden in a match,
// where the panel is lower).
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/color.h"

namespace pel {

class GameObject;

class PausePopup : public ComponentT<PausePopup> {
 public:
  static constexpr float kMatchPanelHeight = 400;
  static constexpr float kSwitchSeconds = 0.15f;
  Handle<GameObject> tSound, tMusic, SpotShop, mainContent;
  Color onBadge{0.3f, 0.8f, 0.45f, 1}, offBadge{0.62f, 0.64f, 0.7f, 1};  // knob colours

  void OnEnable() override;   // holds the clock; sets the switches to the sound and music states
  void OnDisable() override;  // lets the clock count again
  void RemapReferences(const CloneMap& map) override;

  void OnSoundBtnPressed();  // the switch moves now; sound flips 0.5 s later
  void OnMusicBtnPressed();  // the switch moves and music flips now
  void OnCloseButtonPressed();
  void OnPlayButtonPressed();
  void OnEpisodeButtonPressed();  // home
  void OnSpotShopButtonPressed();
  void OnCloseButton();
  void OnPlayButton();
  void OnEpisodeButton();
  void OnSpotShopButton();
  void SoundManage();

  // Draws a switch: the knob "btnOn/btnOn_sliced" at x 30 (on) or -30 (off) in its colour, and the lit
  // track "btnOn/btnEnable_sliced" faded to 1 or 0, over `seconds` (linear; 0 at once).
  void DrawSwitch(GameObject* toggle, bool on, float seconds);

 private:
  bool GatedTap(bool closeSound, float lock = 0.7f);
  bool holding_ = false;
};

void RegisterPausePopupTemplate();

}  // namespace pel
