// The sound replacement tool against our local test server: quoted names on the listing page, a folder
// name, a duplicate tag, a bad WAV, a ".." name; the replacements heard through PlayMusicClip; the next
// start reloading the kept files; a run that cannot fetch the list keeping the previous set; the window's
// lines; and no tool at all outside development builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/build_info.h"
#include "platform/storage/files.h"
#include "settings/audio_replace_manager.h"
#include "settings_world.h"
#include "sound_server.h"

namespace pel {
namespace {

std::string ShippedWav(const char* name) {
  std::ifstream in(std::filesystem::path(PELMORA_SOURCE_DIR) / "assets/Sounds" / (std::string(name) + ".wav"), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr const char* kList = R"(<?xml version="1.0" encoding="utf-8"?>
<AudioList>
  <audio tag="ButtonTap" audioToReplace="Tap1"/>
  <audio tag="ButtonTap" audioToReplace="Tap2"/>
  <audio tag="CloseButton" audioToReplace="Close1"/>
  <audio tag="MainMenuMusic" audioToReplace="../evil"/>
  <audio tag="Puzzle_Put" audioToReplace="Broken"/>
  <audio tag="Puzzle_Snap" audioToReplace="Missing"/>
  <audio tag="NoFile"/>
</AudioList>)";

// A listing page as a plain server writes it, with a folder name and a ".." name among the links.
constexpr const char* kPage = R"(<html><body><ul>
<li><a href="sub/Close1.wav">sub/Close1.wav</a></li>
<li><a href="Tap1.wav">Tap1.wav</a></li>
<li><a href="Tap2.wav">Tap2.wav</a></li>
<li><a href="Close1.wav">Close1.wav</a></li>
<li><a href="../evil.wav">../evil.wav</a></li>
<li><a href="Broken.wav">Broken.wav</a></li>
<li><a href="Missing.wav">Missing.wav</a></li>
<li><a href="Unlisted.wav">Unlisted.wav</a></li>
</ul></body></html>)";

class SoundToolTest : public ::testing::Test {
 protected:
  SoundToolTest() {
    AudioReplaceManager::developmentBuild = true;
    server.Serve("/Pelmora/AudioDetails.xml", kList);
    server.Serve("/Pelmora/", kPage);
    server.Serve("/Pelmora/Tap1.wav", ShippedWav("ButtonTap"));
    server.Serve("/Pelmora/Tap2.wav", ShippedWav("CloseButton"));
    server.Serve("/Pelmora/Close1.wav", ShippedWav("Puzzle_Snap"));
    server.Serve("/Pelmora/sub/Close1.wav", ShippedWav("Puzzle_Put"));
    server.Serve("/Pelmora/Broken.wav", "RIFF not really a wave file");
    server.Serve("/Pelmora/Unlisted.wav", ShippedWav("ButtonTap"));
    w.store->SetString(AudioReplaceManager::kServerKey, server.base());
    StartManager();
  }
  ~SoundToolTest() override {
    AudioReplaceManager::developmentBuild = IsDevelopmentBuild();
    UIAudioController::ReplacedAudio = nullptr;
  }
  void StartManager() {
    AddAudioReplaceManager(w.engine);
    manager = AudioReplaceManager::Instance();
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 100; ++i) {
      w.harness.FinishBackgroundWork([this] {
        if (AudioReplaceManager* m = AudioReplaceManager::Instance()) m->JoinRequestsForTests();
      });
      w.Step();  // a routine waiting for an answer resumes in the frame after its delivery
      if (!AudioReplaceManager::Instance() || !AudioReplaceManager::Instance()->running()) break;
    }
    w.Advance(0.1);
  }
  void Run() {
    manager->StartReplacingAudio();
    Settle();
  }
  std::filesystem::path Sounds() const { return w.root / "persistent" / "Sounds"; }
  std::vector<std::string> KeptFiles() const {
    std::vector<std::string> names;
    for (const std::string& f : Files::ListFiles(Sounds().string())) names.push_back(std::filesystem::path(f).filename().string());
    return names;
  }
  std::vector<std::string> Replaced() const {
    std::vector<std::string> out;
    for (const auto& [tag, clip] : manager->dict_downloadedFiles) out.push_back(tag + "=" + clip->name);
    return out;
  }

