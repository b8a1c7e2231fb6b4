// The computer opponent: given a name, a picture, a league and a level when a search hands the match to
// it, it then plays every round by placing the level's groups one at a time on the opponent's mirrored
// board at timed intervals (quicker when the player is two groups ahead, slower when it is two ahead
// itself) and reports the round solved when its last group is down. A pause of the application longer
// than 30 s during such a match loses it. While the board shows its loading overlay the computer waits
// and goes on once the overlay is gone (it never gives up a round on a passing overlay).
//
// The board it plays on belongs to the level window: it is reached through `board`, which the program's
// wiring fills. Remote lists that are short or unreadable fall back to their built-in defaults; with an
// empty name list the opponent takes a built-in name, with no avatar the card's default picture.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/prng.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/render/image.h"

namespace pel {

enum class AILevel { Easy = 0, Medium = 1, Hard = 2, Extream = 3 };

class AIManager : public ComponentT<AIManager> {
 public:
  static constexpr const char* kBuiltInName = "Alex";
  static constexpr double kLongestHarmlessPauseSeconds = 30;
  static constexpr double kOverlayRecheckSeconds = 0.5;

  // The opponent's mirrored board of the open level window.
  struct Board {
    std::function<bool()> exists;
    std::function<int()> totalGeneratedGroup;
    std::function<bool()> isShowLoading;
    std::function<void(int group)> placeGroup;  // drawn as placed on the mirrored board
    std::function<int()> playerGroups;          // the groups the player has placed on its own board
    std::function<void(int round)> roundSolved; // the opponent got the round
  };
  static inline Board board;

  static inline Handle<AIManager> _instance;
  static AIManager* Instance();

  AILevel _aiLevel = AILevel::Easy;
  std::vector<std::shared_ptr<const PixelImage>> AIAvatarImage_M, AIAvatarImage_F;
  int AIMin_ReponseTime = 3, AIMax_ReponseTime = 5;
  bool isFemale = false;
  std::vector<std::string> AIPlayerNameList;
  int ignoreAILevelNo = -1;
  int ailevelTemp = 0;
  float AISpeed = 0;
  std::vector<int> GroupNoList;
  int wordStartTime = 0;
  int timerValue = 0;

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void InitAIData();
  void AIResetForSeedMode();
  void CancelInvokeOnAIPlayer();
  void InitAILevel(int ai_);
  int getAIPlayerLeauge(int userRank);
  void SetAiResponseTime(AILevel level);
  float GetAiResponseTime();
  void manageGroupMultiplayer(float AISpeedValue);
  void playAIPlayer();
  void onAIPlayer();

  // The delay before the next placement, from the two group counts (playAIPlayer's rule).
  float NextPlacementDelay(int playerGroups, int computerGroups);
  Prng& prng() { return prng_; }

 private:
  bool BoardExists() const { return board.exists && board.exists(); }
  Prng prng_{0xA1A1A1ull};
};

}  // namespace pel
