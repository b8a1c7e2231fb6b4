// Interface sounds and background music, with fades driven on the game clock.
#include "shell/audio/ui_audio_controller.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/resources.h"
#include "shell/audio/audio_manager.h"

namespace pel {
namespace {
// Plays short effects on one source and music on another; a tap may also log a breadcrumb and
// shrink the pressed button. Public calls check the AudioManager switches, then play at once or
// record state for later frames: a track change passes through ChangeTrack, FadeMusic and
// StartTrack, a press goes into presses_. Update moves that state on by the game's frame time, and
// a finished fade runs its callback, which may start the next track and fade. Awake ties the
// switches to the settings store, and OnEnable subscribes to their changes, which stop or restart
// playback.
constexpr std::string_view kTag = "UIAudioController";
// In microseconds: a press shrinks for 0.1 s and grows back for 0.1 s.
constexpr Micros kPressHalf = 100'000;  // each half of the press animation
}  // namespace

UIAudioController::UIAudioController()
    : effects_(std::make_unique<AudioSource>()), music_(std::make_unique<AudioSource>()) {
  // The public raw pointers only borrow what the two unique_ptr members own, so they must not be
  // used after the controller is gone.
  thisAudioSource = effects_.get();
  BGAudioSource = music_.get();
}

UIAudioController::~UIAudioController() = default;

// Reads the whole file into memory and decodes it; a missing file or a failed decode is logged and
// gives null, which the one-shot calls here accept and skip.
std::shared_ptr<const AudioClip> UIAudioController::LoadClip(std::string_view path) {
  const auto file = Resources::FindFile(path, {".wav"});
  if (!file) {
    LogWarning(kTag, "no sound " + std::string(path));
    return nullptr;
  }
  std::ifstream in(*file, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The clip is named after the last path segment, so "Sounds/ButtonTap" becomes "ButtonTap" and a
  // path without a slash is kept whole. IsReplacedAudioAvailable looks replacements up by this
  // name.
  const std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
  auto clip = DecodeWavClip(name, std::move(bytes));
  if (!clip) {
    LogWarning(kTag, clip.error());
    return nullptr;
  }
  return *clip;
}

void UIAudioController::Awake() {
  Singleton<UIAudioController>::Awake();
  // A second controller stops here, so it does not rebind the store or initialise the switches
  // again.
  if (instance.Get() != this) return;
  AudioManager::UseStore(engine()->settingsStore());
  AudioManager::initAudioStatus();
}

void UIAudioController::OnDestroy() {
  // The switches outlive the scene; the store they were kept in may not.
  if (instance.Get() == nullptr || instance.Get() == this) AudioManager::UseStore(nullptr);
}

void UIAudioController::OnEnable() {
  // Switching music off stops it at once, without a fade. Switching it on hands over to the play
  // window if one exists, so that its own track comes back and not the menu music.
  musicSub_ = AudioManager::OnMusicStatusChangedEvent.Subscribe(this, [this](bool on) {
    if (!on) {
      DisableBGSoundForUI(false);
    } else if (GameplayExists && GameplayExists()) {
      if (GameplaySetGameplaySound) GameplaySetGameplaySound();
    } else {
      EnableBGSoundForUI();
    }
  });
  soundSub_ = AudioManager::OnSoundStatusChangedEvent.Subscribe(this, [this](bool on) {
    if (!on && thisAudioSource) thisAudioSource->Stop();
  });
}

void UIAudioController::OnDisable() {
  // The callbacks capture this, so they are removed here by the ids that OnEnable stored.
  AudioManager::OnMusicStatusChangedEvent.Unsubscribe(musicSub_);
  AudioManager::OnSoundStatusChangedEvent.Unsubscribe(soundSub_);
}

void UIAudioController::Update() {
  // The audio model runs on unscaled time, while the fades and press animations below use the
  // scaled frame time and so follow the game's time scale.
  AudioModel::Default().Advance(engine()->unscaledDeltaTime());
  const Micros dt = engine()->deltaTime();
  if (fade_.active && BGAudioSource) {
    // Capping elapsed at the duration keeps t at 1 or below, so a long frame cannot overshoot the
    // target volume. A fade from 1.0 to 0.3 over 1 s is at 0.65 after 500,000 microseconds.
    fade_.elapsed = std::min(fade_.duration, fade_.elapsed + dt);
    const float t = fade_.duration > 0 ? static_cast<float>(fade_.elapsed) / static_cast<float>(fade_.duration) : 1.0f;
    BGAudioSource->SetVolume(fade_.from + (fade_.to - fade_.from) * t);
    if (fade_.elapsed >= fade_.duration) {
      // The callback is moved out and the slot cleared before the call, because the callback may
      // itself call FadeMusic. Clearing afterwards would wipe that new fade, and calling it in
      // place would let the assignment destroy the function while it runs.
      auto done = std::move(fade_.done);
      fade_ = Fade{};
      if (done) done();
    }
  }
  for (Press& p : presses_) {
    GameObject* b = p.button.Get();
    if (!b) continue;
    p.elapsed += dt;
    // The pressed scale is 0.1 less in x and y than the remembered one, with z going to 1. A
    // button at scale 1 passes 0.95 after 50 ms, reaches 0.9 at 100 ms and is back at 1 by 200 ms.
    const Vec3 down{p.scale.x - 0.1f, p.scale.y - 0.1f, 1.0f};
    if (p.elapsed < kPressHalf) {
      const float t = static_cast<float>(p.elapsed) / kPressHalf;
      b->SetLocalScale(Vec3{p.scale.x + (down.x - p.scale.x) * t, p.scale.y + (down.y - p.scale.y) * t,
                            p.scale.z + (down.z - p.scale.z) * t});
    } else if (p.elapsed < 2 * kPressHalf) {
      const float t = static_cast<float>(p.elapsed - kPressHalf) / kPressHalf;
      b->SetLocalScale(Vec3{down.x + (p.scale.x - down.x) * t, down.y + (p.scale.y - down.y) * t,
                            down.z + (p.scale.z - down.z) * t});
    } else {
      // Writes the remembered scale exactly, so no interpolation remainder is left once the entry
      // is erased below.
      b->SetLocalScale(p.scale);
    }
  }
  // Erasing waits until the loop is over, since removing entries inside it would invalidate the
  // iteration. Presses whose button has been destroyed are dropped here too.
  std::erase_if(presses_, [](const Press& p) { return !p.button.alive() || p.elapsed >= 2 * kPressHalf; });
}

// ---- Taps and effects ----

std::string UIAudioController::Breadcrumb(const std::string& window, const std::string& button,
                                          const std::string& parent) {
  if (button == "btn-buy") return window + "_" + parent;
  // With window "Shop" and parent "Pack", button "7" gives "Shop_Pack-7", while "6" is not in the
  // list and gives "Shop_6".
  static const char* const kNumbered[] = {"1", "2", "3", "4", "5", "7", "8", "11"};
  for (const char* n : kNumbered)
    if (button == n) return window + "_" + parent + "-" + button;
  return window + "_" + button;
}

// The sound switch silences only the clip; the breadcrumb and the animation still happen. Both
// need a selected button, so without one the tap ends after the sound.
void UIAudioController::Tap(const std::shared_ptr<const AudioClip>& clip, bool breadcrumb) {
  if (AudioManager::SoundStatus && clip && thisAudioSource) thisAudioSource->PlayOneShot(clip);
  GameObject* button = CurrentSelectedButton ? CurrentSelectedButton() : nullptr;
  if (!button) return;
  if (breadcrumb && LogCrashlyticsLogs) {
    const std::string window = TopWindowName ? TopWindowName() : std::string();
    const std::string parent = button->parent() ? button->parent()->name() : std::string();
    const std::string line = Breadcrumb(window, button->name(), parent);
    if (!line.empty()) LogCrashlyticsLogs(line);
  }
  PlayButtonClickAnimation(button);
}

void UIAudioController::OnButtonTap() { Tap(ButtonTapSound, true); }
void UIAudioController::PlayButtonCloseSound() { Tap(Close_Button, true); }

// Both the clicked object and the type are ignored: the animation goes to the current selection,
// as in Tap, but no breadcrumb is logged. A null swap sound falls back to ButtonTapSound.
void UIAudioController::OnButtonTap(GameObject* clickedbutton, int buttonType, bool PlayTapSound,
                                    std::shared_ptr<const AudioClip> buttonSwapSound) {
  (void)clickedbutton;
  (void)buttonType;
  if (PlayTapSound && AudioManager::SoundStatus && thisAudioSource) {
    const auto& clip = buttonSwapSound ? buttonSwapSound : ButtonTapSound;
    if (clip) thisAudioSource->PlayOneShot(clip);
  }
  if (GameObject* button = CurrentSelectedButton ? CurrentSelectedButton() : nullptr) PlayButtonClickAnimation(button);
}

void UIAudioController::OnPlayAudioOneShot(std::shared_ptr<const AudioClip> clip) {
  if (AudioManager::SoundStatus && clip && thisAudioSource) thisAudioSource->PlayOneShot(std::move(clip));
}

void UIAudioController::OnPlayAudioOneShot(std::shared_ptr<const AudioClip> clip, float delay) {
  if (!AudioManager::SoundStatus) return;
  StartRoutine("OnPlayAudioOneShotwithDelay", OnPlayAudioOneShotwithDelay(std::move(clip), delay));
}

// The clip is taken by value so that the suspended routine keeps it alive after the caller
// returns. The sound switch is read again after the wait, because it may have changed meanwhile.
Routine UIAudioController::OnPlayAudioOneShotwithDelay(std::shared_ptr<const AudioClip> clip, float delay) {
  if (delay > 0) co_await WaitSeconds{delay};
  if (AudioManager::SoundStatus && clip && thisAudioSource) thisAudioSource->PlayOneShot(clip);
}

// Keeps at most one entry per button. A second press in mid-animation must not read localScale
// again: it would take a shrunken 0.9 as the resting size and leave the button smaller after each
// quick tap.
void UIAudioController::PlayButtonClickAnimation(GameObject* pressedButton) {
  if (!pressedButton) return;
  for (Press& p : presses_)
    if (p.button.Get() == pressedButton) {  // a new press restarts from the remembered scale
      p.elapsed = 0;
      return;
    }
  presses_.push_back(Press{pressedButton->handle(), pressedButton->localScale(), 0});
}

// ---- Music ----

void UIAudioController::FadeMusic(float to, double seconds, std::function<void()> done) {
  if (!BGAudioSource) return;
  fade_ = Fade{true, BGAudioSource->volume(), to, SecondsToMicros(seconds), 0, std::move(done)};
}

void UIAudioController::ClearEffectsClip() {
  if (thisAudioSource && thisAudioSource->clip) {
    thisAudioSource->clip = nullptr;
    thisAudioSource->loop = false;
  }
}

void UIAudioController::StartTrack(std::shared_ptr<const AudioClip> clip, bool loop) {
  if (!BGAudioSource || !AudioManager::MusicStatus) return;
  BGAudioSource->clip = std::move(clip);
  BGAudioSource->loop = loop;
  BGAudioSource->Play();
}

// Callers must have checked BGAudioSource, as the direct branch uses it unguarded. Either way the
// new track starts at about 0.3 and rises to 1.0 over one second; with fadeOutFirst the old one
// first sinks to 0.3 for a second. The callback holds a bare this, which is sound because fade_
// belongs to the same object.
void UIAudioController::ChangeTrack(std::shared_ptr<const AudioClip> clip, bool loop, bool fadeOutFirst) {
  if (fadeOutFirst) {
    FadeMusic(0.3f, 1.0, [this, clip, loop] {
      FadeMusic(1.0f, 1.0);
      StartTrack(clip, loop);
    });
  } else {
    BGAudioSource->SetVolume(0.3f);
    FadeMusic(1.0f, 1.0);
    StartTrack(clip, loop);
  }
}

void UIAudioController::EnableBGSoundForMainMenu() {
  // Asking again for the menu track already set on the source leaves it as it is, so the music
  // does not restart.
  if (BGAudioSource && MainMenuBG && BGAudioSource->clip == MainMenuBG) return;
  ClearEffectsClip();
  if (!AudioManager::MusicStatus || !BGAudioSource) return;
  ChangeTrack(MainMenuBG, true, BGAudioSource->isPlaying());
}

void UIAudioController::EnableBGSoundForGamePlay(int value) {
  ClearEffectsClip();
  if (!AudioManager::MusicStatus || !BGAudioSource) return;
  // The index comes from the caller, so a value outside the list is logged and the current music
  // goes on.
  if (value < 0 || value >= static_cast<int>(GameplayBGMusic.size())) {
    LogWarning(kTag, "no play track " + std::to_string(value));
    return;
  }
  ChangeTrack(GameplayBGMusic[static_cast<std::size_t>(value)], true,
              BGAudioSource->isPlaying() || BGAudioSource->clip != nullptr);
}

void UIAudioController::EnableBGSoundForLevelComplete() {
  if (!AudioManager::MusicStatus || !BGAudioSource) return;
  // Unlike the menu and play tracks, this one does not loop.
  ChangeTrack(LevelCompleteBG, false, BGAudioSource->isPlaying());
}

void UIAudioController::EnableBGSoundForUI() {
  if (!AudioManager::MusicStatus || !BGAudioSource) return;
  // Switches tracks without fading the old one out. After a completed DisableBGSoundForUI fade the
  // volume is 0, so the music then rises from silence.
  FadeMusic(1.0f, 1.5);
  StartTrack(MainMenuBG, true);
}

// Does nothing while music is playing. fromplayer lets a one-shot through when the sound switch is
// off, but the music switch still applies.
void UIAudioController::EnableBGSoundForUI(std::shared_ptr<const AudioClip> _clip, bool playShot, bool fromplayer) {
  if (!AudioManager::MusicStatus || !BGAudioSource || BGAudioSource->isPlaying()) return;
  BGAudioSource->SetVolume(0.3f);
  FadeMusic(1.0f, 2.5);
  BGAudioSource->clip = _clip;
  if (playShot) {
    if ((AudioManager::SoundStatus || fromplayer) && _clip) BGAudioSource->PlayOneShot(_clip);
  } else {
    BGAudioSource->Play();
  }
}

void UIAudioController::DisableBGSoundForUI(bool dOFade) {
  // Pending fades go first, even if nothing is playing; otherwise the callback of a track change
  // could start its new track after this stop.
  KillMusicFades();
  if (!BGAudioSource || !BGAudioSource->isPlaying()) return;
  if (!dOFade) {
    BGAudioSource->Stop();
    return;
  }
  FadeMusic(0.0f, 2.5, [this] {
    if (BGAudioSource) BGAudioSource->Stop();
  });
}

void UIAudioController::SetSoundVolume(float value) {
  if (thisAudioSource) thisAudioSource->SetVolume(value);
  if (BGAudioSource) BGAudioSource->SetVolume(value);
}

std::shared_ptr<const AudioClip> UIAudioController::IsReplacedAudioAvailable(std::shared_ptr<const AudioClip> clip) const {
  // A null clip comes back as null, and a clip without a replacement comes back unchanged.
  if (clip && ReplacedAudio)
    if (auto replaced = ReplacedAudio(clip->name)) return replaced;
  return clip;
}

void UIAudioController::PlayMusicClip(AudioSource* audio_source, std::shared_ptr<const AudioClip> clip) {
  // Playback here depends on the sound switch, not the music switch, and uses the source the
  // caller passes in.
  if (!AudioManager::SoundStatus || !clip || !audio_source) return;
  audio_source->clip = IsReplacedAudioAvailable(std::move(clip));
  audio_source->Play();
}

void UIAudioController::ResetStaticsForTests() {
  // These hooks are static and outlive a controller, so one test's hooks would otherwise carry
  // over into the next.
  GameplayExists = nullptr;
  GameplaySetGameplaySound = nullptr;
  CurrentSelectedButton = nullptr;
  TopWindowName = nullptr;
  LogCrashlyticsLogs = nullptr;
  ReplacedAudio = nullptr;
  instance.Reset();
}

}  // namespace pel
