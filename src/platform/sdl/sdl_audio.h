// Sound playback through SDL_mixer: opens the audio device and plays WAV clips handed in as bytes, on
// one main voice and any number of one-shots per source key. It holds no game state: the game's sound
// model decides what plays and calls these methods (the app connects the two). Without an audio device
// Open() fails (logged) and every call does nothing.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace pel {

class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device (44.1 kHz stereo) and 32 mixing channels. False when there is no audio device.
  bool Open();
  void Close();
  bool isOpen() const { return open_; }

  // Starts `wav` (decoded once per clip name and kept) on the key's main voice, replacing what it played.
  void Play(std::uint32_t key, const std::string& clipName, const std::vector<std::uint8_t>& wav, bool loop,
            float volume);
  // Plays `wav` once on a free channel, over whatever plays.
  void PlayOneShot(std::uint32_t key, const std::string& clipName, const std::vector<std::uint8_t>& wav, float volume);
  void Pause(std::uint32_t key);
  // Ends the main voice and the one-shots of the key.
  void Stop(std::uint32_t key);
  void SetVolume(std::uint32_t key, float volume);

 private:
  struct Voice {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* Chunk(const std::string& clipName, const std::vector<std::uint8_t>& wav);
  bool Owns(const Voice& v) const;
  void Forget(std::uint32_t key);

  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::uint32_t, Voice> main_;
  std::multimap<std::uint32_t, Voice> shots_;
};

}  // namespace pel
