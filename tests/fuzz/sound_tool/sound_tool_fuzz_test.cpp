// Bounded random-input run of what the sound replacement tool reads from outside: the WAV decoder on
// mutated shipped sounds and random bytes, and the replacement list and listing-page readers on mutated
// fixtures. Under the sanitizers nothing may crash or read out of range; whatever is accepted holds
// together (a clip with frames, unique tags, ".wav" names).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/prng.h"
#include "platform/engine/audio_model.h"
#include "settings/audio_replace_manager.h"

namespace pel {
namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Mutate(std::string text, Prng& prng) {
  const int steps = prng.Range(1, 8);
  for (int i = 0; i < steps && !text.empty(); ++i) {
    const std::size_t at = prng.Below(text.size());
    switch (prng.Range(0, 5)) {
      case 0:
        text[at] = static_cast<char>(prng.Range(0, 256));
        break;
      case 1:
        text.erase(at, prng.Below(16) + 1);
        break;
      case 2:
        text.insert(at, text.substr(prng.Below(text.size()), prng.Below(24)));
        break;
      case 3:
        text.resize(at);
        break;
      default: {  // a size field made huge or zero
        const char v = prng.Range(0, 2) ? '\xff' : '\0';
        for (std::size_t k = at; k < std::min(text.size(), at + 4); ++k) text[k] = v;
      }
    }
  }
  return text;
}

TEST(SoundToolFuzz, TheWavDecoderTakesMutatedAndRandomBytes) {
  Prng prng(0x57415645u);
  std::vector<std::string> seeds;
  for (const char* n : {"ButtonTap", "CloseButton", "Puzzle_Snap"})
    seeds.push_back(Read(std::filesystem::path(PELMORA_SOURCE_DIR) / "assets/Sounds" / (std::string(n) + ".wav")));
  for (int i = 0; i < 3000; ++i) {
    std::string bytes;
    if (i % 5 == 0) {
      bytes.resize(prng.Below(96));
      for (char& c : bytes) c = static_cast<char>(prng.Range(0, 256));
      if (bytes.size() > 12 && prng.Range(0, 2)) bytes.replace(0, 12, "RIFF\x24\0\0\0WAVE", 12);
    } else {
      bytes = Mutate(seeds[prng.Below(seeds.size())], prng);
    }
    auto clip = DecodeWavClip("fuzz", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (clip.ok()) {
      ASSERT_TRUE(*clip);
      EXPECT_GE((*clip)->frames, 0);
      EXPECT_GT((*clip)->sampleRate, 0);
    }
  }
}

TEST(SoundToolFuzz, TheListAndPageReadersTakeMutatedText) {
  Prng prng(0x4C495354u);
  const std::string list = R"(<AudioList><audio tag="ButtonTap" audioToReplace="Tap1"/><audio tag="ButtonTap" audioToReplace="Tap2"/><x><audio tag="deep" audioToReplace="d"/></x><audio tag="CloseButton" audioToReplace="../c"/></AudioList>)";
  const std::string page = R"(<ul><li><a href="Tap1.wav">Tap1.wav</a></li><li><a href='sub/x.wav'>"q.wav"</a></li></ul>)";
  for (int i = 0; i < 3000; ++i) {
    const std::string l = Mutate(list, prng);
    if (auto pairs = AudioReplaceManager::ParseAudioDetails(l)) {
      std::set<std::string> tags;
      for (const auto& [tag, file] : *pairs) EXPECT_TRUE(tags.insert(tag).second) << tag;
      EXPECT_LE(pairs->size(), AudioReplaceManager::kMaxEntries);
    }
    for (const std::string& name : AudioReplaceManager::WavNamesOnPage(Mutate(page, prng))) {
      EXPECT_NE(name.find(".wav"), std::string::npos);
      EXPECT_EQ(name.find('"'), std::string::npos);
      EXPECT_EQ(name.find('\n'), std::string::npos);
      (void)AudioReplaceManager::IsPlainName(name);
    }
  }
  // A list above the size cap is refused whole.
  EXPECT_FALSE(AudioReplaceManager::ParseAudioDetails(std::string(AudioReplaceManager::kMaxListBytes + 1, ' ')));
}

}  // namespace
}  // namespace pel
