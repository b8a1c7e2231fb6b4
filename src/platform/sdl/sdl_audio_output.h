// Connects the game's sound model to SDL_mixer playback. Header-only and included only by the game
// program (the one target that links the SDL layer): the shell and platform libraries stay apart.
// Usage in the app: `static pel::SdlAudioOutput audio; audio.Attach();` (headless runs skip it).
#pragma once
#include "platform/sdl/sdl_audio.h"
#include "platform/engine/audio_model.h"

namespace pel {

class SdlAudioOutput : public AudioOutput {
 public:
  ~SdlAudioOutput() override { Detach(); }
  // Opens the device and attaches to the default model; false (nothing attached) without a device.
  bool Attach(AudioModel& model = AudioModel::Default()) {
    if (!audio_.Open()) return false;
    model_ = &model;
    model.SetOutput(this);
    return true;
  }
  void Detach() {
    if (model_ && model_->output() == this) model_->SetOutput(nullptr);
    model_ = nullptr;
    audio_.Close();
  }
  void Play(std::uint32_t key, const AudioClip& clip, bool loop, float volume) override {
    if (clip.wav) audio_.Play(key, clip.name, *clip.wav, loop, volume);
  }
  void PlayOneShot(std::uint32_t key, const AudioClip& clip, float volume) override {
    if (clip.wav) audio_.PlayOneShot(key, clip.name, *clip.wav, volume);
  }
  void Pause(std::uint32_t key) override { audio_.Pause(key); }
  void Stop(std::uint32_t key) override { audio_.Stop(key); }
  void SetVolume(std::uint32_t key, float volume) override { audio_.SetVolume(key, volume); }

 private:
  SdlAudio audio_;
  AudioModel* model_ = nullptr;
};

}  // namespace pel
