// The window "AchievementScreen": one row per listed achievement ("ach-<position in the list, from 1>")
// with its stars, the goal and progress of the tier in hand, and its coin reward or collect button; a
// reached tier's row moves to the top. Collecting records the tier and credits its coins in the same
// step (the claim and the coins are saved before anything animates), opens "AchievementCollectVideo",
// which shows the coins and offers more by video, and, once that popup is hidden, animates the row on
// to its next tier or to its completed state. Hiding the screen runs `onHidden` (the program's wiring recounts the main menu's badge).
// Not responsible for the achievement file (UserDataManager) or for paying the video's coins.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "state/achievements/achievements.h"

namespace pel {

class ScrollRect;
struct AudioClip;

class AchievementScreen : public ComponentT<AchievementScreen> {
 public:
  static constexpr double kScrollEnableDelay = 0.5;
  static constexpr double kPopupDelay = 0.45;
  static constexpr float kCollectLock = 0.5f;
  static constexpr float kCloseLock = 0.7f;
  static constexpr const char* kRowPrefix = "ach-";

  Handle<GameObject> achTemplate;  // inactive; its parent is the list's content
  Handle<ScrollRect> scrollRect;   // starts disabled
  // The list shown: UserDataManager's (rows change it in memory as the screen shows them).
  std::vector<Achievements>* achievemetnsDetails = nullptr;
  int coinRemain = 0;  // the reward of the tier being collected
  int totalCompletedAchievements = 0;
  int totalAchievements = 0;
  int targetID = 0;
  Handle<GameObject> CurrentContent;  // the row being collected

  void Start() override;
  void OnDisable() override;  // runs onHidden
  // Run when the screen hides (the program points it at the main menu's badge count).
  static inline std::function<void()> onHidden;
  void RemapReferences(const CloneMap& map) override;

  // The collect button of a row.
  void OnCollect(GameObject* row);
  // Opens "AchievementCollectVideo" with coinRemain.
  void callAchievementCollectVideo();
  // The reward popup was hidden: the collected row animates.
  void OnReawrdVideoScreenBack(bool isGotReward);
  void OnCloseButtonPressed();

  // The achievement's position (from 1) read from a row's name; 0 when the name is not a row's.
  static int RowPosition(const GameObject* row);
  // Scores as plain decimals without trailing zeros ("10", "2.5").
  static std::string ScoreText(float value);

  static std::shared_ptr<const AudioClip> StarSound();
  static std::shared_ptr<const AudioClip> CheckSound();

 private:
  void BuildRows();
  void FillRow(GameObject* row, Achievements& a);
  // Shows tier `index` of the achievement on the row: description with its goal, score, reward.
  void ShowTier(GameObject* row, const Achievements& a, int index, bool formattedNew);
  Achievements* RowAchievement(const GameObject* row);
  void SetScrolling(bool on);
  Routine CollectAnimation(Handle<GameObject> row);
  // After a wait of the animation: the row and its achievement again; false (input and scrolling given
  // back) when either is gone.
  bool ResumeRow(const Handle<GameObject>& rowHandle, GameObject*& row, Achievements*& a);

  bool animating_ = false;  // a row's animation holds input closed
};

void RegisterAchievementWindowTemplates();

}  // namespace pel
