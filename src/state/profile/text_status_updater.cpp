// Subscribes while shown; shows the current value at once when the record is loaded.
#include "state/profile/text_status_updater.h"

#include "platform/base/numtext.h"
#include "state/profile/user_profile.h"

namespace pel {

void TextStatusUpdater::OnEnable() {
  subscription_ = UserProfile::OnGameDataUpdatedEvent.Subscribe(this, [this](GameDataType kind, int value) {
    if (kind == curruntDataType) Show(value);
  });
  UserProfile* profile = UserProfile::Instance();
  if (profile && profile->_UserProfileData) {
    Show(curruntDataType == GameDataType::Coin ? profile->GetTotalCoin() : profile->GetPowerCount(curruntDataType));
  }
}

void TextStatusUpdater::OnDisable() { UserProfile::OnGameDataUpdatedEvent.Unsubscribe(subscription_); }

void TextStatusUpdater::Show(int value) {
  shownText = FormatInt(value);
  if (curruntText) curruntText(shownText);
}

}  // namespace pel
