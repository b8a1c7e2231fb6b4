// A headless world for the achievements screens: the level window world (main menu scene with its
// achievements store, profile, stack) with the real achievements windows registered, an achievements
// file written from a small table of achievements, and helpers to open the screen, press a row's
// collect button and read what a row shows.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow/wiring.h"
#include "achievements/achievement_collect_video.h"
#include "achievements/achievement_screen.h"
#include "gameplay/level_window_world.h"
#include "platform/services/device_network.h"
#include "platform/services/rewarded_video.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "kit/popups/popup_parts.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/locale/locale_manager.h"
#include "shell/windows/input_controller.h"
#include "state/achievements/user_data_manager.h"
#include "state/profile/user_profile_data.h"
#include "state/profile/xml_to_class.h"

namespace pel::test {

struct TierSpec {
  float total = 10;
  float current = 0;
  int reward = 25;
  bool reached = false;    // targetCompleted
  bool collected = false;  // rewardCollected
};

struct AchievementSpec {
  int id = 1;
  int star = 0;
  std::vector<TierSpec> tiers = {TierSpec{}};
  bool isShow = true;
  bool completed = false;
};

// The achievements file's text for these achievements (title and description ids of the shipped list).
inline std::string AchievementFile(const std::vector<AchievementSpec>& list) {
  auto b = [](bool v) { return v ? "True" : "False"; };
  std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AchievementData>\n";
  for (const AchievementSpec& a : list) {
    const std::string id = std::to_string(a.id);
    x += "  <Achievement id=\"" + id + "\" title=\"txt_achTitle" + id + "\" star=\"" + std::to_string(a.star) +
         "\" completed=\"" + b(a.completed) + "\" targetCount=\"" + std::to_string(a.tiers.size()) + "\" isShow=\"" +
         b(a.isShow) + "\" toDayDone=\"True\">\n";
    for (std::size_t i = 0; i < a.tiers.size(); ++i) {
      const TierSpec& t = a.tiers[i];
      auto num = [](float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
      };
      x += "    <target id=\"" + std::to_string(i + 1) + "\" targetCompleted=\"" + b(t.reached) + "\" rewardCollected=\"" +
           b(t.collected) + "\" rewardType=\"Coin\" rewardValue=\"" + std::to_string(t.reward) + "\" desc=\"txt_achDesc" + id +
           "\" totalScore=\"" + num(t.total) + "\" currentScore=\"" + num(t.current) + "\" />\n";
    }
    x += "  </Achievement>\n";
  }
  return x + "</AchievementData>\n";
}

class AchievementsWorld {
 public:
  explicit AchievementsWorld(const std::vector<AchievementSpec>& list, int width = 540, int height = 960) : w(width, height) {
    RegisterAchievementWindowTemplates();
    WireMenuChecks();  // the program's join of the screen's hiding to the menu's badge
    GoogleAdMobController::ResetForTests();
    DeviceNetwork::SetInternetAvailable(true);
    std::ofstream(w.root / "persistent" / "AchievementData.xml", std::ios::binary) << AchievementFile(list);
    // The store, the string tables and the sounds as the main scene has them (the level window world
    // builds only the menu's scene).
    data = w.engine.CreateObject("UserDataManager")->AddComponent<UserDataManager>();
    locale = w.engine.CreateObject("LocaleManager")->AddComponent<LocaleManager>();
    GameObject* audioObject = w.engine.CreateObject("UIAudioController");
    UIAudioController* audio = audioObject->AddComponent<UIAudioController>();
    audio->ButtonTapSound = UIAudioController::LoadClip("Sounds/ButtonTap");
    audio->Close_Button = UIAudioController::LoadClip("Sounds/CloseButton");
    Settle();
    data->LoadAchievementData();
    w.Advance(3.0);  // the menu's start and the gate
  }
  ~AchievementsWorld() {
    GoogleAdMobController::ResetForTests();
    DeviceNetwork::SetInternetAvailable(std::nullopt);
  }

