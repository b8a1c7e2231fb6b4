// The sound, music and vibration switches: kept in memory, stored inverted in the settings store
// ("isSoundEnabled", "isMusicEnabled", "isVibrateEnabled": 0 = on, 1 = off) and announced through one
// event each. Also the silence for a video advertisement. Plays nothing itself (UIAudioController does).
#pragma once
#include "platform/engine/event.h"

namespace pel {

class SettingsStore;

class AudioManager {
 public:
  static inline bool SoundStatus = true;
  static inline bool MusicStatus = true;
  static inline bool VibrateStatus = false;  // no operation of the game vibrates
  static inline bool isVibrateSupported = true;

  // Raised by every setting of a switch, also when the value does not change, with the new state.
  static inline Event<bool> OnSoundStatusChangedEvent;
  static inline Event<bool> OnMusicStatusChangedEvent;
  static inline Event<bool> OnVibrateStatusChangedEvent;

  static bool isSoundEnabled() { return SoundStatus; }
  static bool isMusicEnabled() { return MusicStatus; }
  static bool isVibrateEnabled() { return VibrateStatus; }

  // The store the switches are kept in (the interface audio manager sets it when created; without
  // one the switches live in memory only).
  static void UseStore(SettingsStore* store) { store_ = store; }
  static SettingsStore* store() { return store_; }

  // Reads the three keys (absent: sound and music on, vibration off) and sets each switch through its
  // setter, so every key is written back and every event raised.
  static void initAudioStatus();

  static void SetSoundStatus(bool Status);
  static void SetMusicStatus(bool Status);
  static void SetVibrateStatus(bool Status);
  static void ToggleSoundStatus() { SetSoundStatus(!SoundStatus); }
  static void ToggleMusicStatus() { SetMusicStatus(!MusicStatus); }
  static void ToggleVibrateStatus() { SetVibrateStatus(!VibrateStatus); }

  // false: sound and music go off in memory only (the keys keep the player's choice) and every source
  // is silenced; true: both switches are read back from their keys and the sources sound again. Then
  // the music event and after it the sound event are raised.
  static void StopSoundWhenPlayVideo(bool isPlaySound);

  // Back to the start state (tests): switches at their defaults, events cleared, no store.
  static void ResetForTests();

 private:
  static inline SettingsStore* store_ = nullptr;
};

}  // namespace pel
