// The language picker and the developer language switcher (select_language.h).
#include "settings/select_language.h"

#include <algorithm>

#include "platform/base/build_info.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets/toggle.h"
#include "kit/popups/popup_parts.h"
#include "settings/language_flags.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/manage_font_type.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "platform/ui/clipper.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/layout/linear_layout_group.h"
#include "platform/ui/widgets/scroll_rect.h"

namespace pel {

// ---- The picker ----

void SelectLanguage::RemapReferences(const CloneMap& map) {
  // A clone's handles must point at the clone's own objects, so a handle field added to this class
  // needs a line here too.
  map.Remap(scrollContent);
  map.Remap(languagePanel);
  map.Remap(langaugeButtonTemplate);
  map.Remap(CurrentSelectedLanguage);
  for (auto& t : ToggleList) map.Remap(t);
}

void SelectLanguage::OnEnable() {
  // Re-arms the single reordering in OnLocaleChanged: after each enable, the first locale change
  // that finds its row moves that row to the top.
  callEnable = true;
  localeSub_ = LocaleManager::OnLocaleChangedEvent.Subscribe(this, [this](const Locale& l) { OnLocaleChanged(&l); });
}

void SelectLanguage::OnDisable() {
  // The listener captures `this`, so it is dropped here and taken again by the next OnEnable.
  LocaleManager::OnLocaleChangedEvent.Unsubscribe(localeSub_);
  localeSub_ = 0;
}

void SelectLanguage::Start() { StartRoutine("StartRoutine", StartRoutine_()); }

// The rows must exist before OnLocaleChanged runs, because it finds them by name. Both the panel
// and the scroll view start inactive in the template; the panel is switched on as soon as the rows
// are filled, the view kListDelay later.
Routine SelectLanguage::StartRoutine_() {
  CreateLanguageList();
  if (LocaleManager* m = LocaleManager::Instance()) {
    // The local optional keeps the locale alive while its address is in use. With no current
    // locale the null pointer just clears the ticks.
    const std::optional<Locale> current = m->GetCurrentLocale();
    OnLocaleChanged(current ? &*current : nullptr);
  }
  SetCurrentLanguage();
  EnableLanguagePanel();
  co_await WaitSeconds{kListDelay};
  if (GameObject* list = scrollContent.Get()) list->SetActive(true);
}

void SelectLanguage::CreateLanguageList() {
  LocaleManager* m = LocaleManager::Instance();
  GameObject* panel = languagePanel.Get();
  GameObject* row = langaugeButtonTemplate.Get();
  // Without a manager, panel or row template the list stays empty and the start routine still runs
  // on.
  if (!m || !panel || !row) return;
  for (const Locale& l : m->locales) {
    if (!l.isAvailable) continue;
    GameObject* copy = engine()->Instantiate(*row, panel);
    // The object's name is the row's key: OnLocaleChanged looks the row up by languageName, and
    // OnLanguageSelected hands the same name to ChangeLocale. Renaming rows breaks both.
    copy->SetName(l.languageName);
    copy->SetLocalScale({1, 1, 1});
    RectTransform* rt = copy->GetComponent<RectTransform>();
    rt->SetAnchoredPosition3D({rt->anchoredPosition().x, rt->anchoredPosition().y, 0});
    if (GameObject* icon = copy->Find("Image-icon")) PaintFlag(icon, l);
    if (GameObject* title = copy->Find("Text-LangName"))
      if (Text* t = title->GetComponent<Text>()) {
        t->SetText(l.languageTitle);
        // A locale without a font of its own keeps the template's font.
        if (!l.LanguageFont.empty()) t->font = LanguageFontId(engine(), l.LanguageFont);
      }
    if (Button* b = copy->GetComponent<Button>()) {
      // The listener keeps a handle instead of a raw pointer, and OnLanguageSelected ignores a
      // null one.
      Handle<GameObject> pressed = copy;
      b->AddListener([this, pressed] { OnLanguageSelected(pressed.Get()); });
    }
    // AddRowTemplate leaves the template row inactive, so each copy is switched on here, once its
    // flag, title and listener are in place.
    copy->SetActive(true);
    if (GameObject* tick = copy->Find("Toggle")) ToggleList.push_back(tick->GetComponent<Toggle>());
  }
  // This is the first half of the ordering. OnLocaleChanged later puts the current language in
  // front, so rows EN, ES, FR with FR current end as FR, EN, ES. The object must be named exactly
  // "English"; without such a row the list order stays.
  if (GameObject* english = panel->Find("English")) english->SetAsFirstSibling();
}

// Moves the tick to the row of `locale`. The old ticks are cleared before the early returns, so a
// null locale or a language without a row leaves nothing ticked. The toggles are set without
// notifying, so their change listeners stay quiet.
void SelectLanguage::OnLocaleChanged(const Locale* locale) {
  for (auto& t : ToggleList)
    if (Toggle* toggle = t.Get()) toggle->SetIsOnWithoutNotify(false);
  GameObject* panel = languagePanel.Get();
  if (!locale || !panel) return;
  GameObject* row = panel->Find(locale->languageName);
  if (!row) return;
  GameObject* tick = row->Find("Toggle");
  Toggle* toggle = tick ? tick->GetComponent<Toggle>() : nullptr;
  if (!toggle) return;
  CurrentSelectedLanguage = toggle;
  toggle->SetIsOnWithoutNotify(true);
  // Past this point the code runs once per enable. A language picked later moves just the tick,
  // and the rows keep their places while the window is open.
  if (!callEnable) return;
  callEnable = false;
  row->SetAsFirstSibling();
  // This has to follow the move above, which can change which row is last: when the bottom row is
  // the current language, the one before it becomes last and loses its separator.
  if (!panel->children().empty())
    if (GameObject* line = panel->children().back()->Find("imgLine")) line->SetActive(false);
}

void SelectLanguage::SetCurrentLanguage() {
  // Applies the current locale again through the manager. If that raises the change event after
  // the start routine has already placed the row, OnLocaleChanged refreshes the tick without
  // reordering.
  if (LocaleManager* m = LocaleManager::Instance()) m->ChangeLocale(m->GetCurrentLocale());
}

void SelectLanguage::EnableLanguagePanel() {
  if (GameObject* panel = languagePanel.Get()) panel->SetActive(true);
}

void SelectLanguage::OnLanguageSelected(GameObject* languageButton) {
  // Null is tested first, so a press without a row does not use up the tap gate.
  if (!languageButton || !AcceptPopupTap(0.7f)) return;
  if (SettingsStore* s = engine()->settingsStore()) s->SetInt("systemLanguageOnLaunch", 1);
  if (LocaleManager* m = LocaleManager::Instance()) m->ChangeLocale(languageButton->name());
}

void SelectLanguage::OnCloseButtonPressed() {
  if (!AcceptPopupTap(0.7f, true)) return;
  // The 0.5 s delay is shorter than the 0.7 s gate, so a second tap cannot queue another close
  // before this one has run.
  Invoke("OnClose", kCloseDelay, [this] { OnClose(); });
}

void SelectLanguage::OnClose() {
  // Closing goes through the window stack's back action, not by hiding this object; without a
  // stack manager nothing happens.
  if (StackManager* stack = StackManager::Instance()) stack->OnBackButtonPressed(true);
}

// ---- The switcher ----

bool LanguageChangeHandler::developmentBuild = IsDevelopmentBuild();

void LanguageChangeHandler::RemapReferences(const CloneMap& map) { map.Remap(languageName); }

void LanguageChangeHandler::Awake() {
  const SettingsStore* s = engine()->settingsStore();
  // A missing setting reads as "false", and without a settings store the build flag alone decides.
  if (!developmentBuild || (s && s->GetString("isWithCreator", "false") == "true")) engine()->Destroy(gameObject());
}

void LanguageChangeHandler::OnEnable() {
  localeSub_ = LocaleManager::OnLocaleChangedEvent.Subscribe(this, [this](const Locale& l) {
    LocaleManager_OnLocaleChangedEvent(l);
  });
}

void LanguageChangeHandler::OnDisable() {
  LocaleManager::OnLocaleChangedEvent.Unsubscribe(localeSub_);
  localeSub_ = 0;
}

void LanguageChangeHandler::Start() { StartRoutine("ShowLabelLater", ShowLabelLater()); }

Routine LanguageChangeHandler::ShowLabelLater() {
  co_await WaitSeconds{kLabelDelay};
  // Fills the label for the locale that was already set when the switcher appeared, since no event
  // announces that one. If there is still none after the wait, the label keeps its text until the
  // next change.
  if (LocaleManager* m = LocaleManager::Instance(); m && m->currentLocale) LocaleManager_OnLocaleChangedEvent(*m->currentLocale);
}

void LanguageChangeHandler::LocaleManager_OnLocaleChangedEvent(const Locale& obj) {
  if (Text* t = languageName.Get() ? languageName->GetComponent<Text>() : nullptr) t->SetText(obj.languageName);
}

// The buttons are bound to the tap methods without arguments, which forward here; the object
// parameter is ignored.
void LanguageChangeHandler::OnNextButtonPressed(GameObject*) { Step(1); }
void LanguageChangeHandler::OnNextTap() { OnNextButtonPressed(nullptr); }
void LanguageChangeHandler::OnPreviousTap() { OnPreviousButtonPressed(nullptr); }
void LanguageChangeHandler::OnPreviousButtonPressed(GameObject*) { Step(-1); }

void LanguageChangeHandler::Step(int by) {
  LocaleManager* m = LocaleManager::Instance();
  if (!m || !m->currentLocale) return;
  const std::string next = LanguageAfterStep(m->locales, m->currentLocale->languageName, by);
  // An empty name means the current language is not among the available ones, and then the
  // language stays as it is.
  if (!next.empty()) m->ChangeLocale(next);
}

std::string LanguageAfterStep(const std::vector<Locale>& locales, const std::string& current, int by) {
  std::vector<const Locale*> available;
  for (const Locale& l : locales)
    if (l.isAvailable) available.push_back(&l);
  const auto at = std::find_if(available.begin(), available.end(), [&](const Locale* l) { return l->languageName == current; });
  // This return also covers an empty list, so n below is at least 1 and the modulo is defined.
  if (at == available.end()) return "";
  const int n = static_cast<int>(available.size());
  const int i = static_cast<int>(at - available.begin());
  // In C++ the remainder of a negative number is negative, hence the added n. With n = 4, a step
  // back from i = 0 gives -1 % 4 = -1, then (-1 + 4) % 4 = 3, the last entry; a step forward from
  // 3 gives 4 % 4 = 0. With one language the result is that language itself.
  return available[static_cast<std::size_t>(((i + by) % n + n) % n)]->languageName;
}

// ---- The template ----

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kRowWidth = 500, kRowHeight = 80;

// The row every language copies: the button itself, its flag, title, tick and separator line.
GameObject* AddRowTemplate(GameObject* parent) {
  // The child names "Image-icon", "Text-LangName", "Toggle" and "imgLine" are looked up by
  // CreateLanguageList and OnLocaleChanged, so they must change together with those methods.
  GameObject* row = AddBox(parent, "langaugeButtonTemplate", {kRowWidth, kRowHeight});
  row->AddComponent<LayoutElement>()->preferredHeight = kRowHeight;
  AddImage(row, Color{0.24f, 0.29f, 0.44f, 1});
  row->AddComponent<Button>();
  GameObject* icon = AddBox(row, "Image-icon", {72, 48}, {-190, 0});
  // The icon gets no image of its own; PaintFlag fills this rect with coloured child parts.
  RectTransform::Ensure(icon);
  GameObject* title = AddBox(row, "Text-LangName", {300, kRowHeight}, {10, 0});
  Text* t = title->AddComponent<Text>();
  t->fontSize = 32;
  t->alignment = TextAnchor::MiddleLeft;
  // The title and the tick's images take no raycasts, so a press on them reaches the row's button.
  t->raycastTarget = false;
  GameObject* tickBox = AddBox(row, "Toggle", {44, 44}, {205, 0});
  AddImage(tickBox, Color{1, 1, 1, 0.25f})->raycastTarget = false;
  GameObject* mark = AddBox(tickBox, "Checkmark", {30, 30});
  Image* markImage = AddImage(mark, Color{0.35f, 0.85f, 0.45f, 1});
  markImage->raycastTarget = false;
  Toggle* toggle = tickBox->AddComponent<Toggle>();
  // The toggle just displays the state; it changes through OnLocaleChanged, never by a press on
  // it.
  toggle->interactable = false;
  toggle->graphic = markImage;
  // y = -80 / 2 + 1 = -39, so the 2-unit line lies just inside the row's bottom edge.
  GameObject* line = AddBox(row, "imgLine", {kRowWidth - 20, 2}, {0, -kRowHeight / 2 + 1});
  AddImage(line, Color{1, 1, 1, 0.3f})->raycastTarget = false;
  row->SetActive(false);
  return row;
}

// The developer switcher: previous, the current language's name, next.
void AddSwitcher(GameObject* parent) {
  GameObject* bar = AddBox(parent, "LanguageChangeHandler", {420, 56}, {0, -400});
  PlaceByOrientation(bar, {0, -400}, {0, -330});
  auto* handler = bar->AddComponent<LanguageChangeHandler>();
  Button* prev = AddButton(bar, "btnPrevious", "txt_previousMark", {60, 50}, {-170, 0}, Color{0.3f, 0.3f, 0.35f, 1});
  prev->BindTemplate(handler, &LanguageChangeHandler::OnPreviousTap);
  Button* next = AddButton(bar, "btnNext", "txt_nextMark", {60, 50}, {170, 0}, Color{0.3f, 0.3f, 0.35f, 1});
  next->BindTemplate(handler, &LanguageChangeHandler::OnNextTap);
  GameObject* label = AddBox(bar, "languageName", {260, 50});
  Text* t = label->AddComponent<Text>();
  t->fontSize = 26;
  t->alignment = TextAnchor::MiddleCenter;
  handler->languageName = label;
}

std::unique_ptr<GameObject> BuildSelectLanguage(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  auto* picker = root->AddComponent<SelectLanguage>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {560, 900}, popup::kPanel);
  // Landscape shows about 800 canvas units of height: the panel keeps within them.
  PlaceForOrientations(content, kCentre, {0, 0}, {560, 900}, kCentre, {0, 0}, {1000, 760});
  PlaceByOrientation(AddTextById(content, "txt_title", "txt_settingsLanguage", {340, 70}, {0, 400}, 44)->gameObject(),
                     {0, 400}, {0, 320});
  Button* close = AddButton(content, "btnClose", "txt_close", {120, 54}, {200, 400}, popup::kStop);
  close->BindTemplate(picker, &SelectLanguage::OnCloseButtonPressed);
  PlaceByOrientation(close->gameObject(), {200, 400}, {410, 320});
  GameObject* view = AddBox(content, "ScrollView", {kRowWidth, 660});
  PlaceForOrientations(view, kCentre, {0, -10}, {kRowWidth, 660}, kCentre, {0, -20}, {kRowWidth, 540});
  view->AddComponent<RectMask>();
  GameObject* panel = AddVerticalScrollContent(view, "languagePanel")->content.Get()->gameObject();
  // Both start hidden: EnableLanguagePanel shows the panel, and the end of StartRoutine_ shows the
  // view.
  panel->SetActive(false);
  view->SetActive(false);
  // scrollContent holds the masked outer view, while languagePanel is the scrolled content that
  // receives the rows.
  picker->scrollContent = view;
  picker->languagePanel = panel;
  // The template row hangs under the content box, not under the panel, so it is never found,
  // sorted or counted among the language rows.
  picker->langaugeButtonTemplate = AddRowTemplate(content);
  AddSwitcher(content);
  return root;
}

}  // namespace

void RegisterSelectLanguageTemplate() { WindowTemplates::Register("SelectLanguage", BuildSelectLanguage); }

}  // namespace pel