  // Lets language tables built on workers arrive.
  void Settle() {
    w.harness.FinishBackgroundWork([] {
      if (LocaleManager* m = LocaleManager::Instance()) m->JoinBuildsForTests();
    });
  }
  void ChangeLanguage(std::string_view name) {
    locale->ChangeLocale(name);
    Settle();
  }

  GameObject* OpenScreen() {
    screen = w.stack->SpawnUIScreen("AchievementScreen", false, true);
    w.Advance(1.0);  // the rows, and scrolling on after 0.5 s
    return screen;
  }
  GameObject* Row(int position) const {
    return screen ? screen->Find("SafeArea/MainContent/Scroll View/Content/ach-" + std::to_string(position)) : nullptr;
  }
  // The rows in the list's order, by name.
  std::vector<std::string> RowOrder() const {
    std::vector<std::string> names;
    GameObject* list = screen ? screen->Find("SafeArea/MainContent/Scroll View/Content") : nullptr;
    for (std::size_t i = 0; list && i < list->childCount(); ++i)
      if (AchievementScreen::RowPosition(list->GetChild(i)) > 0) names.push_back(list->GetChild(i)->name());
    return names;
  }
  static bool Active(GameObject* row, const std::string& path) {
    GameObject* o = row ? row->Find(path) : nullptr;
    return o && o->activeInHierarchy();
  }
  static std::string TextOf(GameObject* row, const std::string& path) {
    Text* t = row ? TextAt(row, path) : nullptr;
    return t ? t->text : "<none>";
  }
  // "110" for stars 1 and 2 lit, 3 dark.
  static std::string Stars(GameObject* row) {
    std::string s;
    for (int n = 1; n <= 3; ++n) {
      const std::string star = "stars-content/star-" + std::to_string(n);
      const bool lit = Active(row, star + "/enable-star");
      EXPECT_NE(lit, Active(row, star + "/disable-star")) << star;
      s += lit ? '1' : '0';
    }
    return s;
  }
  static std::string Flashes(GameObject* row) {
    std::string s;
    for (int n = 1; n <= 3; ++n) s += Active(row, "stars-content/star-" + std::to_string(n) + "/achievement_star") ? '1' : '0';
    return s;
  }
  static float Fill(GameObject* row) {
    GameObject* bar = row ? row->Find("progress-content/bar-enable") : nullptr;
    Image* img = bar ? bar->GetComponent<Image>() : nullptr;
    return img ? img->fillAmount : -1.0f;
  }
  // Presses a button once the input gate is open.
  void Press(GameObject* button) {
    ASSERT_TRUE(w.RunUntil([] { return InputController::canInput(); }, 10, "the input gate"));
    ASSERT_TRUE(button && button->GetComponent<Button>()) << (button ? button->Path() : "no button");
    button->GetComponent<Button>()->Invoke();
  }
  void Collect(int position) { Press(Row(position) ? Row(position)->Find("reward-content/btn-collect") : nullptr); }
  AchievementCollectVideo* Popup() const {
    GameObject* top = w.stack->PeekScreen();
    return top ? top->GetComponent<AchievementCollectVideo>() : nullptr;
  }
  GameObject* PopupPart(const std::string& path) const {
    GameObject* top = w.stack->PeekScreen();
    return top ? top->Find("SafeArea/MainContent/" + path) : nullptr;
  }
  int Coins() { return w.profile->GetTotalCoin(); }
  void SetCoins(int n) { w.profile->UpdateTotalCoin(n - w.profile->GetTotalCoin(), CoinType::freeCoins, false); }
  // The player record as saved on disk.
  UserProfileData Saved() {
    auto saved = XmlToClass::xmlToClass<UserProfileData>(UserProfileData::kFileName, w.profile->persistantPath);
    EXPECT_TRUE(saved.ok()) << saved.error();
    return saved.ok() ? *saved : UserProfileData{};
  }

  LevelWindowWorld w;
  UserDataManager* data = nullptr;
  LocaleManager* locale = nullptr;
  GameObject* screen = nullptr;
};

}  // namespace pel::test
