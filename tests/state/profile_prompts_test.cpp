// The profile's counters, prompts and notices: customisation launch defaults, the theme asset, the
// settings-store counters, the review-reward check ("collectedgift" read entry by entry), the three
// notices, the rating page, the start steps (name lists, version check, played match levels, stale
// thumbnails) and the device helpers.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/services/notification_service.h"
#include "profile_test_world.h"
#include "state/config/remote_config.h"
#include "state/core/settings_keys.h"
#include "state/prompts/ai_player_names.h"
#include "state/prompts/native_review_manager.h"

namespace pel {
namespace {

class ProfilePrompts : public ProfileWorld {
 protected:
  void SetUp() override {
    ProfileWorld::SetUp();
    UserProfile::SetNotifications(&notices_);
    UserProfile::promptHooks = {};
    NativeReview_Manager::ResetStandIn();
  }
  void TearDown() override {
    // notices_ belongs to the fixture and dies with it, so the static pointer must be dropped
    // before then.
    UserProfile::SetNotifications(nullptr);
    UserProfile::promptHooks = {};
    NativeReview_Manager::ResetStandIn();
    ProfileWorld::TearDown();
  }
  // A profile given the catalogue before it starts, as the main scene does.
  UserProfile* ProfileWith(const CustomiseCatalogue& catalogue) {
    GameObject* o = harness_->engine().CreateObject("UserProfile");
    // The object is inactive while the component is added, so the start steps wait for
    // SetActive(true) and find the catalogue filled in. Added to an active object, the profile
    // could start with an empty catalogue.
    o->SetActive(false);
    UserProfile* p = o->AddComponent<UserProfile>();
    p->customiseData = catalogue;
    o->SetActive(true);
    return p;
  }
  // An absent key reads as "<missing>", which tells an item that was never marked from one marked
  // "0" (owned, not equipped).
  std::string Mark(const std::string& key) { return settings_->GetString(key, "<missing>"); }

