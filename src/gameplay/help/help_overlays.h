// The small components of the in-level help overlays: HelpObj and HelpComboPower let the player dismiss
// the lesson overlays "HelpObj" and "HelpComboPower" (their tap button is enabled 1 s after the overlay
// shows, when HelpRemoveOnTap is set; skip and close end the lesson after the usual lock, sound and short
// delay), and HelpBGAnim fades a dark backdrop of the level window in and, after its time, out again.
// Not responsible for what a lesson shows (gameplay/tutorial).
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace pel {

class Button;
class Canvas;
class GameObject;
class Image;
class SettingsStore;
struct CustomiseCatalogue;

// What the two overlays share: the tap button and its enabling 1 s after the overlay shows.
class HelpOverlayBase : public Component {
 public:
  static constexpr double kTapButtonDelay = 1.0;
  bool HelpRemoveOnTap = false;
  Handle<Button> helpRemove;  // disabled until kTapButtonDelay after the overlay shows
  void OnEnable() override;
  void RemapReferences(const CloneMap& map) override;
};

class HelpObj : public ComponentT<HelpObj, HelpOverlayBase> {
 public:
  // The tap button: tap sound, then the lesson ends.
  void onRemoveHelp();
  // The skip button: gated, locks input 0.75 s, tap sound, then OnSkipButton after the short delay.
  void OnSkipButtonPressed();
  void OnSkipButton();
};

class HelpComboPower : public ComponentT<HelpComboPower, HelpOverlayBase> {
 public:
  // The tap button: the lesson ends (no sound).
  void onRemoveHelp();
  // The close button: gated, locks input 0.7 s, close sound, then the lesson ends after the short delay.
  void OnCloseButtonPressed();
};

// The catalogue index of the equipped theme: the first entry whose id is among `enabledThemes` and whose
// settings text "statusTheme<id>" is "1"; -1 when none is.
int EquippedThemeIndex(const CustomiseCatalogue& catalogue, const std::vector<std::string>& enabledThemes,
                       const SettingsStore* settings);

class HelpBGAnim : public ComponentT<HelpBGAnim> {
 public:
  static constexpr double kFadeIn = 0.5, kFadeOut = 0.3;
  Handle<Image> bgImage;
  Handle<Canvas> bgCanvas;
  int id = -1;  // index of the equipped theme in the catalogue
  // The alpha the backdrop fades in to (0.92 for themes 4 and 9, else 0.85) and how long after it was
  // shown it starts fading out (3 s after a completed level, 2.3 s during a combo, else 1.2 s).
  static float TargetAlpha(int themeIndex);
  static double HideAfter(bool levelCompleted, bool comboRunning);

  void OnEnable() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void FadeOut();
};

}  // namespace pel