  test::SettingsWorld w;
  test::SoundServer server;
  AudioReplaceManager* manager = nullptr;
};

TEST_F(SoundToolTest, ARunKeepsTheFirstEntryOfATagAndFetchesOnlyPlainListedWavNames) {
  EXPECT_TRUE(Replaced().empty());  // nothing kept yet
  Run();
  EXPECT_EQ(manager->WindowText(),
            "Replaced sounds are : "
            "\nMainMenuMusic: the name ../evil is refused"
            "\nButtonTap-->Tap1"
            "\nCloseButton-->Close1"
            "\nBroken.wav is not a WAV file: skipped"
            "\nHTTP 404 error Missing.wav");
  EXPECT_EQ(Replaced(), (std::vector<std::string>{"ButtonTap=Tap1", "CloseButton=Close1"}));
  EXPECT_EQ(KeptFiles(), (std::vector<std::string>{"AudioDetails.xml", "Close1.wav", "Tap1.wav"}));
  // Nothing beside "Sounds" in the persistent folder, and no request outside the server folder's plain names.
  for (const auto& e : std::filesystem::recursive_directory_iterator(w.root))
    if (e.path().extension() == ".wav") EXPECT_EQ(e.path().parent_path(), Sounds()) << e.path();
  for (const std::string& path : server.requested()) {
    SCOPED_TRACE(path);
    EXPECT_EQ(path.find(".."), std::string::npos);
    EXPECT_EQ(path.find("sub/"), std::string::npos);
    EXPECT_NE(path, "/Pelmora/Tap2.wav");      // the second entry of its tag
    EXPECT_NE(path, "/Pelmora/Unlisted.wav");  // named by no entry
  }
  // The interface audio hears the replacement where a clip of that name is played through it.
  AudioSource* source = w.audio->thisAudioSource;
  w.audio->PlayMusicClip(source, UIAudioController::LoadClip("Sounds/ButtonTap"));
  ASSERT_TRUE(source->clip);
  EXPECT_EQ(source->clip->name, "Tap1");
  w.audio->PlayMusicClip(source, UIAudioController::LoadClip("Sounds/OpponentFoundDing"));
  EXPECT_EQ(source->clip->name, "OpponentFoundDing");
}

TEST_F(SoundToolTest, TheNextStartReloadsTheKeptFilesAndARunWithoutTheListKeepsThem) {
  Run();
  const std::vector<std::string> before = Replaced();
  ASSERT_EQ(before.size(), 2u);
  w.engine.Destroy(manager->gameObject());
  w.Step();
  StartManager();
  EXPECT_EQ(Replaced(), before);
  // The server loses its list: the run says so and the replacements and their files stay.
  server.Remove("/Pelmora/AudioDetails.xml");
  Run();
  EXPECT_EQ(manager->WindowText(), "Audio file not found ... ");
  EXPECT_EQ(Replaced(), before);
  EXPECT_EQ(KeptFiles(), (std::vector<std::string>{"AudioDetails.xml", "Close1.wav", "Tap1.wav"}));
  // An empty list replaces nothing and says so.
  server.Serve("/Pelmora/AudioDetails.xml", "<AudioList/>");
  Run();
  EXPECT_EQ(manager->WindowText(), "No sounds available at this moment ... ");
  EXPECT_TRUE(Replaced().empty());
  EXPECT_EQ(KeptFiles(), std::vector<std::string>{"AudioDetails.xml"});
}

TEST_F(SoundToolTest, AKeptListWithAnEscapingNameReadsNothingOutsideSounds) {
  std::filesystem::create_directories(Sounds());
  std::ofstream(Sounds() / "AudioDetails.xml") << R"(<l><audio tag="ButtonTap" audioToReplace="../secret"/></l>)";
  std::ofstream(w.root / "persistent" / "secret.wav", std::ios::binary) << ShippedWav("ButtonTap");
  w.engine.Destroy(manager->gameObject());
  w.Step();
  StartManager();
  EXPECT_TRUE(Replaced().empty());
}

TEST_F(SoundToolTest, OutsideDevelopmentBuildsThereIsNoTool) {
  Run();
  ASSERT_FALSE(Replaced().empty());
  w.engine.Destroy(manager->gameObject());
  w.Step();
  AudioReplaceManager::developmentBuild = false;
  const std::size_t asked = server.requested().size();
  StartManager();
  EXPECT_TRUE(Replaced().empty());  // the kept files are not loaded
  Run();
  EXPECT_TRUE(Replaced().empty());
  EXPECT_EQ(server.requested().size(), asked);  // and nothing is fetched
  ASSERT_TRUE(w.OpenSettings());
  EXPECT_FALSE(w.At(std::string(test::kRows) + "DevSoundsRow")->activeSelf());  // no opener either
}

TEST_F(SoundToolTest, TheDeveloperWindowStartsARunAndShowsItsLines) {
  ASSERT_TRUE(w.OpenSettings());
  w.Press(std::string(test::kRows) + "DevSoundsRow/btnSounds");
  w.Advance(1.0);
  ASSERT_EQ(w.Top(), "ReplaceSounds");
  w.Press("UICanvas/ReplaceSounds/SafeArea/MainContent/btnReplace");
  Settle();
  EXPECT_EQ(w.TextOf("UICanvas/ReplaceSounds/SafeArea/MainContent/txtReplaced"), manager->WindowText());
  EXPECT_NE(manager->WindowText().find("ButtonTap-->Tap1"), std::string::npos);
  w.Advance(1.0);
  w.Press("UICanvas/ReplaceSounds/SafeArea/MainContent/btnClose");
  w.Advance(1.0);
  EXPECT_EQ(w.Top(), "SettingsPopup");
}

TEST(SoundToolNames, PlainNamesOnlyAndTheQuotedWavNamesOfAPage) {
  struct Case {
    std::string name;
    bool plain;
  };
  const Case cases[] = {{"Tap1.wav", true},       {"sub/Tap1.wav", false}, {"..\\Tap1.wav", false},
                        {"..", false},            {"a..b.wav", false},     {"", false},
                        {std::string("a\0b", 3), false}, {std::string(129, 'x'), false}, {"with space.wav", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AudioReplaceManager::IsPlainName(c.name), c.plain);
  }
  EXPECT_EQ(AudioReplaceManager::WavNamesOnPage("<a href=\"x.wav\">x</a> \"y.WAV\" \"no\" \"sub/z.wav\""),
            (std::vector<std::string>{"x.wav", "sub/z.wav"}));
}

}  // namespace
}  // namespace pel
