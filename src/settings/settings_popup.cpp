// The settings window and the brightness popup (settings_popup.h).
#include "settings/settings_popup.h"

#include "state/cloud/aws_manager.h"
#include "platform/base/log.h"
#include "platform/engine/clipboard.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/tween.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "kit/popups/popup_parts.h"
#include "platform/services/facebook_manager.h"
#include "kit/services/native_share_controller.h"
#include "settings/audio_replace_manager.h"
#include "shell/audio/audio_manager.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/locale/locale_manager.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "state/config/gdpr_controller.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"

namespace pel {

namespace {
// Keeps the settings window in step with stored state and turns each row's tap into an action.
// Showing the window redraws the switches and texts and reorders the last rows; locale and login
// events reach it only between OnEnable and OnDisable. A button first passes an input gate that
// also locks further taps, then acts at once or through a delayed Invoke, and other windows are
// opened by name through the StackManager. Sound and music state belongs to AudioManager, while
// the emoji flag is read from and written to the settings store here.
constexpr const char* kTag = "SettingsPopup";
constexpr std::string_view kEmojiKey = "isEmojiEnabled";

// Null while the component has no engine or the engine has no store; callers then fall back to a
// default, such as emoji shown.
SettingsStore* Store(const Component& c) { return c.engine() ? c.engine()->settingsStore() : nullptr; }

// An empty handle is skipped, so callers can name rows that a window may not have.
void Show(const Handle<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}
}  // namespace

// ---- Life ----

void SettingsPopup::Awake() {
  if (!instance_.Get()) instance_ = this;
}

void SettingsPopup::OnDestroy() {
  // Only the stored window clears the slot, so destroying a second one leaves the first reachable.
  if (instance_.Get() == this) instance_.Reset();
}

void SettingsPopup::RemapReferences(const CloneMap& map) {
  // The template's handles point at the template's own objects; this moves them to the matching
  // objects of the clone. A new handle field has to join this list, or a cloned window would keep
  // acting on the template.
  for (Handle<GameObject>* h : {&loginText, &txtUID, &txtAppVersion, &scrollContent, &settingObj, &tSound, &tMusic,
                                &tEmoji, &Emoji, &Profile, &AppleSignInButton, &fbButton, &fbLogin, &fbLogout,
                                &AdsPersonalize, &Legal, &DevSounds})
    map.Remap(*h);
}

void SettingsPopup::Start() {
  SetUpLoginRow();
  FillTexts();
}

void SettingsPopup::OnEnable() {
  // Awake's check is repeated for a window that is shown again after the stored one has gone.
  if (!instance_.Get()) instance_ = this;
  isApple = false;
  const SettingsStore* settings = Store(*this);
  // A missing key counts as 1, so the two rows are hidden only by a stored 0.
  if (settings && settings->GetInt(keys::is_multiplayer_enabled, 1) == 0) {
    Show(Emoji, false);
    Show(Profile, false);
  }
  localeSub_ = LocaleManager::OnLocaleChangedEvent.Subscribe(this, [this](const Locale&) { FillTexts(); });
  // The language may have changed while the window was hidden and not subscribed, so the lines are
  // filled again at each showing.
  if (LocaleManager::Instance()) FillTexts();
  Show(DevSounds, AudioReplaceManager::developmentBuild);
  loginSub_ = FacebookManager::OnLoginResponse.Subscribe(this, [this](bool ok) { OnLoginResponse(ok); });
  // Zero seconds puts the knobs in place at once; the slide is kept for taps.
  SetSwitches(0);
  // The list scrolls only once the window has settled.
  if (auto* scroll = scrollContent.Get() ? scrollContent->GetComponent<ScrollRect>() : nullptr) scroll->SetEnabled(false);
  Invoke("EnableScroll", kScrollDelay, [this] {
    // The view is looked up again here, as it may have gone during the delay.
    if (auto* scroll = scrollContent.Get() ? scrollContent->GetComponent<ScrollRect>() : nullptr) scroll->SetEnabled(true);
    FillTexts();
  });
  // Legal is always the last row; personalised ads stands just before it while it is on.
  if (GDPRController::UserGDPR_Data(settings).ads_personalized_status)
    if (GameObject* row = AdsPersonalize.Get()) row->SetAsLastSibling();
  // The order of the two moves matters. From A, Ads, Legal, B the result is A, B, Ads, Legal while
  // ads are personalised, and A, Ads, B, Legal while they are not.
  if (GameObject* row = Legal.Get()) row->SetAsLastSibling();
}

void SettingsPopup::OnDisable() {
  if (onHidden) onHidden();
  LocaleManager::OnLocaleChangedEvent.Unsubscribe(localeSub_);
  FacebookManager::OnLoginResponse.Unsubscribe(loginSub_);
  localeSub_ = loginSub_ = 0;
}

// ---- Rows that show state ----

void SettingsPopup::SetUpLoginRow() {
  GameObject* button = fbButton.Get();
  if (button)
    if (GameObject* line = button->Find("imgLine_sliced")) line->SetActive(true);
  Show(AppleSignInButton, false);
  Log(kTag, std::string("Constants.IsFacebookAvailable : ") + (Constants::IsFacebookAvailable ? "True" : "False"));
  if (!Constants::IsFacebookAvailable) {
    // The button's parent is the whole login row, so hiding it takes the other sign-in button
    // along. The note below is a row of its own and is hidden separately.
    if (button && button->parent()) button->parent()->SetActive(false);
    Show(fbButton, false);
    Show(settingObj, false);
    return;
  }
  const bool loggedIn = FacebookManager::IsUserLoggedIn();
  Show(fbLogout, loggedIn);
  Show(fbLogin, !loggedIn);
}

void SettingsPopup::OnLoginResponse(bool success) {
  // The login text stands for a built login row; without it the response has nothing to change.
  if (!loginText.Get()) return;
  if (!success) {
    Show(fbLogin, true);
    Show(fbLogout, false);
    return;
  }
  if (GameObject* button = fbButton.Get())
    if (GameObject* line = button->Find("imgLine_sliced")) line->SetActive(true);
  Show(AppleSignInButton, false);
  Show(fbLogin, false);
  Show(fbLogout, true);
}

bool SettingsPopup::EmojiShown() const {
  const SettingsStore* settings = Store(*this);
  // Exactly 1 means shown; a missing key or store gives 1 as well.
  return (settings ? settings->GetInt(kEmojiKey, 1) : 1) == 1;
}

void SettingsPopup::SetSwitches(float seconds) {
  // Sound and music come from AudioManager's memory, not from their keys, so a switch is drawn off
  // while a video has silenced them.
  DrawSwitch(tSound.Get(), AudioManager::isSoundEnabled(), seconds);
  DrawSwitch(tMusic.Get(), AudioManager::isMusicEnabled(), seconds);
  DrawSwitch(tEmoji.Get(), EmojiShown(), seconds);
}

void SettingsPopup::DrawSwitch(GameObject* toggle, bool on, float seconds) const {
  DrawOnOffSwitch(toggle, on, seconds, onBadge, offBadge);
}

std::string SettingsPopup::DisplayId() const {
  AWSManager* cloud = nullptr;
  if (engine())
    if (GameObject* o = engine()->FindObject("AWSManager")) cloud = o->GetComponent<AWSManager>();
  // A live cloud manager is asked first, then the id saved in the store, and an empty id is used
  // when neither is there.
  const std::string id = cloud ? cloud->UniqueId() : (Store(*this) ? Store(*this)->GetString(AWSManager::kUniqueIdKey, "") : "");
  // Static, so the sequence carries on from call to call instead of starting again at the seed.
  static Prng suffixRandom{0x55494458u};
  return GDPRController::GetEncryptedUniqueId(id, Store(*this), suffixRandom);
}

void SettingsPopup::FillTexts() {
  if (Text* t = txtUID.Get() ? txtUID->GetComponent<Text>() : nullptr)
    t->SetText(LocalizedText("txtUserId") + " : " + DisplayId());
  if (Text* t = txtAppVersion.Get() ? txtAppVersion->GetComponent<Text>() : nullptr) {
    UserProfile* profile = UserProfile::Instance();
    t->SetText(LocalizedText("txt_version") + " " + (profile ? profile->AppVersion : std::string("1.0.0.0")));
  }
}

// ---- Buttons ----

void SettingsPopup::OpenLater(const std::string& window, float delay) {
  // The window's name is part of the timer's name ("OpenSelectLanguage" for "SelectLanguage"),
  // which keeps the timers of different windows apart. The lambda holds its own copy of the name,
  // because the reference may be dead when the delay ends.
  Invoke("Open" + window, delay, [window] {
    if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen(window, false, true);
  });
}

void SettingsPopup::OnCloseButtonPressed() {
  if (!AcceptPopupTap(0.7f, true)) return;
  Invoke("OnClose", Constants::MethodInvokeDelay(), [] {
    if (StackManager* stack = StackManager::Instance()) stack->OnBackButtonPressed(true);
  });
}

namespace {
// The gate and lock of a switch; the swap sound takes the place of the tap sound.
bool AcceptSwitchTap(float lock, const std::shared_ptr<const AudioClip>& swap) {
  // The gate is tested before the lock is set; the other way round, the tap would be refused by
  // its own lock.
  if (!InputController::canInput()) return false;
  InputController::DisableInputForDelay(lock);
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnButtonTap(nullptr, 0, true, swap);
  return true;
}
}  // namespace

void SettingsPopup::OnSoundBtnPressed() {
  if (!AcceptSwitchTap(0.7f, buttonSwapSound)) return;
  // The switch moves now; the sound flips once the swap sound (heard with the old setting) has started.
  DrawSwitch(tSound.Get(), !AudioManager::isSoundEnabled(), kSwitchSeconds);
  // The 0.5 s delay is shorter than the 0.7 s lock, so the flip is meant to land before the next
  // tap is taken. A tap accepted earlier would still read the old state and draw the switch the
  // same way again.
  Invoke("SoundToggle", kSoundToggleDelay, [] { AudioManager::ToggleSoundStatus(); });
}

void SettingsPopup::OnMusicBtnPressed() {
  if (!AcceptSwitchTap(0.7f, buttonSwapSound)) return;
  // Music flips before the drawing, so the switch is drawn from the new state and needs no
  // negation.
  AudioManager::ToggleMusicStatus();
  DrawSwitch(tMusic.Get(), AudioManager::isMusicEnabled(), kSwitchSeconds);
}

void SettingsPopup::OnEmojiBtnPressed() {
  if (!AcceptSwitchTap(1.0f, buttonSwapSound)) return;
  if (SettingsStore* settings = Store(*this)) settings->SetInt(kEmojiKey, EmojiShown() ? 0 : 1);
  // EmojiShown is read again after the write, so the switch shows what was really stored; without
  // a store it stays on.
  DrawSwitch(tEmoji.Get(), EmojiShown(), kSwitchSeconds);
}

void SettingsPopup::OnLanguageChangeButtonPressed() {
  if (AcceptPopupTap(0.7f)) OpenLater("SelectLanguage", Constants::MethodInvokeDelay());
}

void SettingsPopup::OnPersonalizeClick() {
  if (!AcceptPopupTap(0.5f)) return;
  const SettingsStore* settings = Store(*this);
  Log(kTag, "Personalize Status----" + std::to_string(settings ? settings->GetInt(keys::ads_personalized_status, 1) : 1));
  // The window offers the opposite of the present choice: with personalised ads on, the one for
  // turning them off opens.
  OpenLater(GDPRController::UserGDPR_Data(settings).ads_personalized_status ? "PersonalizeOfferOff" : "PersonalizeOfferOn",
            0.3f);
}

void SettingsPopup::OnLegalButtonClick() {
  if (AcceptPopupTap(0.5f)) OpenLater("PersonalizeOfferLegal", 0.3f);
}

void SettingsPopup::OnSupportButtonPressed() {
  if (AcceptPopupTap(0.7f)) OpenLater("SupportPopup", Constants::MethodInvokeDelay());
}

void SettingsPopup::OnEditProfileButtonPressed() {
  if (AcceptPopupTap(0.7f)) OpenLater("EditProfilePopup", Constants::MethodInvokeDelay());
}

void SettingsPopup::OnLoginToFacebookButtonPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  Invoke("LoginToFacebook", Constants::MethodInvokeDelay(), [this] {
    UserProfile* profile = UserProfile::Instance();
    // Profile, connection and login state are checked when the delay ends, not at the tap. No
    // profile counts as no connection. A login started here reports back through OnLoginResponse.
    if (profile == nullptr || !profile->isInternetAvailable()) {
      OpenLater("ConnectionLostPopup", 0);
      return;
    }
    if (!FacebookManager::IsUserLoggedIn()) {
      FacebookManager::Login();
      return;
    }
    isApple = false;
    OpenLater("DisconnectingFromFacebookPopup", 0);
  });
}

