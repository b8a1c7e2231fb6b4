// Refresh of the two kinds of card.
#include "state/profile/update_player_info.h"

#include "platform/base/numtext.h"
#include "state/profile/player_data_event.h"
#include "state/profile/user_profile.h"

namespace pel {

// Fills a player card through whichever setters are bound, on enable and on each
// OnPlayerDataUpdate until OnDisable. The own card is drawn at once; an opponent card waits for
// the event unless doCallOnEnable is set, so its searching text stays until data arrives.
void UpdatePlayerInfo::OnEnable() {
  subscription_ = PlayerDataEvent::OnPlayerDataUpdate.Subscribe(this, [this] { Refresh(); });
  if (!isOtherPlayer || doCallOnEnable) Refresh();
}

void UpdatePlayerInfo::OnDisable() { PlayerDataEvent::OnPlayerDataUpdate.Unsubscribe(subscription_); }

std::string UpdatePlayerInfo::ShortName(std::string_view name) {
  std::size_t chars = 0, i = 0;
  while (i < name.size() && chars < kMaxNameLength) {
    const auto c = static_cast<unsigned char>(name[i]);
    // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes are taken together. A
    // stray byte counts as one character, so the loop always advances.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    i = std::min(name.size(), i + len);
    ++chars;
  }
  // A name of exactly 20 characters ends here unchanged; with 21, the first 20 and the dots are
  // returned.
  if (i >= name.size()) return std::string(name);
  return std::string(name.substr(0, i)) + "...";
}

void UpdatePlayerInfo::Refresh() {
  UserProfile* profile = UserProfile::Instance();
  if (!profile) return;
  std::string name;
  if (isOtherPlayer) {
    const OtherPlayerData& other = profile->otherPlayerProfileData;
    name = other.nikName;
    if (PlayerDP) PlayerDP(other.PlayerDP);
    if (GameObject* o = txtNameObject.Get()) o->SetActive(true);
    if (GameObject* o = findingText.Get()) o->SetActive(false);
    if (GameObject* o = Belt.Get()) o->SetActive(true);
    if (PlayerRankImg) {
      // Leagues count from 1 and badges from 0, so league 3 shows badges[2]; a league outside the
      // list leaves the badge as it was.
      const int league = other.UserLeauge;
      const auto& badges = profile->LeagueStarList;
      if (league >= 1 && static_cast<std::size_t>(league) <= badges.size())
        PlayerRankImg(badges[static_cast<std::size_t>(league) - 1], kBadgeScale);
      if (txtRank) txtRank(FormatInt(league));
    }
  } else {
    if (PlayerDP) PlayerDP(profile->MePlayerProfileData.PlayerDP);
    name = localize ? localize("txtYou") : std::string("txtYou");
  }
  if (txtName) txtName(ShortName(name));
}

}  // namespace pel
