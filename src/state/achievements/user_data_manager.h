// The player's in-game achievements: the encrypted file "AchievementData.xml" in the persistent folder
// (first made from the shipped "DataFiles/AchievementData"), read into `achDetails` for the achievements
// screen; tier claims and cloud restores written back at once; progress reports from play forwarded to
// the game service. An unreadable file is restored from its previous copy; without a readable copy the
// seed is used again and the tiers the player has claimed (kept in the player record) are put back.
// Main thread only. Not responsible for paying rewards (the reward popup pays what a claim returns).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formats/xml_document.h"
#include "state/achievements/achievements.h"
#include "state/core/singleton.h"

namespace pel {

class UserDataManager : public Singleton<UserDataManager> {
 public:
  static constexpr std::string_view Achievement_XML_Name = "AchievementData.xml";
  static constexpr std::string_view kSeedResource = "DataFiles/AchievementData";
  // Seconds after the manager starts before the file is loaded.
  static constexpr double kLoadDelay = 0.5;

  void Awake() override;
  void Start() override;

  // Loads the file (or its previous copy, or the seed) into xdoc_achievementData and achDetails.
  // Called by Start after kLoadDelay; may be called earlier (a cloud restore loads first).
  void LoadAchievementData();
  bool isLoaded() const { return loaded_; }

  // The claim of the current tier of achievement `id` (the screen has set that tier's rewardCollected and
  // cleared toDayDone in memory): the tier is recorded as collected, the star count rises, the claimed
  // tier is added to the player record's list and the file saved. The reward to pay, once: none when
  // the achievement is unknown, every tier is claimed already, the tier is not reached, or the file
  // already records this tier's reward as collected. With `creditCoins` the tier's coins are added to
  // the player's free coins in the same save of the player record that records the claimed tier.
  std::optional<RewardData> UpdateAchievementsData(int id, bool creditCoins = false);

  // Rebuilds the tier state from a completed-tier text ("id_stars_done" items joined by ";", as the
  // player record keeps it). Star counts are clamped to the achievement's tiers and never go down; an
  // item that does not read is skipped and logged; what was applied is saved.
  void AchievementSaveInXml(const std::string& CompletedAchievementIds);

  // A progress report from play: ids 1 to 10 advance the game service's achievement of that kind by
  // the value truncated to an integer (values below 1 advance nothing); other ids do nothing.
  // ResetValue is not used.
  void UpdateAchievementsProgress(int id, float value, bool ResetValue);

  // The achievement with that id in achDetails; null when none.
  Achievements* Find(std::string_view id);

  XmlDocument xdoc_achievementData;
  std::vector<Achievements> achDetails;

 private:
  std::string FilePath() const;
  std::optional<XmlDocument> SeedDocument() const;
  void ReadDocument();
  void Save();

  bool loaded_ = false;
};

}  // namespace pel
