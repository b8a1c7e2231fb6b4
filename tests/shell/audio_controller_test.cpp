// Interface audio on the fake clock: the inverted switch keys, taps and effects following the sound
// switch, music changes with their fades, the video silence, the breadcrumbs, and the mended fault that a
// fade in progress could restart music that was switched off.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "shell/audio/animator_sounds.h"
#include "shell/audio/audio_manager.h"
#include "shell/audio/ui_audio_controller.h"
#include "support/settings_engine_test.h"

namespace pel {
namespace {

// Each test opens a store, starts a controller through Create and then steps frames, reading the
// result from two sources: BGAudioSource for music and thisAudioSource for effects. The switches
// live in AudioManager's statics and in the store, so a test that needs stored values writes them
// before Create. The expected fades fit 60 frames to the second, which is how the frame counts
// below are chosen.
class AudioControllerTest : public test::SettingsEngineTest {
 protected:
  void SetUp() override {
    OpenStore("pel-audio-");
    CreateEngine();
  }
  void TearDown() override {
    // The engine goes first, while the statics and the store its components use still exist; the
    // store closes last.
    DestroyEngine();
    UIAudioController::ResetStaticsForTests();
    AudioManager::ResetForTests();
    CloseStore();
  }
  // Needs an open store and engine. The clips are set after the component is added, and one frame
  // then passes before a test uses the controller. In GameplayBGMusic, index 0 is the level track
  // and index 1 the match track.
  UIAudioController* Create() {
    GameObject* o = engine_->CreateObject("UIAudioController");
    UIAudioController* a = o->AddComponent<UIAudioController>();
    a->MainMenuBG = UIAudioController::LoadClip("Sounds/MainMenuMusic");
    a->GameplayBGMusic = {UIAudioController::LoadClip("Sounds/GameplayMusic"),
                          UIAudioController::LoadClip("Sounds/MatchMusic")};
    a->LevelCompleteBG = UIAudioController::LoadClip("Sounds/LevelCompleteMusic");
    a->ButtonTapSound = UIAudioController::LoadClip("Sounds/ButtonTap");
    a->Close_Button = UIAudioController::LoadClip("Sounds/CloseButton");
    Frames(1);
    return a;
  }
  // The name stays after the music stops, so it tells which track was last started; ask
  // isPlaying() whether it is still heard.
  static const std::string& Playing(const UIAudioController* a) { return a->BGAudioSource->PlayingClipName(); }
};

// A stored 0 means on and 1 means off, so the defaults of sound and music on and vibration off
// become 0, 0 and 1. The fallback of -1 shows that the keys were really written. Toggling music
// from on to off stores 1.
TEST_F(AudioControllerTest, FreshInstallStoresSwitchesInverted) {
  Create();
  EXPECT_TRUE(AudioManager::isSoundEnabled());
  EXPECT_TRUE(AudioManager::isMusicEnabled());
  EXPECT_FALSE(AudioManager::isVibrateEnabled());
  EXPECT_EQ(store_->GetInt("isSoundEnabled", -1), 0);
  EXPECT_EQ(store_->GetInt("isMusicEnabled", -1), 0);
  EXPECT_EQ(store_->GetInt("isVibrateEnabled", -1), 1);
  AudioManager::ToggleMusicStatus();
  EXPECT_EQ(store_->GetInt("isMusicEnabled", -1), 1);
}

TEST_F(AudioControllerTest, StoredSwitchesAreReadInverted) {
  store_->SetInt("isSoundEnabled", 1);
  store_->SetInt("isMusicEnabled", 1);
  store_->SetInt("isVibrateEnabled", 0);
  UIAudioController* a = Create();
  EXPECT_FALSE(AudioManager::SoundStatus);
  EXPECT_FALSE(AudioManager::MusicStatus);
  EXPECT_TRUE(AudioManager::VibrateStatus);
  a->EnableBGSoundForMainMenu();
  a->OnButtonTap();
  // 200 frames are over three seconds, longer than any fade tested here, so a late start would
  // show too.
  Frames(200);
  EXPECT_FALSE(a->BGAudioSource->isPlaying());
  EXPECT_TRUE(a->thisAudioSource->OneShotLog().empty());
}

TEST_F(AudioControllerTest, TapsFollowTheSoundSwitch) {
  UIAudioController* a = Create();
  a->OnButtonTap();
  a->PlayButtonCloseSound();
  EXPECT_EQ(a->thisAudioSource->OneShotLog(), (std::vector<std::string>{"ButtonTap", "CloseButton"}));
  AudioManager::SetSoundStatus(false);
  a->OnButtonTap();
  a->OnPlayAudioOneShot(a->ButtonTapSound);
  // The log is a history and keeps its two entries after the switch; ActiveOneShots counts what
  // still sounds.
  EXPECT_EQ(a->thisAudioSource->OneShotLog().size(), 2u);
  EXPECT_EQ(a->thisAudioSource->ActiveOneShots(), 0);  // switching sound off stopped the effects
}

TEST_F(AudioControllerTest, DelayedEffectChecksTheSwitchAgain) {
  UIAudioController* a = Create();
  a->OnPlayAudioOneShot(a->ButtonTapSound, 0.0f);
  EXPECT_EQ(a->thisAudioSource->OneShotLog().size(), 1u);  // at once
  // The delay of 0.5 s is 30 frames. Sound goes off after 10, and the 40 that follow pass the due
  // time, so the log stays at one entry only if the switch is read again when the delay ends.
  a->OnPlayAudioOneShot(a->ButtonTapSound, 0.5f);
  Frames(10);
  AudioManager::SetSoundStatus(false);
  Frames(40);
  EXPECT_EQ(a->thisAudioSource->OneShotLog().size(), 1u);
}

TEST_F(AudioControllerTest, MainMenuMusicFadesInAndIsNotRestarted) {
  UIAudioController* a = Create();
  a->EnableBGSoundForMainMenu();
  EXPECT_EQ(Playing(a), "MainMenuMusic");
  EXPECT_TRUE(a->BGAudioSource->loop);
  EXPECT_FLOAT_EQ(a->BGAudioSource->volume(), 0.3f);
  // The fade-in runs from 0.3 to 1 in one second: halfway, at 30 frames, the volume is 0.3 + 0.7 *
  // 0.5 = 0.65. The next 31 frames carry it just past the end.
  Frames(30);
  EXPECT_NEAR(a->BGAudioSource->volume(), 0.65f, 0.02f);
  Frames(31);
  EXPECT_FLOAT_EQ(a->BGAudioSource->volume(), 1.0f);
  a->EnableBGSoundForMainMenu();  // already holds the track
  // One Play call in all: asking again for the track that is already playing must not start it
  // from the beginning.
  EXPECT_EQ(a->BGAudioSource->PlayCount(), 1);
}

TEST_F(AudioControllerTest, SwitchingMusicOffStopsItAndOnAgainFadesTheMenuTrack) {
  UIAudioController* a = Create();
  a->EnableBGSoundForMainMenu();
  Frames(70);
  AudioManager::SetMusicStatus(false);
  EXPECT_FALSE(a->BGAudioSource->isPlaying());
  // No track is asked for here. Switching music on picks one itself, and with no level reported it
  // is the menu track.
  AudioManager::SetMusicStatus(true);
  EXPECT_TRUE(a->BGAudioSource->isPlaying());
  EXPECT_EQ(Playing(a), "MainMenuMusic");
  Frames(91);  // 1.5 s fade to full volume
  EXPECT_FLOAT_EQ(a->BGAudioSource->volume(), 1.0f);
}

TEST_F(AudioControllerTest, MusicOnInALevelRestartsTheLevelTrack) {
  UIAudioController* a = Create();
  int restarts = 0;
  // These two hooks stand in for the level: the first says that one is running, the second starts
  // its track. With music on again the controller must call the second once instead of choosing
  // the menu track.
  UIAudioController::GameplayExists = [] { return true; };
  UIAudioController::GameplaySetGameplaySound = [&restarts, a] {
    ++restarts;
    a->EnableBGSoundForGamePlay(0);
  };
  AudioManager::SetMusicStatus(false);
  AudioManager::SetMusicStatus(true);
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(Playing(a), "GameplayMusic");
}

// The track change fades the old track down for 1 s before the new one starts. Switching music off
// during that fade stops the music for good: the end of the fade must not start the new track.
TEST_F(AudioControllerTest, AFadeInProgressNeverRestartsMusicThatWasSwitchedOff) {
  UIAudioController* a = Create();
  a->EnableBGSoundForMainMenu();
  Frames(70);
  a->EnableBGSoundForGamePlay(1);  // fade the menu track down first
  EXPECT_TRUE(a->isMusicFading());
  // 20 of the fade's 60 frames have passed, so the match track is still waiting when music goes
  // off. The 200 frames after that run well beyond the moment it would have started.
  Frames(20);
  AudioManager::SetMusicStatus(false);
  EXPECT_FALSE(a->BGAudioSource->isPlaying());
  Frames(200);
  EXPECT_FALSE(a->BGAudioSource->isPlaying());
  EXPECT_EQ(Playing(a), "MainMenuMusic");  // the match track never started
  EXPECT_EQ(a->BGAudioSource->PlayCount(), 1);
}

TEST_F(AudioControllerTest, ANewChangeReplacesTheFadeInProgress) {
  UIAudioController* a = Create();
  a->EnableBGSoundForMainMenu();
  Frames(70);
  a->EnableBGSoundForGamePlay(0);
  Frames(20);
  // The stop arrives 20 frames into the fade towards the level track and must cancel that pending
  // start as well as silence the menu track.
  a->DisableBGSoundForUI(false);  // the play window stops the music at once
  Frames(200);
  EXPECT_FALSE(a->BGAudioSource->isPlaying());
  a->EnableBGSoundForLevelComplete();  // nothing plays: no fade-out, straight in
  EXPECT_EQ(Playing(a), "LevelCompleteMusic");
  // The level-complete track plays once, unlike the looping menu track.
  EXPECT_FALSE(a->BGAudioSource->loop);
}

TEST_F(AudioControllerTest, FadedStopEndsTheMusicAfterTwoAndAHalfSeconds) {
  UIAudioController* a = Create();
  a->EnableBGSoundForMainMenu();
  Frames(70);
  a->DisableBGSoundForUI(true);
  // 2.5 s are 150 frames: at 140 the music is still fading, and at 152 it has stopped.
  Frames(140);
  EXPECT_TRUE(a->BGAudioSource->isPlaying());
  Frames(12);
  EXPECT_FALSE(a->BGAudioSource->isPlaying());
}

TEST_F(AudioControllerTest, VideoSilencesBothAndRestoresThePlayersChoice) {
  store_->SetInt("isMusicEnabled", 1);  // the player turned music off
  UIAudioController* a = Create();
  std::vector<std::string> order;
  AudioManager::OnMusicStatusChangedEvent.Subscribe([&order](bool) { order.push_back("music"); });
  AudioManager::OnSoundStatusChangedEvent.Subscribe([&order](bool) { order.push_back("sound"); });
  // The argument says whether sound may be heard: false silences for the video, true brings back
  // the player's choice.
  AudioManager::StopSoundWhenPlayVideo(false);
  EXPECT_FALSE(AudioManager::SoundStatus);
  EXPECT_TRUE(AudioModel::Default().globalMute());
  EXPECT_EQ(store_->GetInt("isSoundEnabled", -1), 0);  // the keys keep the choice
  AudioManager::StopSoundWhenPlayVideo(true);
  EXPECT_TRUE(AudioManager::SoundStatus);
  EXPECT_FALSE(AudioManager::MusicStatus);  // stays off
  EXPECT_FALSE(AudioModel::Default().globalMute());
  // Each call raises the music event before the sound event, and raises the music event even
  // though music was off throughout.
  EXPECT_EQ(order, (std::vector<std::string>{"music", "sound", "music", "sound"}));
  EXPECT_FALSE(a->BGAudioSource->isPlaying());
}

TEST_F(AudioControllerTest, ButtonPressLeavesABreadcrumbAndAnimates) {
  UIAudioController* a = Create();
  GameObject* row = engine_->CreateObject("Row");
  // The button's name is a bare number, which says little in a log, so the breadcrumb puts the
  // parent's name before it: "Reward_Row-3".
  GameObject* button = row->CreateChild("3");
  button->SetLocalScale({1, 1, 1});
  std::vector<std::string> crumbs;
  UIAudioController::LogCrashlyticsLogs = [&crumbs](const std::string& l) { crumbs.push_back(l); };
  UIAudioController::TopWindowName = [] { return std::string("Reward"); };
  UIAudioController::CurrentSelectedButton = [button] { return button; };
  a->OnButtonTap();
  // After 6 frames, a tenth of a second, the button is still shrunk; by frame 18 it must be back
  // at exactly its starting scale, so repeated taps can't make it drift.
  Frames(6);
  EXPECT_LT(button->localScale().x, 1.0f);
  Frames(12);
  EXPECT_EQ(button->localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(crumbs, std::vector<std::string>{"Reward_Row-3"});
  // The number of a button decides the form: "6" stands without its parent, while "11" follows it.
  // A name that is not a number, such as "btn-buy", gives way to the parent's name.
  EXPECT_EQ(UIAudioController::Breadcrumb("Reward", "6", "Row"), "Reward_6");
  EXPECT_EQ(UIAudioController::Breadcrumb("Shop", "btn-buy", "Pack2"), "Shop_Pack2");
  EXPECT_EQ(UIAudioController::Breadcrumb("Shop", "11", "Pack2"), "Shop_Pack2-11");
}

TEST_F(AudioControllerTest, AnimationEventsPlayTheDingAndStopTheScreensSource) {
  UIAudioController* a = Create();
  GameObject* o = engine_->CreateObject("OpponentSearch");
  auto* sounds = o->AddComponent<animatorSounds>();
  sounds->find_opponent_Ding = UIAudioController::LoadClip("Sounds/OpponentFoundDing");
  AudioSource screenSource;
  screenSource.clip = sounds->find_opponent_Ding;
  // A looping source never ends by itself, so its silence later can only come from
  // onStopThisAudioSource.
  screenSource.loop = true;
  screenSource.Play();
  animatorSounds::OpponentFindScreenSource = [&screenSource] { return &screenSource; };
  sounds->onFind_opponent_Ding();
  EXPECT_EQ(a->thisAudioSource->OneShotLog(), std::vector<std::string>{"OpponentFoundDing"});
  sounds->onStopThisAudioSource();
  EXPECT_FALSE(screenSource.isPlaying());
  // The hook returns the address of a local source and TearDown doesn't reset this class's
  // statics, so it is cleared here before that source is gone.
  animatorSounds::OpponentFindScreenSource = nullptr;
}

}  // namespace
}  // namespace pel
