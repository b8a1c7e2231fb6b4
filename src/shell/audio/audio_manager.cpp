// The three audio switches and their inverted settings keys.
#include "shell/audio/audio_manager.h"

#include "platform/storage/settings_store.h"
#include "platform/engine/audio_model.h"
#include "state/core/extention_menthods.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {

// A switch is on when its key holds 0.
bool ReadSwitch(std::string_view key, int absent) {
  // Without a store, `absent` is taken as the stored number, so it follows the inverted form too:
  // 0 gives on, 1 gives off.
  SettingsStore* s = AudioManager::store();
  return (s ? s->GetInt(key, absent) : absent) == 0;
}

void WriteSwitch(std::string_view key, bool on) {
  if (SettingsStore* s = AudioManager::store()) s->SetInt(key, on ? 0 : 1);
}

}  // namespace

void AudioManager::initAudioStatus() {
  // The shared sound shortcuts test this switch from now on.
  ExtentionMenthods::soundSwitch = &AudioManager::isSoundEnabled;
  SetSoundStatus(ReadSwitch(keys::isSoundEnabled, 0));
  SetMusicStatus(ReadSwitch(keys::isMusicEnabled, 0));
  // The 1 means off here, so vibration starts off unless a 0 was stored.
  SetVibrateStatus(ReadSwitch(keys::isVibrateEnabled, 1));
}

void AudioManager::SetSoundStatus(bool Status) {
  // Memory and key are updated before the event, so a listener that reads either finds the new
  // state.
  SoundStatus = Status;
  WriteSwitch(keys::isSoundEnabled, Status);
  OnSoundStatusChangedEvent.Raise(SoundStatus);
}

void AudioManager::SetMusicStatus(bool Status) {
  MusicStatus = Status;
  WriteSwitch(keys::isMusicEnabled, Status);
  OnMusicStatusChangedEvent.Raise(MusicStatus);
}

void AudioManager::SetVibrateStatus(bool Status) {
  VibrateStatus = Status;
  WriteSwitch(keys::isVibrateEnabled, Status);
  OnVibrateStatusChangedEvent.Raise(VibrateStatus);
}

void AudioManager::StopSoundWhenPlayVideo(bool isPlaySound) {
  if (!isPlaySound) {
    // The setters are passed by on purpose: they would write "off" to the keys and lose the
    // player's choice.
    SoundStatus = false;
    MusicStatus = false;
    AudioModel::Default().SetGlobalMute(true);
  } else {
    // A player who had turned sound off has 1 in the key, so it stays off after the video.
    SoundStatus = ReadSwitch(keys::isSoundEnabled, 0);
    MusicStatus = ReadSwitch(keys::isMusicEnabled, 0);
    AudioModel::Default().SetGlobalMute(false);
  }
  OnMusicStatusChangedEvent.Raise(MusicStatus);
  OnSoundStatusChangedEvent.Raise(SoundStatus);
}

void AudioManager::ResetForTests() {
  SoundStatus = true;
  MusicStatus = true;
  VibrateStatus = false;
  OnSoundStatusChangedEvent.Clear();
  OnMusicStatusChangedEvent.Clear();
  OnVibrateStatusChangedEvent.Clear();
  // Dropped without being deleted, as the class just borrows the store.
  store_ = nullptr;
  AudioModel::Default().SetGlobalMute(false);
}

}  // namespace pel
