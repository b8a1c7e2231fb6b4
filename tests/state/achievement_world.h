// A headless world for the achievements store tests: the profile world with a game-service stand-in
// of the test's own, a store component, and a small achievements file whose tiers are reached.
#pragma once
#include <optional>
#include <string>

#include "platform/formats/xml_document.h"
#include "platform/storage/files.h"
#include "profile_test_world.h"
#include "state/achievements/gpgs_achievement.h"
#include "state/achievements/user_data_manager.h"
#include "state/profile/data_encryptor.h"

namespace pel {

// Achievement "1": three tiers, every goal reached (claimable in turn). "4": three tiers, nothing reached.
// "7": one tier with a daily part and a "toDayDone" mark, reached. "11": hidden whatever the file says.
inline constexpr const char* kReachedAchievements = R"(<AchievementData>
  <Achievement id="1" title="t1" star="0" completed="False" targetCount="3" isShow="True">
    <target id="1" targetCompleted="True" rewardCollected="False" rewardType="Coin" rewardValue="25" desc="d1" totalScore="10" currentScore="10" />
    <target id="2" targetCompleted="False" rewardCollected="False" rewardType="MagnetPower" rewardValue="2" desc="d1" totalScore="50" currentScore="50" />
    <target id="3" targetCompleted="False" rewardCollected="False" rewardType="Gems" rewardValue="100" desc="d1" totalScore="200" currentScore="200" />
  </Achievement>
  <Achievement id="4" title="t4" star="0" completed="False" targetCount="3" isShow="True">
    <target id="1" targetCompleted="False" rewardCollected="False" rewardType="Coin" rewardValue="30" desc="d4" totalScore="10" currentScore="3" />
    <target id="2" targetCompleted="False" rewardCollected="False" rewardType="Coin" rewardValue="60" desc="d4" totalScore="50" currentScore="0" />
    <target id="3" targetCompleted="False" rewardCollected="False" rewardType="Coin" rewardValue="120" desc="d4" totalScore="200" currentScore="0" />
  </Achievement>
  <Achievement id="7" title="t7" star="0" completed="False" targetCount="1" isShow="true" toDayDone="TRUE">
    <target id="1" targetCompleted="True" rewardCollected="False" rewardType="Coin" rewardValue="40" desc="d7" totalScore="5" currentScore="5" subTotalScore="1" subCurrentScore="1" />
  </Achievement>
  <Achievement id="11" title="t11" star="0" completed="False" targetCount="1" isShow="True">
    <target id="1" targetCompleted="False" rewardCollected="False" rewardType="Coin" rewardValue="10" desc="d11" totalScore="10" currentScore="0" />
  </Achievement>
</AchievementData>)";

class AchievementWorld : public ProfileWorld {
 protected:
  void SetUp() override {
    ProfileWorld::SetUp();
    GPGS_Achievement::SetService(&service_);
    profile_ = CreateProfile();
  }
  void TearDown() override {
    GPGS_Achievement::SetService(nullptr);
    ProfileWorld::TearDown();
  }
  // A fresh process over the same folder: a new engine, settings store and profile.
  void Restart() {
    NewRun();
    profile_ = CreateProfile();
  }
  UserDataManager* CreateManager() {
    return harness_->engine().CreateObject("UserDataManager")->AddComponent<UserDataManager>();
  }
  // A manager with the file loaded.
  UserDataManager* LoadedManager() {
    UserDataManager* m = CreateManager();
    m->LoadAchievementData();
    return m;
  }
  std::string FilePath() const { return Path("AchievementData.xml"); }
  void WriteFile(const std::string& xml) const {
    ASSERT_TRUE(Files::WriteAtomic(FilePath(), DataEncryptor::Encrypt(xml), true));
  }
  // The file as it is on disk, decrypted and parsed; none when it does not read.
  std::optional<XmlDocument> FileDocument(const std::string& name = "AchievementData.xml") const {
    auto bytes = Files::ReadText(Path(name));
    if (!bytes) return std::nullopt;
    auto doc = XmlDocument::Parse(DataEncryptor::Decrypt(*bytes));
    if (!doc) return std::nullopt;
    return std::move(doc.value());
  }
  // An attribute of the `Achievement` element `id` (tier 0) or of its tier `tier` in the saved file.
  std::string FileValue(const std::string& id, int tier, const char* attribute) const {
    auto doc = FileDocument();
    if (!doc) return "<no file>";
    for (pugi::xml_node a : doc->Root().children("Achievement")) {
      if (id != a.attribute("id").as_string()) continue;
      if (tier == 0) return a.attribute(attribute).as_string("<none>");
      for (pugi::xml_node t : a.children("target"))
        if (t.attribute("id").as_int() == tier) return t.attribute(attribute).as_string("<none>");
    }
    return "<none>";
  }
  std::string Claimed() { return profile_->userProfileData()->_CompletedAchievementIds; }

  SimulatedGameServiceAchievements service_;
  UserProfile* profile_ = nullptr;
};

}  // namespace pel
