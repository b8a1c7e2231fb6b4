// The interface audio manager of the main scene: button taps and close sounds with their crash-report
// breadcrumb and press animation, short effects on the effects source, and the looping background music
// (main menu, play, level complete) on the music source with volume fades. It follows the sound and
// music switches of AudioManager. A new music change or stop ends the fade in progress, and a fade
// that completes plays only while music is on, so a fade never restarts music that was switched off.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/engine/vec.h"
#include "platform/engine/audio_model.h"
#include "state/core/singleton.h"

namespace pel {

class GameObject;

class UIAudioController : public Singleton<UIAudioController> {
 public:
  UIAudioController();
  UIAudioController(const UIAudioController&) = delete;  // one per game; never copied
  ~UIAudioController() override;

  // The effects source (the component's own) and the music source (none: the music operations do
  // nothing). Owned by the component.
  AudioSource* thisAudioSource = nullptr;
  AudioSource* BGAudioSource = nullptr;
  std::shared_ptr<const AudioClip> MainMenuBG;
  std::vector<std::shared_ptr<const AudioClip>> GameplayBGMusic;  // 0: ordinary play, 1: a match
  std::shared_ptr<const AudioClip> LevelCompleteBG;
  std::shared_ptr<const AudioClip> ButtonTapSound;
  std::shared_ptr<const AudioClip> Close_Button;
  std::string AudioFileStoreFolderPath;

  // --- What the controller asks of other parts; each may be left unset.
  // The play window exists / restarts its own track (unset: no play window).
  static inline std::function<bool()> GameplayExists;
  static inline std::function<void()> GameplaySetGameplaySound;
  // The input system's current selection when it carries a button (unset or null: none).
  static inline std::function<GameObject*()> CurrentSelectedButton;
  // The name of the window stack's top window (unset: "").
  static inline std::function<std::string()> TopWindowName;
  // The crash reporter's log line (unset: no reporter, no breadcrumb).
  static inline std::function<void(const std::string&)> LogCrashlyticsLogs;
  // The sound-replacement tool's clip stored under a clip's name (unset or null: none).
  static inline std::function<std::shared_ptr<const AudioClip>(const std::string& name)> ReplacedAudio;

  // A shipped clip by resource path without extension ("Sounds/ButtonTap"); none when missing or bad.
  static std::shared_ptr<const AudioClip> LoadClip(std::string_view path);

  // --- Operations
  void OnButtonTap();
  void PlayButtonCloseSound();
  void OnButtonTap(GameObject* clickedbutton, int buttonType, bool PlayTapSound,
                   std::shared_ptr<const AudioClip> buttonSwapSound = nullptr);
  void OnPlayAudioOneShot(std::shared_ptr<const AudioClip> clip);
  void OnPlayAudioOneShot(std::shared_ptr<const AudioClip> clip, float delay);
  void PlayButtonClickAnimation(GameObject* pressedButton);
  void EnableBGSoundForMainMenu();
  void EnableBGSoundForGamePlay(int value);
  void EnableBGSoundForLevelComplete();
  void EnableBGSoundForUI();
  void EnableBGSoundForUI(std::shared_ptr<const AudioClip> _clip, bool playShot, bool fromplayer);
  void DisableBGSoundForUI(bool dOFade);
  void SetSoundVolume(float value);
  void PlayMusicClip(AudioSource* audio_source, std::shared_ptr<const AudioClip> clip);
  std::shared_ptr<const AudioClip> IsReplacedAudioAvailable(std::shared_ptr<const AudioClip> clip) const;

  // The breadcrumb of a button press: W_P for "btn-buy", W_P-B for the numbered buttons 1-5, 7, 8 and
  // 11, W_B otherwise (W the top window, B the button, P its parent).
  static std::string Breadcrumb(const std::string& window, const std::string& button, const std::string& parent);

  // A music fade is running.
  bool isMusicFading() const { return fade_.active; }

  // --- Lifecycle
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Back to the start state of the static parts (tests).
  static void ResetStaticsForTests();

 private:
  struct Fade {
    bool active = false;
    float from = 0, to = 0;
    Micros duration = 0, elapsed = 0;
    std::function<void()> done;
  };
  struct Press {
    Handle<GameObject> button;
    Vec3 scale;
    Micros elapsed = 0;
  };
  void Tap(const std::shared_ptr<const AudioClip>& clip, bool breadcrumb);
  // Replaces any running fade (which then never completes).
  void FadeMusic(float to, double seconds, std::function<void()> done = nullptr);
  void KillMusicFades() { fade_ = Fade{}; }
  void ClearEffectsClip();
  // Plays `clip` on the music source when music is still on (the end of a fade re-checks the switch).
  void StartTrack(std::shared_ptr<const AudioClip> clip, bool loop);
  void ChangeTrack(std::shared_ptr<const AudioClip> clip, bool loop, bool fadeOutFirst);
  Routine OnPlayAudioOneShotwithDelay(std::shared_ptr<const AudioClip> clip, float delay);

  std::unique_ptr<AudioSource> effects_;
  std::unique_ptr<AudioSource> music_;
  Fade fade_;
  std::vector<Press> presses_;
  SubscriptionId soundSub_ = 0;
  SubscriptionId musicSub_ = 0;
};

}  // namespace pel