  LoggedNotificationService notices_;
};

// Theme 0 equipped by default, 1 and 2 owned by default, 3 sold for coins; avatars alike.
CustomiseCatalogue OneOnTwoOff() {
  CustomiseCatalogue c;
  // Each pair is an id and its default state. The state is not the stored mark: state 0 is stored
  // as "1" (equipped), state 1 as "0" (owned), and states 2 and 3 store no mark.
  c.ThemeDataList = {{0, 0}, {1, 1}, {2, 1}, {3, 3}};
  c.AvatarDataList = {{10, 1}, {11, 0}, {12, 2}};
  return c;
}

TEST_F(ProfilePrompts, FirstLaunchMarksTheFreeItemsOnce) {
  UserProfile* p = ProfileWith(OneOnTwoOff());
  struct Expect {
    std::string key, mark;
  } expects[] = {{keys::StatusThemeKey(0), "1"},  {keys::StatusThemeKey(1), "0"},  {keys::StatusThemeKey(2), "0"},
                 {keys::StatusThemeKey(3), "<missing>"}, {keys::StatusAvatarKey(10), "0"}, {keys::StatusAvatarKey(11), "1"},
                 {keys::StatusAvatarKey(12), "<missing>"}};
  for (const Expect& e : expects) EXPECT_EQ(Mark(e.key), e.mark) << e.key;
  EXPECT_EQ(settings_->GetInt(keys::CustomiseSetup, 0), 1);
  // Avatar 10 comes first in the list but is merely owned, so the search passes over it and stops
  // at 11.
  EXPECT_EQ(p->playerAvatarId, 11) << "the first equipped avatar the record lists";
  // A second launch marks nothing: a choice the player made since stays.
  settings_->SetString(keys::StatusThemeKey(0), "0");
  // The player's choice swaps theme 0 for theme 2 and leaves no avatar equipped, which differs
  // from the catalogue defaults in each mark. A setup that ran twice would therefore show.
  settings_->SetString(keys::StatusThemeKey(2), "1");
  settings_->SetString(keys::StatusAvatarKey(11), "0");
  // The store outlives the run, so CustomiseSetup is still 1 and the second profile skips the
  // marking.
  NewRun();
  p = ProfileWith(OneOnTwoOff());
  EXPECT_EQ(Mark(keys::StatusThemeKey(0)), "0");
  EXPECT_EQ(Mark(keys::StatusThemeKey(2)), "1");
  EXPECT_EQ(p->playerAvatarId, -1) << "no equipped avatar: the picture is left as it was";
}

TEST_F(ProfilePrompts, ThemeAssetOfTheEquippedThemeOrTheFirst) {
  CustomiseCatalogue c;
  c.ThemeDataList = {{0, 1}, {70, 1}};  // both owned, none equipped; no asset for 70
  UserProfile* p = ProfileWith(c);
  // Neither theme has default state 0, so the first launch has to promote one; without that no
  // theme would be equipped and no asset chosen.
  EXPECT_EQ(Mark(keys::StatusThemeKey(0)), "1") << "the first catalogue theme is marked equipped";
  ASSERT_NE(p->customiseThemeData, nullptr);
  EXPECT_EQ(p->customiseThemeData->Id, 0);
  EXPECT_EQ(settings_->GetInt(keys::ThemeIDForLoading, -1), 0);
  // The equipped theme has no asset: nothing is loaded, the screens use their own defaults.
  settings_->SetString(keys::StatusThemeKey(0), "0");
  settings_->SetString(keys::StatusThemeKey(70), "1");
  // The marks were changed after the start, so the theme lookup has to be run again by hand.
  p->ThemeImageContainer();
  EXPECT_EQ(p->customiseThemeData, nullptr);
  // The id is stored even though its asset is missing: the key follows the equipped theme, not the
  // loaded one.
  EXPECT_EQ(settings_->GetInt(keys::ThemeIDForLoading, -1), 70);
}

TEST_F(ProfilePrompts, CountersCountResetAndSaturate) {
  UserProfile* p = CreateProfile();
  EXPECT_EQ(p->GetTotalPlayedDays(), 1) << "a fresh install has played one day";
  std::vector<std::pair<std::string, std::string>> properties;
  // Calls are gathered over the whole case table, so an action that wrongly reports a property
  // shows up in the size check after the loop.
  UserProfile::promptHooks.setUserProperty = [&](const std::string& k, const std::string& v) { properties.emplace_back(k, v); };
  struct Case {
    const char* what;
    int stored;
    // The lambdas capture nothing and so fit a plain function pointer; the profile is handed in as
    // an argument.
    void (*act)(UserProfile*);
    std::string_view key;
    int after;
  } cases[] = {
      {"played days count up", 0, [](UserProfile* q) { q->UpdateTotalPlayedDays(false); }, keys::TotalPlayedDays, 1},
      {"played days at the top stay", INT_MAX, [](UserProfile* q) { q->UpdateTotalPlayedDays(false); }, keys::TotalPlayedDays, INT_MAX},
      {"a negative stored count restarts", -5, [](UserProfile* q) { q->UpdateTotalPlayedDays(false); }, keys::TotalPlayedDays, 1},
      {"played days reset", 40, [](UserProfile* q) { q->UpdateTotalPlayedDays(true); }, keys::TotalPlayedDays, 0},
      {"banner openings count up", 6, [](UserProfile* q) { q->UpdateTotalAdBannerClicked(false); }, keys::TotalAdBannerClicked, 7},
      {"banner openings reset", 6, [](UserProfile* q) { q->UpdateTotalAdBannerClicked(true); }, keys::TotalAdBannerClicked, 0},
      {"ads seen are never counted", 3, [](UserProfile* q) { q->UpdateTotalAdsSeen(false, 2); }, keys::TotalAdsSeen, 3},
      {"ads seen reset", 3, [](UserProfile* q) { q->UpdateTotalAdsSeen(true, 2); }, keys::TotalAdsSeen, 0},
      {"interstitial clicks are never counted", 2, [](UserProfile* q) { q->UpdateTotalInterestitialAdsClicked(false); }, keys::TotalInterestitialAdsClick, 2},
      {"interstitial clicks reset", 2, [](UserProfile* q) { q->UpdateTotalInterestitialAdsClicked(true); }, keys::TotalInterestitialAdsClick, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case seeds its own key, so the order of the table doesn't matter. Counting from INT_MAX
    // must stay there, as one more would overflow, and -5 is treated as 0 before the one is added,
    // giving 1.
    settings_->SetInt(c.key, c.stored);
    c.act(p);
    EXPECT_EQ(settings_->GetInt(c.key, -99), c.after);
  }
  // Of the two banner cases, the count from 6 to 7 reports "7" and the reset reports nothing.
  ASSERT_EQ(properties.size(), 1u) << "only a counted banner opening sets its user property";
  EXPECT_EQ(properties[0], std::make_pair(std::string("Banner_Ad_Clicker"), std::string("7")));
  settings_->SetInt(keys::TotalPlayedDays, 12);
  settings_->SetInt(keys::ShopOpenCount, 4);
  EXPECT_EQ(p->GetTotalPlayedDays(), 12);
  EXPECT_EQ(p->GetShopOpenCount(), 4);
}

TEST_F(ProfilePrompts, ReplacedDataResetsEveryCounter) {
  UserProfile* p = CreateProfile();
  const std::string_view counters[] = {keys::TotalAdsSeen,         keys::TotalLevelSkipAds, keys::TotalRescueAds,
                                       keys::TotalRewardedOtherAds, keys::TotalAdBannerClicked,
                                       keys::TotalInterestitialAdsClick, keys::TotalPlayedDays};
  // A non-zero start in every counter makes a skipped reset visible.
  for (std::string_view k : counters) settings_->SetInt(k, 9);
  settings_->SetInt(keys::ShopOpenCount, 9);
  p->ResetCountersForReplacedData();
  for (std::string_view k : counters) EXPECT_EQ(settings_->GetInt(k, -1), 0) << k;
  EXPECT_EQ(settings_->GetInt(keys::ShopOpenCount, -1), 9) << "the shop's own count is not one of them";
}

// A plain text search would find 1 inside "10," and 5 inside "105"; the entries are split at the
// commas and compared as numbers instead. Blanks around an entry are ignored, an unreadable one
// such as "x" is passed over without ending the search, and an empty one is not read as 0, so ""
// and ",," don't hold level 0.
TEST(CollectedGift, EntriesAreComparedAsWholeNumbers) {
  struct Case {
    const char* list;
    int level;
    bool holds;
  } cases[] = {
      {"10,", 10, true}, {"10,", 1, false}, {"12,", 1, false}, {"12,", 2, false}, {"1,12,", 12, true},
      {"1,12,", 1, true}, {"3, 7 ,9", 7, true}, {"", 0, false}, {",,", 0, false}, {"x,5", 5, true},
      {"105", 5, false}, {"-5,", 5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CollectedGiftHolds(c.list, c.level), c.holds) << '"' << c.list << "\" / " << c.level;
}

TEST_F(ProfilePrompts, ReviewRewardIsOfferedOnlyWhereAllowedAndNotCollected) {
  struct Case {
    const char* what;
    const char* collectedgift;
    int level;
    bool online, allowed, match;
    bool offered;
  } cases[] = {
      {"allowed, level 1 not in \"10,\"", "10,", 1, true, true, false, true},
      {"level 10 collected", "10,", 10, true, true, false, false},
      {"level 12 collected", "1,12,", 12, true, true, false, false},
      {"controller says no", "", 5, true, false, false, false},
      {"offline", "", 5, false, true, false, false},
      {"during a match", "", 5, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh run for each case keeps the former profile, with its flag and its routine, out of
    // this one.
    NewRun();
    UserProfile* p = CreateProfile();
    // The last unlocked level is what gets looked up in the collected list and handed to the rule,
    // so it is set before the check starts.
    p->userProfileData()->_LastUnlockLevel = c.level;
    p->SetGameType(c.match ? GameType::MultiplayerMode : GameType::NormalMode);
    settings_->SetString(keys::collectedgift, c.collectedgift);
    // No case has level -1, so this value means the rule was not asked.
    int askedAt = -1;
    NativeReview_Manager::SetOnline([&] { return c.online; });
    NativeReview_Manager::SetRule([&](int level) {
      askedAt = level;
      return c.allowed;
    });
    std::vector<std::string> opened;
    std::vector<float> blocks;
    UserProfile::promptHooks.spawnWindow = [&](const std::string& name) {
      opened.push_back(name);
      return true;
    };
    UserProfile::promptHooks.disableInputFor = [&](float s) { blocks.push_back(s); };
    RoutineHandle check = p->StartRoutine(p->CheckingForNativeRewardPopup());
    // The offer is decided before the delay: at 0.2 s the flag is already set, but the window
    // waits for 0.3 s. The second advance reaches 0.4 s, past that point.
    harness_->Advance(0.2);
    EXPECT_EQ(p->IsReviewRewardAvailable, c.offered);
    EXPECT_TRUE(opened.empty()) << "not before 0.3 s";
    harness_->Advance(0.2);
    if (!c.offered) {
      EXPECT_FALSE(check.IsRunning());
      EXPECT_TRUE(opened.empty());
      // The rule must receive the player's level even where the reward was collected. The offline
      // and match cases are left out, so nothing is claimed there about whether it is asked.
      if (!c.match && c.online) EXPECT_EQ(askedAt, c.level);
      continue;
    }
    EXPECT_EQ(opened, std::vector<std::string>{"ReviewRewardPopup"});
    // Input is blocked once, for one second, as the popup opens.
    EXPECT_EQ(blocks, std::vector<float>{1.0f});
    harness_->Advance(5);
    EXPECT_TRUE(check.IsRunning()) << "waits while the popup is open";
    // The routine watches this flag, so whatever closes the popup must clear it or the check would
    // wait on. The steps after it give the routine a frame to notice.
    p->IsReviewRewardAvailable = false;  // the popup closes
    harness_->Steps(2);
    EXPECT_FALSE(check.IsRunning());
  }
}

// When spawnWindow returns false, no popup exists to clear the flag. The check must clear it
// itself and end, or its caller would wait forever.
TEST_F(ProfilePrompts, ReviewRewardThatCannotOpenEndsTheCheck) {
  UserProfile* p = CreateProfile();
  NativeReview_Manager::SetOnline([] { return true; });
  NativeReview_Manager::SetRule([](int) { return true; });
  UserProfile::promptHooks.spawnWindow = [](const std::string&) { return false; };
  RoutineHandle check = p->StartRoutine(p->CheckingForNativeRewardPopup());
  harness_->Advance(0.5);
  EXPECT_FALSE(check.IsRunning()) << "the caller is not left waiting for a popup that never came";
  EXPECT_FALSE(p->IsReviewRewardAvailable);
}

TEST_F(ProfilePrompts, NoticesShowAsOftenAsTheirRulesSay) {
  UserProfile* p = CreateProfile();
  int sounds = 0;
  // The sound hook counts along with the notices: one leaderboard, two profile updates and one
  // mode unlock make four of each, so a suppressed notice is silent too.
  UserProfile::promptHooks.playNotificationSound = [&] { ++sounds; };
  p->OnLeaderboardStartNotification();
  p->OnLeaderboardStartNotification();
  p->OnProfileUpdateNotification();
  p->OnProfileUpdateNotification();
  p->MultiplayerUnlockedLevel();
  p->MultiplayerUnlockedLevel();
  EXPECT_EQ(notices_.shown(), (std::vector<std::string>{"LeaderboardStartNotification", "ProfileUpdateNotification",
                                                        "ProfileUpdateNotification", "ModeUnlockNotification"}));
  EXPECT_EQ(sounds, 4);
  EXPECT_EQ(settings_->GetInt(keys::is_multiplayer_Unlocked_Popup, 0), 1);
  // The leaderboard notice is kept off by the presence of its key, whatever its value.
  notices_.Clear();
  // A stored 0 would look like "not shown yet" to a test of the value. The notice stays off here
  // and returns only after DeleteKey.
  settings_->SetInt(keys::LeaderboardStartNotification, 0);
  p->OnLeaderboardStartNotification();
  EXPECT_TRUE(notices_.shown().empty());
  settings_->DeleteKey(keys::LeaderboardStartNotification);
  p->OnLeaderboardStartNotification();
  EXPECT_EQ(notices_.shown().size(), 1u);
  // The mode-unlock notice only while the match mode is switched on.
  notices_.Clear();
  // With the shown mark back at 0, the remote switch is the one thing left that can hold the
  // notice back. Before this the test had made no RemoteConfig, and the notice was shown.
  settings_->SetInt(keys::is_multiplayer_Unlocked_Popup, 0);
  RemoteConfig* rc = harness_->engine().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
  rc->remoteConfigData.set_is_multiplayer_enabled(false, nullptr);
  p->MultiplayerUnlockedLevel();
  EXPECT_TRUE(notices_.shown().empty());
  // A notice held back by the switch is not marked as shown, so it isn't used up.
  EXPECT_EQ(settings_->GetInt(keys::is_multiplayer_Unlocked_Popup, 0), 0);
}

TEST_F(ProfilePrompts, RatingPageOpensTheStoreLink) {
  UserProfile* p = CreateProfile();
  std::string url;
  UserProfile::promptHooks.openUrl = [&](const std::string& u) { url = u; };
  p->OnRateus();
  EXPECT_EQ(url, "market://details?id=com.pelmora.puzzle");
  // The prompt counts as done once the page is asked for; nothing here reports whether a rating
  // was given.
  EXPECT_EQ(settings_->GetInt(keys::RateUsDone, 0), 1);
}

// The check runs while the profile starts, so the stored version and the three flags must be in
// place before CreateProfile. An empty version differs from the running one and counts as a
// change; an equal one leaves the flags at 1. The running version is stored in each case.
TEST_F(ProfilePrompts, VersionChangeReArmsTheRatingPrompts) {
  struct Case {
    const char* stored;
    bool reset;
  } cases[] = {{"0.9.0.0", true}, {"1.0.0.0", false}, {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    NewRun();
    settings_->SetString(keys::CurrentVersion, c.stored);
    for (std::string_view k : {keys::RateUsDone, keys::DoShowRateUs, keys::FeedBackGiven}) settings_->SetInt(k, 1);
    UserProfile* p = CreateProfile();
    EXPECT_EQ(settings_->GetString(keys::CurrentVersion, ""), p->AppVersion);
    for (std::string_view k : {keys::RateUsDone, keys::DoShowRateUs, keys::FeedBackGiven})
      EXPECT_EQ(settings_->GetInt(k, -1), c.reset ? 0 : 1) << k;
  }
}

TEST_F(ProfilePrompts, PlayedMatchLevelsAreAddedFromTheirKey) {
  // The list is read from its key at start, so the key is written first. The entries stay text:
  // "3,7,12" gives three strings.
  settings_->SetString(keys::MultiplayerLevelNoPlayList, "3,7,12");
  UserProfile* p = CreateProfile();
  EXPECT_EQ(p->MultiplayerLevelNoPlayList, (std::vector<std::string>{"3", "7", "12"}));
  NewRun();
  // Three again, not six: the list starts empty in the new run and the key itself has not grown.
  EXPECT_EQ(CreateProfile()->MultiplayerLevelNoPlayList.size(), 3u) << "built again at each launch, not added twice";
  settings_->DeleteKey(keys::MultiplayerLevelNoPlayList);
  NewRun();
  EXPECT_TRUE(CreateProfile()->MultiplayerLevelNoPlayList.empty());
}

TEST_F(ProfilePrompts, StaleThumbnailsAreDeletedOnce) {
  const std::string folder = dir_ + "/LevelsIcon";
  std::filesystem::create_directories(folder);
  // The set mixes listed and unlisted names. 65.png and 65_h.png show that the match is on the
  // full file name: the first goes, the second stays.
  for (const char* name : {"65.png", "68_h.png", "97_h.png", "66.png", "65_h.png"}) std::ofstream(folder + "/" + name) << "png";
  struct Case {
    int patch;
    bool deletes;
  } cases[] = {{9, false}, {8, true}};
  // The up-to-date patch runs first, while the files are still there to be spared; the older patch
  // 8 then triggers the deletion.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patch);
    // 65.png is written again for each case, so its absence afterwards can only come from this
    // start.
    std::ofstream(folder + "/65.png") << "png";
    NewRun();
    settings_->SetInt(keys::LevelsIconDeletePatch, c.patch);
    CreateProfile();
    EXPECT_EQ(!std::filesystem::exists(folder + "/65.png"), c.deletes);
    // Both cases end at 9, which is what keeps the next launch from deleting again.
    EXPECT_EQ(settings_->GetInt(keys::LevelsIconDeletePatch, 0), 9);
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/68_h.png"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/97_h.png"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/66.png")) << "other thumbnails stay";
  EXPECT_TRUE(std::filesystem::exists(folder + "/65_h.png"));
  // A fresh install (no key) runs the clean-up too.
  std::ofstream(folder + "/85.png") << "png";
  // A missing key reads as an older patch. 85.png was not there during the earlier clean-up, so
  // its removal proves a second one ran.
  settings_->DeleteKey(keys::LevelsIconDeletePatch);
  NewRun();
  CreateProfile();
  EXPECT_FALSE(std::filesystem::exists(folder + "/85.png"));
}

TEST_F(ProfilePrompts, OpponentNameListsAreFullDistinctAndShuffled) {
  UserProfile* p = CreateProfile();
  struct List {
    const std::vector<std::string>& names;
    std::size_t size;
    std::vector<std::string> source;
  } lists[] = {
      {p->AIPlayerNameList_M, 144, {kAIPlayerNameListM.begin(), kAIPlayerNameListM.end()}},
      {p->AIPlayerNameList_F, 101, {kAIPlayerNameListF.begin(), kAIPlayerNameListF.end()}},
  };
  // Putting the names in a set drops repeats, so an equal size means that none occurs twice. With
  // over a hundred names, a shuffle that lands on the source order is too unlikely to matter.
  for (const List& l : lists) {
    SCOPED_TRACE(l.size);
    ASSERT_EQ(l.names.size(), l.size);
    EXPECT_EQ(std::set<std::string>(l.names.begin(), l.names.end()).size(), l.size) << "no name twice";
    EXPECT_NE(l.names, l.source) << "shuffled";
    int handles = 0, otherScripts = 0;
    for (const std::string& n : l.names) {
      EXPECT_FALSE(n.empty());
      // The limit is in bytes, not letters, so a name in a multi-byte script reaches it with fewer
      // letters.
      EXPECT_LE(n.size(), 20u);
      // Counts names made of "player" and four more bytes, 10 in total.
      handles += n.rfind("player", 0) == 0 && n.size() == 10 ? 1 : 0;
      // In UTF-8 a first byte of 0x80 or more means the name opens with a non-ASCII letter. The
      // cast is needed because a signed char would be negative there and the comparison would
      // fail.
      otherScripts += static_cast<unsigned char>(n[0]) >= 0x80 ? 1 : 0;
    }
    EXPECT_GE(handles, 2);
    EXPECT_GE(otherScripts, 5) << "names in several scripts";
  }
}

TEST_F(ProfilePrompts, DeviceHelpers) {
  UserProfile* p = CreateProfile();
  EXPECT_EQ(p->GetDeviceBrightness(), 100) << "no plug-in";
  // A hook that is set but returns no value is a case apart from no hook at all; both fall back to
  // full brightness, 100.
  UserProfile::promptHooks.deviceBrightness = [] { return std::optional<int>(); };
  EXPECT_EQ(p->GetDeviceBrightness(), 100) << "the plug-in class is missing";
  UserProfile::promptHooks.deviceBrightness = [] { return std::optional<int>(42); };
  EXPECT_EQ(p->GetDeviceBrightness(), 42);
  // The hooks share one list, so the final comparison checks the order of the calls as well as
  // their number.
  std::vector<std::string> calls;
  UserProfile::promptHooks.showGameplayLoadingScreen = [&](bool on) { calls.push_back(on ? "cover on" : "cover off"); };
  UserProfile::promptHooks.unloadUnusedResources = [&] { calls.push_back("unload"); };
  UserProfile::promptHooks.showDDPanel = [&] { calls.push_back("dd"); };
  UserProfile::promptHooks.spawnWindow = [&](const std::string& name) {
    calls.push_back(name);
    return true;
  };
  p->OnGameplayLoadingScreen(true);
  p->OnGameplayLoadingScreen(false);
  p->ReleaseAllMemeory();
  p->onDDCalled();
  // This popup is requested twice, once on each side of the flag change, yet the expected list
  // holds a single "P_facebookSync": the flag decides which request opens the window.
  p->CallingFacebookCoinCollectPopup();
  ProfileRowLink::removedFBSyncLoading = true;
  p->CallingFacebookCoinCollectPopup();
  // The flag is static, so it is put back for the tests that follow.
  ProfileRowLink::removedFBSyncLoading = false;
  EXPECT_EQ(calls, (std::vector<std::string>{"cover on", "cover off", "unload", "dd", "P_facebookSync"}));
  EXPECT_EQ(p->isInternetAvailable(), NetworkReachable());
}

}  // namespace
}  // namespace pel
