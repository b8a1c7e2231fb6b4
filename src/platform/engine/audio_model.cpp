// The sound model: WAV clip decoding, sources and their play state on the model clock.
// Playing is the attached front end's business; this file only keeps state and forwards changes.
#include "platform/engine/audio_model.h"

#include <algorithm>
#include <cstring>

namespace pel {
namespace {

// Turns PCM WAV bytes into shared clips and tracks what each source should be sounding against the
// model clock. A source registers with its model on construction and gets a key; its play calls
// and setters update the source's own fields first, then pass the change to output_ under that key
// if an output is attached. Advance moves now_ and retires finished plays, and isPlaying and
// ActiveOneShots compare with the same now_, so time stands still between calls to Advance. Model
// and sources hold raw pointers to each other, so the model must outlive its sources.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Little-endian: the hex bytes 10 27 00 00 give 39 * 256 + 16 = 10000. Indexing is unchecked, so
  // the caller must know that four bytes exist from at on.
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t ReadU16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

Micros AudioClip::Length() const {
  if (sampleRate <= 0) return 0;
  // 22050 frames at 44100 per second give 500000 microseconds.
  return frames * kMicrosPerSecond / sampleRate;
}

Result<std::shared_ptr<const AudioClip>> DecodeWavClip(std::string name, std::vector<std::uint8_t> bytes) {
  using R = Result<std::shared_ptr<const AudioClip>>;
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return R::Fail("not a RIFF/WAVE file: " + name);
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  bool haveFmt = false;
  std::uint32_t dataSize = 0;
  bool haveData = false;
  int blockAlign = 0;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = ReadU32(bytes, at + 4);
    const std::size_t body = at + 8;
    // The loop condition keeps body within the buffer, so the subtraction cannot wrap, and a huge
    // size is caught before anything in the chunk is read.
    if (size > bytes.size() - body) return R::Fail("truncated chunk in " + clip->name);
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
      if (size < 16) return R::Fail("short fmt chunk in " + clip->name);
      const std::uint16_t format = ReadU16(bytes, body);
      if (format != 1) return R::Fail("not PCM: " + clip->name);
      clip->channels = ReadU16(bytes, body + 2);
      clip->sampleRate = static_cast<int>(ReadU32(bytes, body + 4));
      blockAlign = ReadU16(bytes, body + 12);
      clip->bitsPerSample = ReadU16(bytes, body + 14);
      haveFmt = true;
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      dataSize = size;
      haveData = true;
    }
    // Chunks start on even offsets: with body 44 and size 5 the next one starts at 50. A pad byte
    // missing at the end only puts at past the buffer, which ends the loop.
    at = body + size + (size & 1u);
  }
  if (!haveFmt || !haveData) return R::Fail("missing fmt or data chunk in " + clip->name);
  if (clip->channels <= 0 || clip->sampleRate <= 0 || blockAlign <= 0 ||
      (clip->bitsPerSample != 8 && clip->bitsPerSample != 16 && clip->bitsPerSample != 32))
    return R::Fail("unsupported sample layout in " + clip->name);
  // A partial last frame is dropped: 10 data bytes with a blockAlign of 4 make 2 frames.
  clip->frames = dataSize / static_cast<std::uint32_t>(blockAlign);
  clip->wav = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  return std::shared_ptr<const AudioClip>(std::move(clip));
}

// ---- AudioSource ----

AudioSource::AudioSource(AudioModel* model) : model_(model ? model : &AudioModel::Default()) {
  model_->Register(this);
}

AudioSource::~AudioSource() {
  // Stop has to go out while the key still belongs to a source; afterwards nobody could end these
  // voices.
  if (model_->output_ && (playing_ || !oneShotEnds_.empty())) model_->output_->Stop(key_);
  model_->Unregister(this);
}

float AudioSource::EffectiveVolume() const { return (mute_ || model_->globalMute_) ? 0.0f : volume_; }

void AudioSource::SetVolume(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == volume_) return;
  volume_ = v;
  if (model_->output_) model_->output_->SetVolume(key_, EffectiveVolume());
}

void AudioSource::SetMute(bool m) {
  if (m == mute_) return;
  mute_ = m;
  if (model_->output_) model_->output_->SetVolume(key_, EffectiveVolume());
}

// Starts from the beginning even after Pause. Name and length are taken now, so assigning another
// clip later does not move the end of this play.
void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  startedAt_ = model_->now_;
  playingName_ = clip->name;
  playingLength_ = clip->Length();
  ++playCount_;
  if (model_->output_) model_->output_->Play(key_, *clip, loop, EffectiveVolume());
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  pausedAt_ = model_->now_;
  if (model_->output_) model_->output_->Pause(key_);
}

void AudioSource::Stop() {
  const bool sounding = playing_ || !oneShotEnds_.empty();
  playing_ = false;
  paused_ = false;
  oneShotEnds_.clear();
  if (sounding && model_->output_) model_->output_->Stop(key_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale) {
  if (!c) return;
  oneShotEnds_.push_back(model_->now_ + c->Length());
  oneShotLog_.push_back(c->name);
  // A negative scale counts as 0; a scale above 1 is passed on without a cap.
  if (model_->output_) model_->output_->PlayOneShot(key_, *c, EffectiveVolume() * std::max(0.0f, volumeScale));
}

bool AudioSource::isPlaying() const {
  if (!playing_ || paused_) return false;
  return loop || model_->now_ - startedAt_ < playingLength_;
}

int AudioSource::ActiveOneShots() const {
  return static_cast<int>(std::count_if(oneShotEnds_.begin(), oneShotEnds_.end(),
                                        [this](Micros end) { return end > model_->now_; }));
}

// ---- AudioModel ----

AudioModel& AudioModel::Default() {
  static AudioModel model;
  return model;
}

void AudioModel::Register(AudioSource* s) {
  s->key_ = nextKey_++;
  sources_.push_back(s);
}

void AudioModel::Unregister(AudioSource* s) { std::erase(sources_, s); }

void AudioModel::Advance(Micros realDelta) {
  if (realDelta <= 0) return;
  now_ += realDelta;
  for (AudioSource* s : sources_) {
    // loop is read at this moment, so switching it off on a source already past its clip's length
    // ends the play at the next Advance.
    if (s->playing_ && !s->paused_ && !s->loop && now_ - s->startedAt_ >= s->playingLength_) s->playing_ = false;
    std::erase_if(s->oneShotEnds_, [this](Micros end) { return end <= now_; });
  }
}

void AudioModel::SetGlobalMute(bool m) {
  if (m == globalMute_) return;
  globalMute_ = m;
  if (!output_) return;
  // Muting only resends volumes; plays keep running on the clock and are heard again at their own
  // volume after unmuting.
  for (AudioSource* s : sources_) output_->SetVolume(s->key_, s->EffectiveVolume());
}

void AudioModel::SetOutput(AudioOutput* output) {
  output_ = output;
  if (!output_) return;
  // isPlaying leaves out paused sources, and one-shots are not started again on the new output.
  for (AudioSource* s : sources_)
    if (s->isPlaying() && s->clip) output_->Play(s->key_, *s->clip, s->loop, s->EffectiveVolume());
}

}  // namespace pel
