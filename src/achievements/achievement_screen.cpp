// The achievements screen (achievement_screen.h): building the rows, collecting a tier and the row's
// animation after the reward popup.
#include "achievements/achievement_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "achievements/achievement_collect_video.h"
#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/tween/ease.h"
#include "platform/ui/tween/tween.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "kit/popups/popup_parts.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "state/achievements/user_data_manager.h"

namespace pel {
namespace {

constexpr char kTag[] = "AchievementScreen";
constexpr char kRatingCounter[] = "Ac_Rateus_count";

// A null row or a path the row lacks is skipped silently, so a renamed template child shows up as
// a part that no longer switches, not as an error.
void Show(GameObject* row, const std::string& path, bool on) {
  if (GameObject* o = row ? row->Find(path) : nullptr) o->SetActive(on);
}

void SetText(GameObject* row, const std::string& path, const std::string& text) {
  if (Text* t = TextAt(row, path)) t->SetText(text);
}

std::string StarPath(int n) { return "stars-content/star-" + std::to_string(n); }

// The lit and the dark picture share one place, so both are switched together to keep exactly one
// of them showing.
void LightStar(GameObject* row, int n, bool lit) {
  Show(row, StarPath(n) + "/enable-star", lit);
  Show(row, StarPath(n) + "/disable-star", !lit);
}

// Reads the state back from the row itself; a missing star counts as dark.
bool StarLit(GameObject* row, int n) {
  GameObject* o = row ? row->Find(StarPath(n) + "/enable-star") : nullptr;
  return o && o->activeSelf();
}

void PlaySound(const std::shared_ptr<const AudioClip>& clip, float delay = 0) {
  UIAudioController* audio = UIAudioController::Instance();
  if (!audio || !clip) return;
  if (delay > 0) {
    audio->OnPlayAudioOneShot(clip, delay);
  } else {
    audio->OnPlayAudioOneShot(clip);
  }
}

// The tier index the row shows for an achievement: `star`, or the last tier once all are collected.
int TierIndex(const Achievements& a) { return a.star < a.targetCount ? a.star : a.targetCount - 1; }

}  // namespace

// The clip is loaded on the first call and the same pointer is handed out afterwards, so playing
// it in a loop costs no further load.
std::shared_ptr<const AudioClip> AchievementScreen::StarSound() {
  static const auto clip = UIAudioController::LoadClip("Sounds/AchievementStar");
  return clip;
}

std::shared_ptr<const AudioClip> AchievementScreen::CheckSound() {
  static const auto clip = UIAudioController::LoadClip("Sounds/AchievementCheck");
  return clip;
}

// Values that are not finite read "0", and a negative zero loses its sign. Seven digits are enough
// for any whole number below the 1e7 limit: 9999999 still prints in full, while 12345678 takes the
// integer path.
std::string AchievementScreen::ScoreText(float value) {
  if (!std::isfinite(value)) return "0";
  // Up to seven significant digits, never in scientific form (the file's goals are whole or short).
  if (std::fabs(value) >= 1e7f) return FormatInt(static_cast<std::int64_t>(std::llround(value)));
  std::string s = FormatGeneral(value, 7);
  return s == "-0" ? "0" : s;
}

// The name is the only link from a row back to its achievement. "ach-3" gives 3; "achTemplate"
// lacks the dash of the prefix and gives 0, as do "ach-0" and "ach-x".
int AchievementScreen::RowPosition(const GameObject* row) {
  if (row == nullptr) return 0;
  const std::string& name = row->name();
  const std::string prefix = kRowPrefix;
  if (name.rfind(prefix, 0) != 0) return 0;
  const auto n = ParseInt32(std::string_view(name).substr(prefix.size()));
  return n && *n > 0 ? *n : 0;
}

// The handles are set on the window's template, so a clone has to point them at its own objects. A
// new handle field that the template fills needs a line here too.
void AchievementScreen::RemapReferences(const CloneMap& map) {
  map.Remap(achTemplate);
  map.Remap(scrollRect);
  map.Remap(CurrentContent);
}

void AchievementScreen::Start() { BuildRows(); }

// The input is released before onHidden runs, so the callback finds it no longer held by a row's
// animation. Clearing animating_ first also keeps ResumeRow from releasing it a second time.
void AchievementScreen::OnDisable() {
  if (animating_) {
    // Gone while a row animated: the input it held reopens.
    animating_ = false;
    InputController::EnableInput(false);
  }
  if (onHidden) onHidden();
}

void AchievementScreen::SetScrolling(bool on) {
  if (ScrollRect* s = scrollRect.Get()) s->SetEnabled(on);
}

// Position n maps to element n - 1, and 0 or a number past the end gives null. The pointer goes
// into the live vector, so it must not be kept across a wait during which the list may be
// replaced.
Achievements* AchievementScreen::RowAchievement(const GameObject* row) {
  const int position = RowPosition(row);
  if (position <= 0 || achievemetnsDetails == nullptr || position > static_cast<int>(achievemetnsDetails->size()))
    return nullptr;
  return &(*achievemetnsDetails)[static_cast<std::size_t>(position - 1)];
}

// Clones the template once per listed achievement and fills each copy before showing it. The rows
// edit the manager's own list through achievemetnsDetails, not a copy of it.
void AchievementScreen::BuildRows() {
  UserDataManager* data = UserDataManager::instance.Get();
  if (data && !data->isLoaded()) data->LoadAchievementData();
  achievemetnsDetails = data ? &data->achDetails : nullptr;
  GameObject* tpl = achTemplate.Get();
  GameObject* list = tpl ? tpl->parent() : nullptr;
  if (achievemetnsDetails == nullptr || list == nullptr || engine() == nullptr) {
    LogWarning(kTag, "no achievements to list");
    return;
  }
  tpl->SetActive(false);
  for (std::size_t i = 0; i < achievemetnsDetails->size(); ++i) {
    Achievements& a = (*achievemetnsDetails)[i];
    // Unlisted entries get no row but still use up a position: with the third one unlisted the
    // rows are ach-1, ach-2 and ach-4, which keeps RowAchievement's direct indexing right.
    if (!a.isShow) continue;
    ++totalAchievements;
    targetID = TierIndex(a);
    // FillRow indexes the tier without a check of its own, so an achievement without one has to be
    // dropped here.
    if (a.TierInHand() == nullptr) {
      LogWarning(kTag, "achievement " + a.id + " has no tier to show");
      continue;
    }
    GameObject* row = engine()->Instantiate(*tpl, list);
    row->SetLocalScale({1, 1, 1});
    row->SetName(kRowPrefix + std::to_string(i + 1));
    FillRow(row, a);
    row->SetActive(true);
    if (a.completed) ++totalCompletedAchievements;
  }
  // The last row in the list's order draws no separator under it.
  for (std::size_t i = list->childCount(); i-- > 0;) {
    GameObject* c = list->GetChild(i);
    if (c != tpl && RowPosition(c) > 0) {
      Show(c, "text-contents/img-Line", false);
      break;
    }
  }
  // The scroll area starts disabled in the template and opens half a second after the rows are
  // built.
  Invoke("EnableScrolling", kScrollEnableDelay, [this] { SetScrolling(true); });
}

// Used both for the first fill and for moving on to the next tier. An index outside the tiers
// leaves the row's texts as they are, and a tier without a reward shows 0.
void AchievementScreen::ShowTier(GameObject* row, const Achievements& a, int index, bool formattedNew) {
  (void)formattedNew;  // both forms put the goal in place of "###"
  if (index < 0 || index >= static_cast<int>(a.target.size())) return;
  const Ach_Target& t = a.target[static_cast<std::size_t>(index)];
  ShowTextById(row->Find("text-contents/txt-desc"), t.desc, ScoreText(t.totalScore));
  SetText(row, "progress-content/txt_achScore", ScoreText(t.currentScore) + "/" + ScoreText(t.totalScore));
  const RewardData* reward = t.Reward();
  SetText(row, "reward-content/txt-rewardValue", std::to_string(reward ? reward->Value : 0));
}

// Needs a valid tier index, which BuildRows has checked. Sets both states of nearly every
// switchable part, so little depends on how the template was left.
void AchievementScreen::FillRow(GameObject* row, Achievements& a) {
  const int index = TierIndex(a);
  Ach_Target& tier = a.target[static_cast<std::size_t>(index)];
  // Stars: every one lit for a completed achievement (its bar shown full), else one per collected tier.
  if (a.completed) tier.currentScore = tier.totalScore;
  for (int n = 1; n <= kMaxTiers; ++n) {
    // With one tier collected, star 1 is lit and the ones after it stay dark.
    LightStar(row, n, a.completed || n <= a.star);
    Show(row, StarPath(n) + "/achievement_star", false);
  }
  ShowTextById(row->Find("text-contents/txt-title"), a.title);
  ShowTier(row, a, index, true);
  if (GameObject* bar = row->Find("progress-content/bar-enable"))
    if (Image* img = bar->GetComponent<Image>())
      img->fillAmount = tier.totalScore > 0 ? std::clamp(tier.currentScore / tier.totalScore, 0.0f, 1.0f) : 0.0f;
  Show(row, "progress-content/achievement_bar_fill", false);
  Show(row, "reward-content/btn-collect/achievement_press", false);
  if (GameObject* b = row->Find("reward-content/btn-collect"))
    if (Button* button = b->GetComponent<Button>()) {
      // Clears listeners the clone may carry, so one tap runs one collect.
      button->RemoveAllListeners();
      // The listener holds handles instead of raw pointers, so a tap after the screen or the row
      // is gone does nothing.
      Handle<AchievementScreen> self = this;
      Handle<GameObject> r = row;
      button->AddListener([self, r] {
        if (self.Get() && r.Get()) self->OnCollect(r.Get());
      });
    }
  // The button and the reward label occupy the same spot, so one is hidden as the other is shown.
  // Moving to the front means that, of several rows with a reward waiting, the one filled last
  // ends on top.
  auto offerCollect = [row] {
    Show(row, "reward-content/txt-reward", false);
    Show(row, "reward-content/btn-collect", true);
    row->SetAsFirstSibling();
  };
  if (tier.targetCompleted && !tier.rewardCollected) {
    offerCollect();
  } else if (!tier.targetCompleted) {
    Show(row, "reward-content/txt-reward", true);
    Show(row, "reward-content/btn-collect", false);
  }
  // Covers a tier whose score has reached the goal, say 10 of 10, while its completed flag is
  // still unset; the branch above has just hidden its button.
  if (!a.completed && tier.currentScore >= tier.totalScore) offerCollect();
  Show(row, "reward-content", !a.completed);
  Show(row, "img-checkmark", a.completed);
  Show(row, "img-checkmark/star_particlegreen", a.completed);
}

// Runs in a fixed order: lock the input, check the row, save the claim, then schedule the popup.
// The 0.5 s lock outlasts the 0.45 s popup delay, so taps stay shut until the popup is due.
void AchievementScreen::OnCollect(GameObject* row) {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(kCollectLock);
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnButtonTap();
  if (SettingsStore* s = engine() ? engine()->settingsStore() : nullptr)
    s->SetInt(kRatingCounter, std::max(0, s->GetInt(kRatingCounter, 0)) + 1);
  Achievements* a = RowAchievement(row);
  UserDataManager* data = UserDataManager::instance.Get();
  // The star check also guards the indexing below: star is the index of the tier being collected
  // and must be less than the tier count.
  if (a == nullptr || data == nullptr || a->star >= a->targetCount) {
    LogWarning(kTag, "a collect on a row with nothing to collect: " + (row ? row->name() : std::string("?")));
    return;
  }
  const auto id = ParseInt32(a->id);
  if (!id) {
    LogWarning(kTag, "the achievement id \"" + a->id + "\" is not a number; nothing collected");
    return;
  }
  // Scrolling stays off from here through the popup and the row's animation; each way out of that
  // path has to turn it on again.
  SetScrolling(false);
  Show(row, "reward-content/btn-collect/achievement_press", true);
  a->target[static_cast<std::size_t>(a->star)].rewardCollected = true;
  a->toDayDone = false;
  // Kept for CollectAnimation, which starts only later and needs to know which row to move on.
  CurrentContent = row;
  // The claim and its coins are saved now: the popup and the row's animation only show them.
  const std::optional<RewardData> reward = data->UpdateAchievementsData(*id, true);
  if (!reward) {
    // Refused (already collected, or not reached): the row stays as it was and nothing opens.
    Show(row, "reward-content/btn-collect/achievement_press", false);
    CurrentContent = nullptr;
    SetScrolling(true);
    return;
  }
  coinRemain = reward->Value;
  Invoke("callAchievementCollectVideo", kPopupDelay, [this] { callAchievementCollectVideo(); });
}

// The reward is handed over right after the popup is spawned, since the popup has only its default
// amount until then.
void AchievementScreen::callAchievementCollectVideo() {
  StackManager* stack = StackManager::Instance();
  GameObject* w = stack ? stack->SpawnUIScreen("AchievementCollectVideo", false, true) : nullptr;
  if (auto* popup = w ? w->GetComponent<AchievementCollectVideo>() : nullptr) {
    popup->rewardValue = coinRemain;
  } else {
    // No popup to close: the row moves on at once.
    OnReawrdVideoScreenBack(false);
  }
}

void AchievementScreen::OnReawrdVideoScreenBack(bool isGotReward) {
  (void)isGotReward;
  StartRoutine("CollectAnimation", CollectAnimation(CurrentContent));
}

// Called after the waits of CollectAnimation, with row and a refreshed through the references. On
// false the caller must return at once, because input and scrolling have already been given back.
// Input is released only while animating_ is set, so a hold that OnDisable has ended is not
// released again.
bool AchievementScreen::ResumeRow(const Handle<GameObject>& rowHandle, GameObject*& row, Achievements*& a) {
  // The list may be read again meanwhile (a restore from the cloud): the achievement is looked up anew.
  row = rowHandle.Get();
  a = RowAchievement(row);
  if (row && a) return true;
  if (animating_) {
    animating_ = false;
    InputController::EnableInput(false);
  }
  SetScrolling(true);
  return false;
}

// Starts after the claim is recorded, so the star count already includes the tier just collected.
// A count below the number of tiers moves the row on to its next tier; otherwise the row turns
// into its completed form.
Routine AchievementScreen::CollectAnimation(Handle<GameObject> rowHandle) {
  Achievements* a = RowAchievement(rowHandle.Get());
  if (a == nullptr) {
    SetScrolling(true);
    co_return;
  }
  // No other collect starts while a row animates.
  InputController::DisableInput(false);
  animating_ = true;
  // Taken once so that the whole animation works on one tier. With s = 1, star 1 flashes and
  // lights, and target[1], the second tier, is shown next.
  const int s = a->star;
  co_await WaitSeconds{0.5};
  GameObject* row = nullptr;
  if (!ResumeRow(rowHandle, row, a)) co_return;
  const std::string flash = StarPath(s) + "/achievement_star";
  if (s < a->targetCount) {
    GameObject* barObject = row->Find("progress-content/bar-enable");
    // The bar takes one second to empty. The flash comes halfway through, and the new tier's texts
    // appear at its end, 1.5 s into the animation.
    if (Image* bar = barObject ? barObject->GetComponent<Image>() : nullptr) TweenFill(bar, 0.0f, 1.0).SetEase(Ease::InSine);
    if (GameObject* glow = row->Find("progress-content/achievement_bar_fill")) {
      glow->SetActive(true);
      if (barObject) TweenLocalMoveX(glow, barObject->localPosition().x, 1.0).SetEase(Ease::InSine);
    }
    if (GameObject* reward = row->Find("reward-content"))
      for (const auto& child : reward->children()) child->SetActive(child->name() != "btn-collect");
    co_await WaitSeconds{0.5};
    if (!ResumeRow(rowHandle, row, a)) co_return;
    PlaySound(StarSound(), 0.1f);
    Show(row, flash, true);
    co_await WaitSeconds{0.5};
    if (!ResumeRow(rowHandle, row, a)) co_return;
    Show(row, "progress-content/achievement_bar_fill", false);
    ShowTier(row, *a, s, false);
    Show(row, "reward-content", true);
    co_await WaitSeconds{0.5};
    if (!ResumeRow(rowHandle, row, a)) co_return;
    LightStar(row, s, true);
    Show(row, flash, false);
    // The next tier may be reached already: it offers its collect at once.
    const Ach_Target* next = s < static_cast<int>(a->target.size()) ? &a->target[static_cast<std::size_t>(s)] : nullptr;
    // The same two tests as in FillRow, without moving the row to the top, so it stays where the
    // player is looking.
    if (next && ((next->targetCompleted && !next->rewardCollected) || next->currentScore >= next->totalScore)) {
      Show(row, "reward-content/txt-reward", false);
      Show(row, "reward-content/btn-collect", true);
    }
    SetScrolling(true);
    animating_ = false;
    InputController::EnableInput(false);
    co_return;
  }
  // The last tier: its star flashes, the stars above the achievement's tiers come in one by one, then
  // the check mark.
  Show(row, flash, true);
  co_await WaitSeconds{0.3};
  // What is left to wait before the check mark. Each extra star takes 0.3 s of it: with two of
  // them 0.3 + 0.6 + 0.1 gives one second, the same as 0.3 + 0.7 with none.
  double d = 0.7;
  for (int n = a->targetCount + 1; n <= kMaxTiers; ++n) {
    if (!ResumeRow(rowHandle, row, a)) co_return;
    // A star already lit is passed over without a flash, a sound or a wait.
    if (StarLit(row, n)) continue;
    d -= 0.3;
    Show(row, StarPath(n) + "/achievement_star", true);
    PlaySound(StarSound(), 0.1f);
    co_await WaitSeconds{0.3};
  }
  PlaySound(StarSound(), 0.1f);
  ++totalCompletedAchievements;
  // The floor at zero matters once more than two stars have come in, as the remainder then drops
  // below zero.
  co_await WaitSeconds{std::max(0.0, d)};
  if (!ResumeRow(rowHandle, row, a)) co_return;
  if (GameObject* check = row->Find("img-checkmark")) {
    check->SetActive(true);
    // Starts small so that the tween has something to grow from; the OutBack ease goes slightly
    // past full size before settling.
    check->SetLocalScale({0.3f, 0.3f, 1});
    TweenScale(check, 1.0f, 0.3).SetEase(Ease::OutBack);
  }
  Show(row, "img-checkmark/star_particlegreen", true);
  PlaySound(CheckSound());
  Show(row, "reward-content", false);
  // Ends all flashes and lights every star, including those above the achievement's own tier
  // count, which is how FillRow draws a completed row.
  for (int n = 1; n <= kMaxTiers; ++n) {
    Show(row, StarPath(n) + "/achievement_star", false);
    LightStar(row, n, true);
  }
  SetScrolling(true);
  animating_ = false;
  InputController::EnableInput(false);
}

// The tap has to be accepted before the close is scheduled; a refused tap leaves the screen open.
void AchievementScreen::OnCloseButtonPressed() {
  if (AcceptPopupTap(kCloseLock, true)) ClosePopupLater(*this);
}

}  // namespace pel
