// The in-level help overlays' components (help_overlays.h).
#include "gameplay/help/help_overlays.h"

#include <algorithm>

#include "gameplay/window/gameplay.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/tween/tween.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "state/core/constants.h"
#include "state/profile/customise_theme.h"
#include "state/profile/user_profile.h"
#include "state/profile/user_profile_data.h"

namespace pel {
namespace {

void EndLesson() {
  if (Gameplay* g = Gameplay::Instance()) g->DestroyHintShuffleDeleteShareHelp();
}

void TapSound() {
  if (UIAudioController* a = UIAudioController::Instance()) a->OnButtonTap();
}

}  // namespace

// ---------------------------------------------------------------- lesson overlays

void HelpOverlayBase::OnEnable() {
  // Showing the overlay again restarts the full delay; a call left from an earlier showing would
  // bring the button up too soon.
  CancelInvoke("EnableTapButton");
  if (Button* b = helpRemove.Get()) b->gameObject()->SetActive(false);
  Invoke("EnableTapButton", kTapButtonDelay, [this] {
    // Read when the delay ends, so the flag may still be set after the overlay was enabled.
    if (!HelpRemoveOnTap) return;
    if (Button* b = helpRemove.Get()) b->gameObject()->SetActive(true);
  });
}

void HelpOverlayBase::RemapReferences(const CloneMap& map) { map.Remap(helpRemove); }

void HelpObj::onRemoveHelp() {
  if (!Gameplay::Instance()) return;
  TapSound();
  EndLesson();
}

void HelpObj::OnSkipButtonPressed() {
  if (!Gameplay::Instance() || !InputController::canInput()) return;
  // The lock is taken before the delayed call is queued, so a second press is refused by canInput
  // while the first one waits.
  InputController::DisableInputForDelay(0.75f);
  TapSound();
  Invoke("OnSkipButton", Constants::MethodInvokeDelay(), [this] { OnSkipButton(); });
}

void HelpObj::OnSkipButton() { EndLesson(); }

void HelpComboPower::onRemoveHelp() { EndLesson(); }

void HelpComboPower::OnCloseButtonPressed() {
  if (!Gameplay::Instance() || !InputController::canInput()) return;
  InputController::DisableInputForDelay(0.7f);
  if (UIAudioController* a = UIAudioController::Instance()) a->PlayButtonCloseSound();
  Invoke("OnCloseButton", Constants::MethodInvokeDelay(), [] { EndLesson(); });
}

// ---------------------------------------------------------------- dark backdrop

int EquippedThemeIndex(const CustomiseCatalogue& catalogue, const std::vector<std::string>& enabledThemes,
                       const SettingsStore* settings) {
  // Catalogue order decides when several themes qualify. The result is a position in
  // ThemeDataList, not the theme's Id, and TargetAlpha compares that position.
  for (std::size_t i = 0; i < catalogue.ThemeDataList.size(); ++i) {
    const std::string idText = std::to_string(catalogue.ThemeDataList[i].Id);
    if (std::find(enabledThemes.begin(), enabledThemes.end(), idText) == enabledThemes.end()) continue;
    if (settings && settings->GetString("statusTheme" + idText, "") == "1") return static_cast<int>(i);
  }
  return -1;
}

float HelpBGAnim::TargetAlpha(int themeIndex) { return (themeIndex == 9 || themeIndex == 4) ? 0.92f : 0.85f; }

double HelpBGAnim::HideAfter(bool levelCompleted, bool comboRunning) {
  // A completed level is tested first, so it gives 3 s even while a combo is marked as running.
  if (levelCompleted) return 3.0;
  if (comboRunning) return 2.3;
  return 1.2;
}

void HelpBGAnim::OnEnable() {
  // Reset first, so that without a profile or its data the backdrop uses -1 and fades in to 0.85
  // instead of keeping an index from an earlier showing.
  id = -1;
  if (UserProfile* profile = UserProfile::Instance())
    if (UserProfileData* data = profile->userProfileData())
      id = EquippedThemeIndex(profile->customiseData, data->_EnableTheme, engine()->settingsStore());
  if (Canvas* c = bgCanvas.Get()) c->overrideSorting = true;
  Image* image = bgImage.Get();
  if (image) {
    // A fade still running from an earlier showing would go on changing the alpha that is set to 0
    // here.
    KillTweens(image);
    Color c = image->color;
    c.a = 0;
    image->color = c;
    TweenFade(image, TargetAlpha(id), kFadeIn);
  }
  const Gameplay* g = Gameplay::Instance();
  // The hiding time counts from the latest showing and includes the fade in: of 1.2 s, 0.5 s goes
  // to the fade and about 0.7 s is left at full strength.
  CancelInvoke("FadeOut");
  Invoke("FadeOut", HideAfter(g && g->levelCompleted, g && g->CallVideoPowerUse), [this] { FadeOut(); });
}

void HelpBGAnim::FadeOut() {
  Image* image = bgImage.Get();
  // With no image there is nothing to fade and no end of a fade to wait for, so the object is
  // hidden at once.
  if (!image) {
    gameObject()->SetActive(false);
    return;
  }
  KillTweens(image);
  // The callback runs after the fade and holds a handle, not a pointer, because the object may be
  // gone by then.
  TweenFade(image, 0.0f, kFadeOut).OnComplete([h = Handle<GameObject>(gameObject())] {
    if (GameObject* o = h.Get()) o->SetActive(false);
  });
}

void HelpBGAnim::RemapReferences(const CloneMap& map) {
  map.Remap(bgImage);
  map.Remap(bgCanvas);
}

}  // namespace pel
