// The sound model: WAV decoding of the shipped clips, play state on the model clock, one-shots, mute
// and what an attached front end receives.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/audio_model.h"

namespace pel {
namespace {

std::vector<std::uint8_t> ReadAsset(const std::string& name) {
  std::ifstream in(std::string(PELMORA_SOURCE_DIR) + "/assets/Sounds/" + name + ".wav", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<const AudioClip> Clip(const std::string& name) {
  auto clip = DecodeWavClip(name, ReadAsset(name));
  EXPECT_TRUE(clip.ok()) << clip.error();
  return clip.ok() ? *clip : nullptr;
}

struct RecordingOutput : AudioOutput {
  std::vector<std::string> calls;
  void Play(std::uint32_t, const AudioClip& c, bool loop, float v) override {
    calls.push_back("play " + c.name + (loop ? " loop " : " once ") + std::to_string(v));
  }
  void PlayOneShot(std::uint32_t, const AudioClip& c, float) override { calls.push_back("shot " + c.name); }
  void Pause(std::uint32_t) override { calls.push_back("pause"); }
  void Stop(std::uint32_t) override { calls.push_back("stop"); }
  void SetVolume(std::uint32_t, float v) override { calls.push_back("volume " + std::to_string(v)); }
};

TEST(AudioModelTest, ShippedClipsDecodeWithTheirLength) {
  auto tap = Clip("ButtonTap");
  ASSERT_TRUE(tap);
  EXPECT_EQ(tap->sampleRate, 11025);
  EXPECT_EQ(tap->channels, 1);
  EXPECT_EQ(tap->bitsPerSample, 16);
  EXPECT_EQ(tap->frames, 661);  // 0.06 s at 11025 Hz
  auto music = Clip("MainMenuMusic");
  ASSERT_TRUE(music);
  EXPECT_EQ(music->frames, 8 * 5512);  // eight half-second beats
  EXPECT_EQ(music->Length(), music->frames * kMicrosPerSecond / 11025);
  for (const char* name : {"CloseButton", "GameplayMusic", "MatchMusic", "LevelCompleteMusic", "OpponentFoundDing"})
    EXPECT_TRUE(Clip(name)) << name;
}

TEST(AudioModelTest, BadWavBytesAreErrors) {
  EXPECT_FALSE(DecodeWavClip("x", {}).ok());
  std::vector<std::uint8_t> bytes = ReadAsset("ButtonTap");
  bytes.resize(40);  // the data chunk cut off
  EXPECT_FALSE(DecodeWavClip("x", bytes).ok());
  bytes = ReadAsset("ButtonTap");
  bytes[20] = 3;  // a float format
  EXPECT_FALSE(DecodeWavClip("x", bytes).ok());
}

TEST(AudioModelTest, NonLoopingClipEndsWithItsLengthLoopingOneDoesNot) {
  AudioModel model;
  AudioSource s(&model);
  s.clip = Clip("LevelCompleteMusic");
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  model.Advance(s.clip->Length() - 1);
  EXPECT_TRUE(s.isPlaying());
  model.Advance(1);
  EXPECT_FALSE(s.isPlaying());
  s.loop = true;
  s.Play();
  model.Advance(10 * s.clip->Length());
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.PlayCount(), 2);
}

TEST(AudioModelTest, OneShotsOverlapKeepTheClipAndStopEndsThemAll) {
  AudioModel model;
  AudioSource s(&model);
  auto ding = Clip("OpponentFoundDing");
  s.PlayOneShot(ding);
  s.PlayOneShot(ding);
  EXPECT_EQ(s.ActiveOneShots(), 2);
  EXPECT_EQ(s.clip, nullptr);
  EXPECT_FALSE(s.isPlaying());
  s.Stop();
  EXPECT_EQ(s.ActiveOneShots(), 0);
  s.PlayOneShot(ding);
  model.Advance(ding->Length());
  EXPECT_EQ(s.ActiveOneShots(), 0);
  EXPECT_EQ(s.OneShotLog().size(), 3u);
}

TEST(AudioModelTest, OutputReceivesChangesAndGlobalMuteSilencesWithoutChangingVolume) {
  AudioModel model;
  AudioSource s(&model);
  s.clip = Clip("MainMenuMusic");
  s.loop = true;
  s.Play();
  RecordingOutput out;
  model.SetOutput(&out);  // what already plays starts on the new output
  s.SetVolume(0.5f);
  model.SetGlobalMute(true);
  EXPECT_FLOAT_EQ(s.volume(), 0.5f);
  model.SetGlobalMute(false);
  s.PlayOneShot(Clip("ButtonTap"));
  s.Stop();
  s.Stop();  // nothing sounds any more: no second stop
  model.SetOutput(nullptr);
  EXPECT_EQ(out.calls, (std::vector<std::string>{"play MainMenuMusic loop 1.000000", "volume 0.500000",
                                                  "volume 0.000000", "volume 0.500000", "shot ButtonTap",
                                                  "stop"}));
}

}  // namespace
}  // namespace pel
