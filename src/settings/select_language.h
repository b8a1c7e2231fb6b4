// The language picker "SelectLanguage", opened from the settings: one row per available language (its
// flag, its title in its own font, a tick and a separator line), the current language ticked at the top
// followed by English, a press changes the language (the tick follows the change's event), and the close
// button. Also the developer language switcher `LanguageChangeHandler` (next and previous through the
// available languages, with a label of the current one), present only in development builds.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace pel {

class GameObject;
class Toggle;
struct Locale;

class SelectLanguage : public ComponentT<SelectLanguage> {
 public:
  static constexpr float kListDelay = 0.13f;   // the list shows this long after the rows are built
  static constexpr float kCloseDelay = 0.5f;   // the close button closes the window after this

  Handle<GameObject> scrollContent, languagePanel, langaugeButtonTemplate;
  Handle<Toggle> CurrentSelectedLanguage;
  std::vector<Handle<Toggle>> ToggleList;
  bool callEnable = true;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void RemapReferences(const CloneMap& map) override;

  // The start routine's steps.
  void CreateLanguageList();
  void OnLocaleChanged(const Locale* locale);
  void SetCurrentLanguage();
  void EnableLanguagePanel();

  // A row's press: gated (0.7 s), tap sound, "systemLanguageOnLaunch" = 1, the change to the row's
  // language (named by the row's object). The window stays open.
  void OnLanguageSelected(GameObject* languageButton);
  void OnCloseButtonPressed();
  void OnClose();

 private:
  Routine StartRoutine_();
  SubscriptionId localeSub_ = 0;
};

class LanguageChangeHandler : public ComponentT<LanguageChangeHandler> {
 public:
  static constexpr float kLabelDelay = 5.0f;
  // Whether this is a development build; fixed at build time (tests may set it).
  static bool developmentBuild;

  Handle<GameObject> languageName;  // the label with the current language's name

  void Awake() override;  // removes its object outside development builds or with the creator
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void RemapReferences(const CloneMap& map) override;

  void OnNextButtonPressed(GameObject* ClickedButton);
  void OnPreviousButtonPressed(GameObject* ClickedButton);
  void OnNextTap();      // bound to the next button
  void OnPreviousTap();  // bound to the previous button
  void LocaleManager_OnLocaleChangedEvent(const Locale& obj);

 private:
  void Step(int by);
  Routine ShowLabelLater();
  SubscriptionId localeSub_ = 0;
};

// The available languages in list order after a step of `by` (+1 next, -1 previous) from the one named
// `current`, wrapping at both ends; "" when `current` is not among them.
std::string LanguageAfterStep(const std::vector<Locale>& locales, const std::string& current, int by);

// Registers "SelectLanguage".
void RegisterSelectLanguageTemplate();

}  // namespace pel
