// The game's sound model: clips decoded from WAV bytes, sound sources (clip, loop, volume, mute, play,
// pause, stop, one-shots) and a global mute. The model keeps what should be heard; it plays nothing.
// A front end that can make sound attaches an AudioOutput and receives every change as it happens;
// without one (headless runs, tests) the model alone is kept and observable.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/base/time.h"

namespace pel {

// A decoded clip: its name (the clips are looked up by name) and its RIFF/WAVE bytes, kept whole so a
// front end can hand them to its mixer.
struct AudioClip {
  std::string name;
  std::shared_ptr<const std::vector<std::uint8_t>> wav;
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  std::int64_t frames = 0;  // sample frames of the clip

  // The clip's playing time at its sample rate.
  Micros Length() const;
};

// Reads the "fmt " and "data" chunks of a PCM WAV (8, 16 or 32 bits, any rate and channel count).
// Anything else (no RIFF/WAVE header, a compressed format, a truncated chunk) is an error.
Result<std::shared_ptr<const AudioClip>> DecodeWavClip(std::string name, std::vector<std::uint8_t> bytes);

// Where a playing front end receives the model's changes. Keys identify sources for the run.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts `clip` on the source's main voice from its beginning (replacing what the voice played).
  virtual void Play(std::uint32_t sourceKey, const AudioClip& clip, bool loop, float volume) = 0;
  // An overlapping play of `clip` that ends by itself; Stop of the source ends it too.
  virtual void PlayOneShot(std::uint32_t sourceKey, const AudioClip& clip, float volume) = 0;
  virtual void Pause(std::uint32_t sourceKey) = 0;
  // Ends the main voice and every one-shot of the source.
  virtual void Stop(std::uint32_t sourceKey) = 0;
  // Effective volume of the source (its volume, 0 while muted or while the model is muted).
  virtual void SetVolume(std::uint32_t sourceKey, float volume) = 0;
};

class AudioModel;

// A sound source. Its state is the model's: `isPlaying` and "holds a clip" refer to the main clip;
// one-shots overlap it and leave `clip` unchanged. A non-looping play ends when the model's clock
// passes the clip's length.
class AudioSource {
 public:
  explicit AudioSource(AudioModel* model = nullptr);  // nullptr: the default model
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  std::shared_ptr<const AudioClip> clip;
  bool loop = false;

  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to [0, 1]
  bool mute() const { return mute_; }
  void SetMute(bool m);

  // Plays `clip` from its start (restarts when it plays already); nothing without a clip.
  void Play();
  void Pause();
  // Stops the main clip and every one-shot of this source.
  void Stop();
  // Plays `c` once over whatever plays, at volume × volumeScale; `clip` is unchanged.
  void PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale = 1.0f);

  bool isPlaying() const;
  // One-shots still sounding (their clip's length not yet over).
  int ActiveOneShots() const;
  // Name of the clip the main voice last started ("" when none): what a listener would hear.
  const std::string& PlayingClipName() const { return playingName_; }
  // How many times the main voice was started (tests read it to see restarts).
  int PlayCount() const { return playCount_; }
  // The names of the one-shots started on this source, oldest first.
  const std::vector<std::string>& OneShotLog() const { return oneShotLog_; }

  std::uint32_t key() const { return key_; }

 private:
  friend class AudioModel;
  float EffectiveVolume() const;
  AudioModel* model_;
  std::uint32_t key_;
  float volume_ = 1.0f;
  bool mute_ = false;
  bool playing_ = false;
  bool paused_ = false;
  Micros startedAt_ = 0;
  Micros pausedAt_ = 0;
  std::string playingName_;
  Micros playingLength_ = 0;
  int playCount_ = 0;
  std::vector<Micros> oneShotEnds_;
  std::vector<std::string> oneShotLog_;
};

// The set of sources, the model clock (real time, advanced by the frame driver) and the global mute.
class AudioModel {
 public:
  AudioModel() = default;
  AudioModel(const AudioModel&) = delete;
  AudioModel& operator=(const AudioModel&) = delete;

  // The process-wide model that sources use by default.
  static AudioModel& Default();

  // Advances the model clock; a non-looping clip whose length has passed stops playing.
  void Advance(Micros realDelta);
  Micros now() const { return now_; }

  // Silences every source without changing its own volume (a video advertisement plays).
  void SetGlobalMute(bool m);
  bool globalMute() const { return globalMute_; }

  // Attaches the front end (nullptr detaches). The output is not owned; current playing voices are
  // started on it at once.
  void SetOutput(AudioOutput* output);
  AudioOutput* output() const { return output_; }

  int SourceCount() const { return static_cast<int>(sources_.size()); }

 private:
  friend class AudioSource;
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  std::vector<AudioSource*> sources_;
  Micros now_ = 0;
  bool globalMute_ = false;
  AudioOutput* output_ = nullptr;
  std::uint32_t nextKey_ = 1;
};

}  // namespace pel
