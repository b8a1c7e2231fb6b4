/*
 * Keeps two views of the player's achievements in step: the XML document that gets saved and the
 * records built from it. Loading picks the file, its backup or the shipped seed, then fills the
 * records from that document. A claim or a cloud restore looks up record and element by the same
 * id text, changes both and saves the whole document. loaded_ guards the pair: both operations
 * load first when it is false, and Save does nothing without it. Progress reports go straight to
 * the game service and touch neither view.
 */
#include "state/achievements/user_data_manager.h"

#include <cmath>
#include <limits>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "state/achievements/achievement_document.h"
#include "state/achievements/gpgs_achievement.h"
#include "state/core/saved_file_recovery.h"
#include "state/core/settings_keys.h"
#include "state/profile/data_encryptor.h"
#include "state/profile/user_profile.h"
#include "state/profile/xml_parser.h"

namespace pel {
namespace {

constexpr std::string_view kTag = "UserDataManager";
// The match-mode achievement, left out of a new file while the match mode is switched off.
constexpr std::string_view kMultiplayerAchievement = "3";

// Empty parts are kept, so "1_2_0" gives three parts and an empty text gives one empty part. The
// result therefore has at least one entry, which lets callers read parts[0] unchecked. The parts
// are views into `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

void UserDataManager::Awake() {
  Singleton<UserDataManager>::Awake();
  // An object that did not become the instance must not replace the profile's callback.
  if (instance.Get() != this) return;
  // The cloud synchronisation hands the restored list of claimed tiers to the profile, which passes it on.
  if (UserProfile* profile = UserProfile::Instance()) {
    // The callback looks the instance up when it runs instead of capturing `this`, so the profile
    // holds no pointer to a manager that may be gone by then.
    profile->onAchievementsFromServer = [](const std::string& ids) {
      if (UserDataManager* m = instance.Get()) m->AchievementSaveInXml(ids);
    };
  }
}

void UserDataManager::Start() {
  Invoke("LoadAchievementData", kLoadDelay, [this] {
    // A claim or a cloud restore during the delay may have loaded the file already; a second load
    // would rebuild achDetails for nothing.
    if (!loaded_) LoadAchievementData();
  });
}

std::string UserDataManager::FilePath() const { return Files::Join(XMLParser::PersistentPath(), Achievement_XML_Name); }

std::optional<XmlDocument> UserDataManager::SeedDocument() const {
  auto seed = XMLParser::ParseXML(kSeedResource, XMLParser::FileLocation::ApplicationResource, false);
  if (!seed) return std::nullopt;
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  // The default of 1 keeps the match achievement when the setting was never stored; only an
  // explicit 0 removes it.
  if (settings && settings->GetInt(keys::is_multiplayer_enabled, 1) == 0)
    achievement_xml::RemoveAchievements(*seed, kMultiplayerAchievement);
  return seed;
}

void UserDataManager::LoadAchievementData() {
  // Reset before anything can fail: an early return below then leaves an empty list and loaded_
  // false, which stops Save from writing over the file.
  achDetails.clear();
  loaded_ = false;
  const std::string name(Achievement_XML_Name);
  const std::string path = FilePath();
  const std::string backup = Files::BackupPath(path);
  Files::RemoveStaleTemporaries(path);
  using Loc = XMLParser::FileLocation;

  // 1. The file itself.
  std::optional<XmlDocument> doc;
  // Kept for step 3, where it helps tell a first run from a file that exists but cannot be read.
  const Files::EntryKind kind = Files::KindOf(path);
  if (kind == Files::EntryKind::File) {
    doc = XMLParser::ParseXML(name, Loc::PersistantResource, true);
    if (!doc) LogError(kTag, "the achievements file does not read");
  } else if (kind == Files::EntryKind::Other) {
    LogError(kTag, "the achievements file " + path + " is not a regular file; it is treated as unreadable");
  }

  // 2. Its previous copy, put back in its place.
  if (!doc && Files::KindOf(backup) == Files::EntryKind::File) {
    // The check above uses Files::BackupPath while the name is spelled out here, so both must
    // agree on the ".bak" suffix.
    doc = XMLParser::ParseXML(name + ".bak", Loc::PersistantResource, true);
    if (doc) {
      LogWarning(kTag, "the achievements file was restored from its previous copy");
      // This text goes directly to WriteAtomic and not through XMLParser::SaveXML, so it has to be
      // encrypted here. A failed write is only logged, because the document in memory is good and
      // loading carries on with it.
      const std::string text = DataEncryptor::Encrypt(doc->ToText());
      Status s = saved_file::RestoreOver(path, kTag, [&] { return Files::WriteAtomic(path, text, false); });
      if (!s) LogError(kTag, "the restored achievements are not written yet (" + s.error() + "); the next save writes them");
    } else {
      LogError(kTag, "the previous copy of the achievements file does not read either");
    }
  }

  // 3. No readable copy: the seed, with the player's claimed tiers put back after it is read.
  bool seeded = false;
  if (!doc) {
    // With both copies missing there is nothing to rescue, so a first run logs no error. Otherwise
    // whatever occupies the two paths is moved aside before the new file is written.
    if (kind != Files::EntryKind::Missing || Files::KindOf(backup) != Files::EntryKind::Missing) {
      LogError(kTag, "no readable copy of the achievements file; it is made again from the shipped list");
      saved_file::MoveAside(path, kTag);
      saved_file::MoveAside(backup, kTag);
    }
    auto seed = SeedDocument();
    if (!seed) {
      LogError(kTag, "the shipped achievement list \"" + std::string(kSeedResource) + "\" does not read");
      return;
    }
    if (Status s = XMLParser::SaveXML(*seed, name, true); !s) LogError(kTag, "cannot save the achievements: " + s.error());
    // The seed is read back from the saved file and not used directly, so the document in memory
    // is one that is known to load again. A failed save is only logged above; this read decides
    // whether loading can go on.
    doc = XMLParser::ParseXML(name, Loc::PersistantResource, true);
    if (!doc) {
      LogError(kTag, "the new achievements file does not read back; no achievements this run");
      return;
    }
    seeded = true;
  }

  xdoc_achievementData = std::move(*doc);
  // Must be set before AchievementSaveInXml runs below: that method calls LoadAchievementData
  // while loaded_ is false, which would recurse into this one.
  loaded_ = true;
  ReadDocument();
  if (seeded) {
    UserProfile* profile = UserProfile::Instance();
    const std::string claimed = profile ? profile->userProfileData()->_CompletedAchievementIds : std::string();
    // "NA" stands for an empty list just as an empty text does, so neither starts a restore.
    if (!claimed.empty() && claimed != "NA") {
      LogWarning(kTag, "the claimed tiers of the player record are put back: " + claimed);
      AchievementSaveInXml(claimed);
    }
  }
}

void UserDataManager::ReadDocument() {
  // Read also corrects the document, but nothing is saved here; corrected values reach the file
  // with the next Save.
  achievement_xml::ReadResult r = achievement_xml::Read(xdoc_achievementData);
  achDetails = std::move(r.list);
  if (r.clamped > 0)
    LogWarning(kTag, FormatInt(r.clamped) + " achievement value(s) out of range were clamped; first: " + r.firstClamp);
  if (!r.stoppedAt.empty())
    LogError(kTag, "the achievements stop at a malformed value (" + r.stoppedAt + "); " + FormatInt(static_cast<int>(achDetails.size())) + " read");
}

void UserDataManager::Save() {
  if (!loaded_) return;  // never replace the file with an empty document
  if (Status s = XMLParser::SaveXML(xdoc_achievementData, Achievement_XML_Name, true); !s)
    LogError(kTag, "cannot save the achievements: " + s.error());
}

// The pointer refers into achDetails, so it is good only until the list is next reloaded.
Achievements* UserDataManager::Find(std::string_view id) {
  for (Achievements& a : achDetails)
    if (a.id == id) return &a;
  return nullptr;
}

// Checks come first and changes after: a refused claim leaves the document as it was. An accepted
// one updates the record and the element together, then the player record, then the file.
std::optional<RewardData> UserDataManager::UpdateAchievementsData(int id, bool creditCoins) {
  namespace ax = achievement_xml;
  if (!loaded_) LoadAchievementData();
  const std::string idText = FormatInt(id);
  pugi::xml_node element = ax::FindAchievement(xdoc_achievementData, idText);
  Achievements* a = Find(idText);
  if (!element || !a) {
    LogWarning(kTag, "a claim of the unknown achievement " + idText);
    Save();
    return std::nullopt;
  }
  if (a->star >= a->targetCount) {
    LogWarning(kTag, "a claim of achievement " + idText + " whose tiers are all claimed");
    return std::nullopt;
  }
  // `star` counts the collected tiers, so it is also the index of the next one, while ids in the
  // file start at 1. With star 1 the claim is for target[1], whose element has id 2.
  Ach_Target& tier = a->target[static_cast<std::size_t>(a->star)];
  pugi::xml_node tierElement = ax::FindTarget(element, a->star + 1);
  bool collectedInFile = false;
  // The document is asked, not the record, because the screen has already marked the tier as
  // collected in memory. A missing tier element is refused as well; a missing or malformed
  // attribute counts as not collected.
  if (!tierElement || (ax::ParseBool(tierElement.attribute("rewardCollected").as_string(""), collectedInFile) && collectedInFile)) {
    LogWarning(kTag, "a second claim of tier " + FormatInt(a->star + 1) + " of achievement " + idText + " is refused");
    return std::nullopt;
  }
  // Either the completed flag or enough progress will do: with a goal of 10, progress of 9 is
  // refused unless the flag is set.
  if (!tier.targetCompleted && tier.currentScore < tier.totalScore) {
    LogWarning(kTag, "a claim of tier " + FormatInt(a->star + 1) + " of achievement " + idText + " before it is reached");
    // Takes back the mark the screen made in memory, so the tier does not look collected after the
    // refusal.
    tier.rewardCollected = false;
    return std::nullopt;
  }
  tier.targetCompleted = true;
  tier.rewardCollected = true;
  // The attribute is only updated where the element already has it.
  if (element.attribute("toDayDone")) ax::SetBool(element, "toDayDone", a->toDayDone);
  ax::SetBool(tierElement, "rewardCollected", tier.rewardCollected);
  ax::SetBool(tierElement, "targetCompleted", tier.targetCompleted);
  a->star += 1;
  ax::SetInt(element, "star", a->star);
  // Built after the increment, so it names the tier just claimed. For achievement 5 with three
  // tiers, going from star 1 to 2 gives "5_2_0", and from 2 to 3 gives "5_3_1".
  std::string claimed = idText + "_" + FormatInt(a->star);
  if (a->star == a->targetCount) {
    a->completed = true;
    ax::SetBool(element, "completed", true);
    claimed += "_1";
  } else {
    claimed += "_0";
  }
  // A tier without a reward still returns a value, the default of 0 coins, so callers can tell an
  // accepted claim from a refused one.
  const RewardData reward = tier.Reward() ? *tier.Reward() : RewardData{};
  if (UserProfile* profile = UserProfile::Instance()) {
    if (creditCoins && reward.Value > 0) {
      // One save of the record holds both the claimed tier and its coins.
      profile->userProfileData()->setCompletedAchievementID(claimed, false, false);
      profile->UpdateTotalCoin(reward.Value, CoinType::freeCoins, false);
    } else {
      profile->userProfileData()->setCompletedAchievementID(claimed, false);
    }
  } else {
    LogError(kTag, "no profile to record the claimed tier " + claimed);
  }
  Save();
  return reward;
}

// Merges the list into the current state item by item. Only the id and the star count of an item
// are used; the last part is ignored, since completion follows from the count. With three tiers
// and star 1, "2_2_0" marks tiers 1 and 2 of achievement 2 as collected, raises star to 2 and
// leaves it not completed.
void UserDataManager::AchievementSaveInXml(const std::string& CompletedAchievementIds) {
  namespace ax = achievement_xml;
  if (!loaded_) LoadAchievementData();
  // Loading can fail, and then there are no records to merge into.
  if (!loaded_) return;
  int skipped = 0;
  std::string firstSkipped;
  auto skip = [&](std::string_view item, std::string_view why) {
    if (skipped++ == 0) firstSkipped = std::string(item) + " (" + std::string(why) + ")";
  };
  for (std::string_view item : Split(CompletedAchievementIds, ';')) {
    if (item.empty()) continue;
    const std::vector<std::string_view> parts = Split(item, '_');
    Achievements* a = Find(parts[0]);
    // An id without a record is passed over without a log entry, as happens for the match
    // achievement when it was left out of the seed.
    if (!a) continue;
    const std::optional<std::int32_t> stars = parts.size() > 1 ? ParseInt32(parts[1]) : std::nullopt;
    if (!stars) {
      skip(item, "no tier count");
      continue;
    }
    int star = *stars;
    if (star < 0 || star > a->targetCount) {
      skip(item, "tier count outside 0.." + FormatInt(a->targetCount));
      // The item is logged but still applied with the nearest valid count: 5 stars on a three-tier
      // achievement become 3, and -1 becomes 0.
      star = std::clamp(star, 0, a->targetCount);
    }
    // The list only grows: an item below the tiers already claimed changes nothing.
    if (star < a->star) continue;
    // An equal count gets here too, so the flags and scores of tiers already claimed are written
    // again.
    a->star = star;
    if (star == a->targetCount) a->completed = true;
    pugi::xml_node element = ax::FindAchievement(xdoc_achievementData, a->id);
    for (int i = 0; i < star; ++i) {
      Ach_Target& t = a->target[static_cast<std::size_t>(i)];
      t.targetCompleted = true;
      t.rewardCollected = true;
      // The list carries no progress, so a claimed tier's progress is set to its goal.
      t.currentScore = t.totalScore;
      if (pugi::xml_node te = ax::FindTarget(element, i + 1)) {
        ax::SetBool(te, "targetCompleted", true);
        ax::SetBool(te, "rewardCollected", true);
        ax::SetNumber(te, "currentScore", t.currentScore);
      }
    }
    if (element) {
      ax::SetInt(element, "star", a->star);
      ax::SetBool(element, "completed", a->completed);
    }
  }
  if (skipped > 0)
    LogWarning(kTag, FormatInt(skipped) + " restored achievement item(s) do not read as they are; first: " + firstSkipped);
  Save();
}

void UserDataManager::UpdateAchievementsProgress(int id, float value, bool ResetValue) {
  (void)ResetValue;
  // NaN and infinity are turned away before the conversion to an integer below, which would be
  // undefined for them.
  if (!std::isfinite(value) || value < 1.0f) return;
  // The cap keeps the conversion in range even after rounding: 2147483647 / 2 is 1073741823, which
  // as a float becomes 1073741824, still well below the int32 limit. Smaller values lose their
  // fraction, so 2.9 gives 2 steps.
  const float capped = std::min(value, static_cast<float>(std::numeric_limits<std::int32_t>::max() / 2));
  const auto steps = static_cast<std::int32_t>(capped);
  switch (id) {
    case 1: GPGS_Achievement::CompleteLevelsinClassicModesAchievement(steps); break;
    case 2: GPGS_Achievement::CompleteHardLevelsinClassicModesAchievement(steps); break;
    case 3: GPGS_Achievement::WinMatchinMultiplayerAchievement(steps); break;
    case 4: GPGS_Achievement::CompleteLevelsinMasterModesAchievement(steps); break;
    case 5: GPGS_Achievement::CollectGiftRewardAchievement(steps); break;
    case 6: GPGS_Achievement::CollectDailyRewardAchievement(steps); break;
    case 7: GPGS_Achievement::CompleteEasyLevelinDailyChallengeAchievement(steps); break;
    case 8: GPGS_Achievement::CompleteMediumLevelinDailyChallengeAchievement(steps); break;
    case 9: GPGS_Achievement::CompleteHardLevelinDailyChallengeAchievement(steps); break;
    case 10: GPGS_Achievement::CollectCustomizeAchievement(steps); break;
    default: break;  // 11 (an Expert level) and anything else: nothing
  }
}

}  // namespace pel
