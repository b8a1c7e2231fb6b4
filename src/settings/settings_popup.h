// The settings window "SettingsPopup", an overlay under which the main menu stays visible: the sound,
// music and emoji switches, the rows that open the language picker, ads personalisation, legal texts,
// support and the profile editor, the social-network login row, rating, sharing and the maker's other
// games, the player's user id with a copy button (and its toast "CustomToast") and the app version.
// Also the small brightness popup "BrightnessPopup", which nothing opens.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/base/prng.h"
#include "platform/engine/audio_model.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/ui/color.h"

namespace pel {

class GameObject;
struct Locale;

class SettingsPopup : public ComponentT<SettingsPopup> {
 public:
  static constexpr float kSwitchSeconds = 0.15f;      // a switch's move after a tap
  static constexpr float kSoundToggleDelay = 0.5f;    // the sound flips after the swap sound started
  static constexpr float kScrollDelay = 0.25f;        // scrolling comes on after the window is shown
  static constexpr float kRateNativeSeconds = 3.0f;   // isNativePopupOpens stays set this long
  static constexpr float kToastSeconds = 1.5f;        // the copy toast goes away after this
  static constexpr float kToastY = 180.0f;            // its "img-bg" stands this far above the centre

  // The first window shown while no live one is stored.
  static SettingsPopup* Instance() { return instance_.Get(); }
  // The store listing of the maker's apps, opened by the more-games row.
  static inline std::string MoreGamesURL = "market://search?q=pub:Pelmora";
  // Picks the share text's number, 1 or 2 with equal chance.
  static inline Prng random{0x53686172u};

  // Scene-set references.
  Handle<GameObject> loginText, txtUID, txtAppVersion, scrollContent, settingObj;
  Handle<GameObject> tSound, tMusic, tEmoji, Emoji, Profile, AppleSignInButton, fbButton, fbLogin, fbLogout;
  Handle<GameObject> AdsPersonalize, Legal;
  Handle<GameObject> DevSounds;  // the sound replacement tool's row, shown only in development builds
  Color onBadge{0.3f, 0.8f, 0.45f, 1}, offBadge{0.62f, 0.64f, 0.7f, 1};  // knob colours
  std::shared_ptr<const AudioClip> buttonSwapSound;
  bool isApple = false;

  void Awake() override;
  void Start() override;  // the login row, the user-id and version lines
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

  // Button handlers (gate, lock, tap sound, then the action after its delay).
  void OnCloseButtonPressed();
  void OnSoundBtnPressed();
  void OnMusicBtnPressed();
  void OnEmojiBtnPressed();
  void OnLanguageChangeButtonPressed();
  void OnPersonalizeClick();
  void OnLegalButtonClick();
  void OnSupportButtonPressed();
  void OnEditProfileButtonPressed();
  void OnLoginToFacebookButtonPressed();
  void OnRateUsButtonPressed();
  void OnShareButtonPressed();
  void OnMoreGamesButtonPressed();
  void OnCopyToClipboardButton();
  void OnAppleLoginButtonPressed();
  void OnReplaceSoundsButtonPressed();  // development builds: opens "ReplaceSounds"

  // The login response of the social network: shows the login or logout face (only while the login
  // row is built).
  void OnLoginResponse(bool success);
  // Shows the three switches as they are stored, moving over `seconds`.
  void SetSwitches(float seconds);
  // The user-id line ("txtUserId" + " : " + the id's display form) and the version line ("txt_version"
  // + " " + the app version).
  void FillTexts();
  // The id's display form as shown and copied ("" without a cloud id).
  std::string DisplayId() const;
  // Draws a switch: the knob "btnOn/btnOn_sliced" at x 30 (on) or -30 (off) in its badge colour, and
  // the lit track "btnOn/btnEnable_sliced" faded to 1 or 0, over `seconds` (linear; 0 at once).
  void DrawSwitch(GameObject* toggle, bool on, float seconds) const;
  // The emoji switch is on while emoji are shown ("isEmojiEnabled" 1, the default).
  bool EmojiShown() const;
  // Run when the settings screen hides (the program points it at the main menu's data-erasure check).
  static inline std::function<void()> onHidden;

 private:
  void SetUpLoginRow();
  void OpenLater(const std::string& window, float delay);
  // Builds the toast "CustomToast" under the window when it has none (restarting its timer otherwise),
  // showing `text`.
  void ShowToast(const std::string& text);

  static inline Handle<SettingsPopup> instance_;
  SubscriptionId localeSub_ = 0, loginSub_ = 0;
};

class BrightnessPopup : public ComponentT<BrightnessPopup> {
 public:
  // 1 s lock, close sound, closes the top window after the short delay (its close runs the start-up
  // popup chain again, which listens to the window stack).
  void OnCloseButtonPressed();
};

// Registers "SettingsPopup", "BrightnessPopup", "SelectLanguage", "ReplaceSounds" and the windows the settings rows open until their own
// screens exist ("SupportPopup", "DisconnectingFromFacebookPopup"; each only while no builder has that
// name). Replaces the menus' plain stand-in of "SettingsPopup".
void RegisterSettingsWindowTemplates();

}  // namespace pel