void SettingsPopup::OnRateUsButtonPressed() {
  // Tested separately because the flag below must be set before AcceptPopupTap runs; without this
  // test a refused tap would set it too.
  if (!InputController::canInput()) return;
  // Set before the gate closes, so the rotation is neither pinned nor released while the review page is up.
  UserProfile* profile = UserProfile::Instance();
  if (profile) profile->isNativePopupOpens = true;
  AcceptPopupTap(0.7f);
  Invoke("RateUs", Constants::MethodInvokeDelay(), [] {
    if (UserProfile* p = UserProfile::Instance()) p->OnRateus();
  });
  // The flag is cleared by time alone, 3 s after the tap, not by a signal from the review page.
  Invoke("NativePopupClosed", kRateNativeSeconds, [] {
    if (UserProfile* p = UserProfile::Instance()) p->isNativePopupOpens = false;
  });
}

void SettingsPopup::OnShareButtonPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  Invoke("Share", Constants::MethodInvokeDelay(), [] {
    // The upper bound is exclusive, so the text key ends in 1 or 2.
    const int n = random.Range(1, 3);
    NativeShareController::ShareWithImage(LocalizedText("txtShare_GeneralShare" + std::to_string(n)), false);
  });
}

void SettingsPopup::OnMoreGamesButtonPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  Invoke("MoreGames", Constants::MethodInvokeDelay(), [this] {
    Log(kTag, "more games: " + MoreGamesURL);
    // The hook may be unset; the toast shows the address in either case.
    if (UserProfile::promptHooks.openUrl) UserProfile::promptHooks.openUrl(MoreGamesURL);
    ShowToast(MoreGamesURL);
  });
}

void SettingsPopup::OnCopyToClipboardButton() {
  if (!AcceptPopupTap(0.7f)) return;
  Invoke("CopyToClipboard", Constants::MethodInvokeDelay(), [this] {
    Clipboard::SetText(DisplayId());
    ShowToast(LocalizedText("txt_idCopied"));
  });
}

void SettingsPopup::OnReplaceSoundsButtonPressed() {
  // The build flag is tested first, so in other builds a call neither locks input nor plays the
  // tap sound.
  if (AudioReplaceManager::developmentBuild && AcceptPopupTap(0.7f)) OpenLater("ReplaceSounds", Constants::MethodInvokeDelay());
}

void SettingsPopup::OnAppleLoginButtonPressed() {
  if (AcceptPopupTap(0.7f)) Invoke("AppleLogin", 0.4, [] {});
}

// ---- The brightness popup ----

void BrightnessPopup::OnCloseButtonPressed() {
  if (!AcceptPopupTap(1.0f, true)) return;
  Invoke("OnClose", Constants::MethodInvokeDelay(), [] {
    if (StackManager* stack = StackManager::Instance()) stack->OnBackButtonPressed(true);
  });
}

}  // namespace pel
