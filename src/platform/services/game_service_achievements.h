// The game service's achievements as the game reaches them: ten kinds of achievement, each advanced by a
// number of steps, only while the player is signed in to the game service. SimulatedGameServiceAchievements
// stands in for the outside service: it keeps the steps each kind has received and whether its first
// achievement is unlocked, and logs each advance so a person can follow what would have been sent.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pel {

// The ten kinds, in the order of the game's progress report ids 1 to 10.
enum class GameServiceAchievement {
  CompleteLevelsinClassicModes = 0,
  CompleteHardLevelsinClassicModes,
  WinMatchinMultiplayer,
  CompleteLevelsinMasterModes,
  CollectGiftReward,
  CollectDailyReward,
  CompleteEasyLevelinDailyChallenge,
  CompleteMediumLevelinDailyChallenge,
  CompleteHardLevelinDailyChallenge,
  CollectCustomize,
};
inline constexpr std::size_t kGameServiceAchievementKinds = 10;
std::string_view ValueName(GameServiceAchievement kind);

class GameServiceAchievements {
 public:
  virtual ~GameServiceAchievements() = default;
  virtual bool IsSignedIn() const = 0;
  // Advances the achievements of that kind by `steps` (at least 1); does nothing while signed out.
  virtual void Increment(GameServiceAchievement kind, std::int32_t steps) = 0;
};

class SimulatedGameServiceAchievements : public GameServiceAchievements {
 public:
  bool IsSignedIn() const override { return signedIn_; }
  void SetSignedIn(bool signedIn) { signedIn_ = signedIn; }
  void Increment(GameServiceAchievement kind, std::int32_t steps) override;

  // Steps received while signed in (saturating), and whether the kind's first achievement is unlocked.
  std::int64_t Steps(GameServiceAchievement kind) const { return steps_[static_cast<std::size_t>(kind)]; }
  bool Unlocked(GameServiceAchievement kind) const { return Steps(kind) > 0; }
  // Advances asked for, signed in or not.
  int requests() const { return requests_; }

 private:
  bool signedIn_ = true;
  std::array<std::int64_t, kGameServiceAchievementKinds> steps_{};
  int requests_ = 0;
};

}  // namespace pel
