// SDL_mixer playback of clips handed in as WAV bytes. Channels are matched to their owner by the chunk
// they still play, so a channel that finished and was reused is never stopped by its former owner.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"

namespace pel {
namespace {
// Plays clips on SDL_mixer channels for numbered sources. Play and PlayOneShot fetch a decoded
// chunk, start it on a free channel and store the channel and chunk under the key; later calls act
// on that channel only while Owns confirms it. Close empties all these tables.
constexpr std::string_view kTag = "Audio";
// Maps 0..1 to SDL_mixer's 0..128, clamping what lies outside: 0.5 gives 64.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning(kTag, std::string("no audio: ") + SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    LogWarning(kTag, std::string("no audio device: ") + Mix_GetError());
    // Balances the init above; Close does this only after a successful Open.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(32);
  open_ = true;
  return true;
}

void SdlAudio::Close() {
  if (!open_) return;
  // Channels are halted before their chunks are freed, and the chunks go before the mixer closes.
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
  chunks_.clear();
  main_.clear();
  shots_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

// The clip name alone is the key: once a name is decoded, later `wav` bytes under it are ignored.
// Chunks stay until Close, and a failed decode is not remembered, so the next call tries again.
Mix_Chunk* SdlAudio::Chunk(const std::string& clipName, const std::vector<std::uint8_t>& wav) {
  auto it = chunks_.find(clipName);
  if (it != chunks_.end()) return it->second;
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  // The 1 makes SDL_mixer close `rw`, also on failure. The chunk holds its own decoded samples, so
  // `wav` need not outlive the call.
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    LogWarning(kTag, "cannot decode clip " + clipName + ": " + Mix_GetError());
    return nullptr;
  }
  chunks_[clipName] = chunk;
  return chunk;
}

bool SdlAudio::Owns(const Voice& v) const {
  return v.channel >= 0 && Mix_Playing(v.channel) && Mix_GetChunk(v.channel) == v.chunk;
}

void SdlAudio::Play(std::uint32_t key, const std::string& clipName, const std::vector<std::uint8_t>& wav, bool loop,
                    float volume) {
  if (!open_) return;
  auto it = main_.find(key);
  // Halting first frees a channel for the new sound even when all 32 are busy. The old sound ends
  // even if the new clip then fails to decode.
  if (it != main_.end() && Owns(it->second)) Mix_HaltChannel(it->second.channel);
  Mix_Chunk* chunk = Chunk(clipName, wav);
  if (!chunk) return;
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) return;
  // A channel keeps its volume from the sound before, so each start sets it.
  Mix_Volume(channel, MixVolume(volume));
  main_[key] = Voice{channel, chunk};
}

void SdlAudio::PlayOneShot(std::uint32_t key, const std::string& clipName, const std::vector<std::uint8_t>& wav,
                           float volume) {
  if (!open_) return;
  Mix_Chunk* chunk = Chunk(clipName, wav);
  if (!chunk) return;
  const int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0) return;
  Mix_Volume(channel, MixVolume(volume));
  // Drop finished one-shots of this key before remembering the new one.
  auto [b, e] = shots_.equal_range(key);
  for (auto s = b; s != e;) s = Owns(s->second) ? std::next(s) : shots_.erase(s);
  shots_.emplace(key, Voice{channel, chunk});
}

void SdlAudio::Pause(std::uint32_t key) {
  if (!open_) return;
  auto it = main_.find(key);
  if (it != main_.end() && Owns(it->second)) Mix_Pause(it->second.channel);
}

void SdlAudio::Stop(std::uint32_t key) {
  if (!open_) return;
  auto it = main_.find(key);
  if (it != main_.end() && Owns(it->second)) Mix_HaltChannel(it->second.channel);
  auto [b, e] = shots_.equal_range(key);
  for (auto s = b; s != e; ++s)
    if (Owns(s->second)) Mix_HaltChannel(s->second.channel);
  // Comes last, since the loops above need the voices to find their channels.
  Forget(key);
}

void SdlAudio::SetVolume(std::uint32_t key, float volume) {
  if (!open_) return;
  auto it = main_.find(key);
  if (it != main_.end() && Owns(it->second)) Mix_Volume(it->second.channel, MixVolume(volume));
  auto [b, e] = shots_.equal_range(key);
  for (auto s = b; s != e; ++s)
    if (Owns(s->second)) Mix_Volume(s->second.channel, MixVolume(volume));
}

// Erases the records without halting anything, so sounds must be stopped beforehand.
void SdlAudio::Forget(std::uint32_t key) {
  main_.erase(key);
  shots_.erase(key);
}

}  // namespace pel
