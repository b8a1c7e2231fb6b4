// The developer aids of dynamic difficulty: see difficulty_aids.h.
#include "gameplay/difficulty/difficulty_aids.h"

#include "kit/palette.h"
#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/tween.h"
#include "platform/ui/ui_query.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"
#include "state/profile/user_profile_data.h"

namespace pel {
namespace {

// Lets a developer watch and tune dynamic difficulty while the game runs. The tuning panel writes
// typed numbers straight into the live remote values and stores them in the settings when it is
// disabled. An overlay prints the clock, player type, times and accuracies once a second, and a
// short message announces each change of player type. InstallDifficultyTuningAids builds the
// overlay hidden, along with a helper object that shows it later and listens for the changes.
// Overlay and message depend on Constants::difficultyGUI; the panel is a window template and must
// be registered before it is opened.
constexpr std::string_view kTag = "DynamicDifficulty";
using palette::kPanel;

// The main canvas: the window stack's, else the scene's "UICanvas" (while the main scene is being
// built the stack has not started yet).
GameObject* MainCanvas(Engine* engine) {
  if (StackManager* stack = StackManager::instance.Get())
    if (GameObject* c = stack->UICanvas.Get()) return c;
  return engine ? FindByPath(*engine, "UICanvas") : nullptr;
}

SettingsStore* Settings() {
  Engine* e = Engine::Current();
  return e ? e->settingsStore() : nullptr;
}

// Returns a view into the caller's text, valid only as long as that text lives. " 12 " gives "12",
// and a text of blanks alone gives an empty view.
std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The four tuned values of a remote-value record, in the panel's field order.
std::array<float*, 4> TunedValues(RemoteConfigData& d) {
  // These point into d itself: writing through them changes that record, and they must not outlive
  // it.
  return {&d.IncreaseDifficultyClassicTime, &d.decrease_sec_when_powerused, &d.decrease_accuracyPer_when_powerused,
          &d.DD_AccuracyPer};
}
// Must keep the order of TunedValues. OnDisable pairs the two by index, so a swapped entry would
// store a value under another value's key.
constexpr std::array<std::string_view, 4> kTunedKeys = {keys::IncreaseDifficultyClassicTime, keys::decrease_sec_when_powerused,
                                                        keys::decrease_accuracyPer_when_powerused, keys::DD_AccuracyPer};

}  // namespace

// ------------------------------------------------------------------ the tuning panel

void Dynamic_Difficulty::OnEnable() {
  RemoteConfigData shown = RemoteConfig::Data();
  const auto values = TunedValues(shown);
  const auto fields = Fields();
  // Filled without notifying, because OnValueChange reads all the fields at once: a notice after
  // the first field would copy the old text of the others into the live values.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (InputField* f = fields[i]->Get()) f->SetTextWithoutNotify(FormatFloat(*values[i]));
  if (GameObject* send = sendButton.Get())
    if (Button* b = send->GetComponent<Button>()) b->interactable = true;
  // The handles are looked up only when the half second is over, so a field or text that has gone
  // by then is skipped.
  Invoke("CentreTexts", 0.5, [this] {
    for (Handle<InputField>* h : {&BeginnerText, &ExpertText}) {
      InputField* f = h->Get();
      Text* t = f ? f->textComponent.Get() : nullptr;
      if (RectTransform* rt = t ? RectTransform::Of(t->gameObject()) : nullptr) rt->SetPivot({0.5f, 0.5f});
    }
  });
}

// Storing happens here, not in a button, so the live values are kept however the panel is closed.
// All four are written, changed or not.
void Dynamic_Difficulty::OnDisable() {
  SettingsStore* settings = Settings();
  if (!settings) {
    LogWarning(kTag, "no settings store: the tuned values are not kept");
    return;
  }
  RemoteConfigData live = RemoteConfig::Data();
  const auto values = TunedValues(live);
  for (std::size_t i = 0; i < kTunedKeys.size(); ++i) settings->SetFloat(kTunedKeys[i], *values[i]);
}

// One handler serves every field: it ignores the text it is given and reads them all again.
void Dynamic_Difficulty::OnValueChange(std::string /*text*/) {
  RemoteConfig* config = RemoteConfig::instance.Get();
  if (!config) {
    // Static, so the warning is logged once per run and not at each keystroke.
    static bool told = false;
    if (!told) LogWarning(kTag, "no remote configuration in use: the typed values are not taken");
    told = true;
    return;
  }
  const auto values = TunedValues(config->remoteConfigData);
  const auto fields = Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    InputField* f = fields[i]->Get();
    if (!f) continue;
    const std::string_view text = Trimmed(f->text());
    // An empty or unreadable field leaves its value alone. Replacing 30 with 45 by way of an empty
    // field keeps 30, then sets 4, then 45, so the game can briefly run with a half-typed number.
    if (text.empty()) continue;
    if (auto v = ParseFloat(text)) *values[i] = *v;
  }
}

void Dynamic_Difficulty::OnCloseButtonPressed() {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(kTapLock);
  if (UIAudioController* audio = UIAudioController::Instance()) audio->PlayButtonCloseSound();
  Invoke("OnCloseButton", Constants::MethodInvokeDelay(), [this] { OnCloseButton(); });
}

// Differs from the close button only in its sound. The values were already taken by OnValueChange
// while typing, and closing the window stores them through OnDisable.
void Dynamic_Difficulty::OnSendButtonPressed() {
  if (!InputController::canInput()) return;
  InputController::DisableInputForDelay(kTapLock);
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnButtonTap();
  Invoke("OnCloseButton", Constants::MethodInvokeDelay(), [this] { OnCloseButton(); });
}

void Dynamic_Difficulty::OnCloseButton() {
  if (StackManager* stack = StackManager::Instance()) stack->OnBackButtonPressed(true);
}

// Points a cloned panel's handles at the clone's own parts. A handle added to the class has to be
// remapped here too, or the copy would go on using the template's object.
void Dynamic_Difficulty::RemapReferences(const CloneMap& map) {
  for (Handle<InputField>* h : Fields()) map.Remap(*h);
  map.Remap(sendButton);
}

// ------------------------------------------------------------------ the overlay

std::string DifficultyOverlayText(int GameStartTime, std::string_view playerType, int lastTime, int secondLastTime,
                                  float IncreaseDifficultyClassicTime, int lastAccuracy, int secondLastAccuracy,
                                  int placedOnce, int placedOnceLast) {
  // Builds two lines from its arguments alone. A clock of 42, type "Normal" and times 30 and 25
  // begin the first with "42 : Normal | Curr- 30 | Prev- 25"; accuracies 90 and 80 with counts 3
  // and 2 make the second " Accu : 90 |  AccuLast : 80 | CurrectPlace : 3 : 2".
  std::string s = std::to_string(GameStartTime) + " : " + std::string(playerType) + " | Curr- " +
                  std::to_string(lastTime) + " | Prev- " + std::to_string(secondLastTime) + " |  Total: " +
                  FormatFloat(IncreaseDifficultyClassicTime) + " |  " + "\n" + " Accu : " + std::to_string(lastAccuracy) +
                  " |  AccuLast : " + std::to_string(secondLastAccuracy) + " | CurrectPlace : " +
                  std::to_string(placedOnce) + " : " + std::to_string(placedOnceLast);
  return s;
}

void DD::OnEnable() {
  if (!Constants::difficultyGUI) return;
  // The first refresh comes a second after the overlay is enabled, so about four seconds after
  // DifficultyAids starts.
  InvokeRepeating("ONSetData", 1.0, 1.0, [this] { ONSetData(); });
}

// Pairs with OnEnable: hiding the overlay ends the refresh, and showing it again starts a new one.
void DD::OnDisable() { CancelInvoke("ONSetData"); }

void DD::ONSetData() {
  Text* t = DDText.Get();
  if (!t) return;
  // The text object is created inactive and switched on here, just before it is filled, so it is
  // not seen empty.
  t->gameObject()->SetActive(true);
  SettingsStore* settings = Settings();
  // A missing settings store and a key that was never written both show as 0.
  auto key = [settings](std::string_view k) { return settings ? static_cast<int>(settings->GetInt(k, 0)) : 0; };
  // Despite the name, this holds the stored time of the last level; nothing is averaged.
  completTimeAvg = key(keys::LastLevelCompletedTime);
  UserProfile* profile = UserProfile::Instance();
  const int clock = profile ? profile->GameStartTime : 0;
  // Without a profile the overlay still shows, with clock 0 and the Normal type.
  const std::string_view type = profile ? ValueName(profile->GetPlayerType()) : ValueName(PlayerType::Normal);
  t->SetText(DifficultyOverlayText(clock, type, completTimeAvg, key(keys::SecondLastLevelCompletedTime),
                                   RemoteConfig::Data().IncreaseDifficultyClassicTime, key(keys::LastLevelAccuracyPer),
                                   key(keys::SecondLastLevelAccuracyPer), key(keys::GroupAccuracyCount),
                                   key(keys::GroupAccuracyCountLast)));
}

void DD::RemapReferences(const CloneMap& map) { map.Remap(DDText); }

// ------------------------------------------------------------------ the message

void DifficultyChangeToast::Start() {
  // Fades the whole message through one CanvasGroup, so box and text change together. It starts at
  // alpha 0 to avoid a flash before the fade in.
  CanvasGroup* fade = gameObject()->GetComponent<CanvasGroup>();
  if (!fade) fade = gameObject()->AddComponent<CanvasGroup>();
  fade->alpha = 0.0f;
  TweenSequence(this)
      .Append(TweenFade(fade, 1.0f, 0.25))
      .AppendInterval(kShowSeconds)
      .Append(TweenFade(fade, 0.0f, 0.25))
      .AppendCallback([h = Handle<DifficultyChangeToast>(this)] {
        // Goes through a handle because the message can be destroyed, for instance along with its
        // canvas, before the sequence ends; the callback then does nothing.
        if (DifficultyChangeToast* toast = h.Get()) toast->OnComplete();
      });
}

void DifficultyChangeToast::OnComplete() {
  // Removes the root object with its box and text. Counting both fades and this delay, a message
  // lives for kShowSeconds plus 0.6 s.
  Invoke("Remove", 0.1, [this] {
    if (Engine* e = engine()) e->Destroy(gameObject());
  });
}

void DifficultyChangeToast::RemapReferences(const CloneMap& map) { map.Remap(message); }

// Returns null when the developer aids are off or there is no main canvas. The new object is a
// child of that canvas and destroys itself, so a caller must not hold on to the raw pointer.
GameObject* ShowDifficultyChangeToast(const std::string& text) {
  if (!Constants::difficultyGUI) return nullptr;
  GameObject* canvas = MainCanvas(Engine::Current());
  if (!canvas) return nullptr;
  GameObject* root = AddStretchChild(canvas, "DifficultyChangeToast");
  root->SetLocalScale({1, 1, 1});
  // Its own canvas sorts it above the windows.
  Canvas* own = root->AddComponent<Canvas>();
  own->overrideSorting = true;
  // Also higher than the 800 of the developer overlay, so the message covers it where they
  // overlap.
  own->sortingOrder = 900;
  GameObject* box = AddBox(root, "Box", {520, 90}, {0, 0});
  // Neither the box nor its text takes touches, so the windows underneath stay usable while the
  // message shows.
  AddImage(box, Color{0, 0, 0, 0.75f})->raycastTarget = false;
  GameObject* label = AddStretchChild(box, "message");
  Text* t = label->AddComponent<Text>();
  t->fontSize = 34;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  t->SetText(text);
  DifficultyChangeToast* toast = root->AddComponent<DifficultyChangeToast>();
  toast->message = Handle<Text>(t);
  return root;
}

// ------------------------------------------------------------------ templates and the main scene

namespace {

// Makes one row with the caption on the left and the input on the right. Measured from the row's
// centre, the caption spans -235 to 15 and the field 30 to 230, which leaves a gap of 15 and stays
// inside the 480 width.
InputField* AddField(GameObject* parent, const std::string& name, const std::string& caption, Vec2 offset,
                     Dynamic_Difficulty* panel) {
  GameObject* row = AddBox(parent, name + "Row", {480, 70}, offset);
  GameObject* label = AddBox(row, "Caption", {250, 60}, {-110, 0});
  Text* lt = label->AddComponent<Text>();
  lt->fontSize = 24;
  lt->alignment = TextAnchor::MiddleLeft;
  lt->raycastTarget = false;
  lt->text = caption;
  GameObject* field = AddBox(row, name, {200, 56}, {130, 0});
  AddImage(field, Color{0.92f, 0.92f, 0.95f, 1});
  GameObject* text = AddStretchChild(field, "Text");
  // On a stretched child a size delta of -16 means 16 narrower than the parent: the text gets 184
  // of the field's 200, 8 free on each side.
  RectTransform::Of(text)->SetSizeDelta({-16, 0});
  Text* ft = text->AddComponent<Text>();
  ft->fontSize = 26;
  ft->color = Color{0.1f, 0.1f, 0.15f, 1};
  ft->alignment = TextAnchor::MiddleLeft;
  ft->raycastTarget = false;
  InputField* f = field->AddComponent<InputField>();
  f->textComponent = Handle<Text>(ft);
  f->contentType = InputField::ContentType::DecimalNumber;
  // Bound for each field, so any edit in the panel reaches the same handler.
  f->onValueChanged.BindTemplate(panel, &Dynamic_Difficulty::OnValueChange);
  return f;
}

std::unique_ptr<GameObject> BuildTuningPanel(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  Dynamic_Difficulty* panel = root->AddComponent<Dynamic_Difficulty>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {540, 560}, kPanel);
  AddTextById(content, "txt_title", "txt_ddTitle", {500, 60}, {0, 230}, 34);
  // Go by the captions, not the member names: BeginnerText edits the time, ExpertText the seconds
  // per power, BombPowerText the percent per power and HintPowerText the accuracy. The order in
  // which Fields() lists them has to match TunedValues.
  panel->BeginnerText = Handle<InputField>(AddField(content, "BeginnerText", "Time (s)", {0, 150}, panel));
  panel->ExpertText = Handle<InputField>(AddField(content, "ExpertText", "s per power", {0, 70}, panel));
  panel->BombPowerText = Handle<InputField>(AddField(content, "BombPowerText", "% per power", {0, -10}, panel));
  panel->HintPowerText = Handle<InputField>(AddField(content, "HintPowerText", "Accuracy (%)", {0, -90}, panel));
  Button* send = AddButton(content, "sendButton", "txt_ddSend", {200, 70}, {-115, -200}, Color{0.25f, 0.55f, 0.35f, 1});
  send->BindTemplate(panel, &Dynamic_Difficulty::OnSendButtonPressed);
  panel->sendButton = send->gameObject();
  AddButton(content, "closeButton", "txt_ddClose", {200, 70}, {115, -200}, Color{0.75f, 0.3f, 0.25f, 1})
      ->BindTemplate(panel, &Dynamic_Difficulty::OnCloseButtonPressed);
  return root;
}

// Shows the overlay 3 s after it starts and announces every player-type change.
class DifficultyAids : public ComponentT<DifficultyAids> {
 public:
  // The helper sits on an object of its own, since the overlay it switches on is inactive until
  // then.
  Handle<GameObject> overlay;
  void Start() override {
    Invoke("ShowOverlay", 3.0, [this] {
      if (GameObject* o = overlay.Get()) o->SetActive(true);
    });
  }
  void OnEnable() override {
    // The subscription lasts only while this component is enabled. Its id is kept for OnDisable;
    // without that release, each new enable would add a listener and one change would show several
    // messages.
    sub_ = UserProfileData::OnPlayerTypeChanged.Subscribe(
        this, [](PlayerType t) { ShowDifficultyChangeToast("PLAYER : " + std::string(ValueName(t))); });
  }
  void OnDisable() override {
    UserProfileData::OnPlayerTypeChanged.Unsubscribe(sub_);
    sub_ = 0;
  }
  void RemapReferences(const CloneMap& map) override { map.Remap(overlay); }

 private:
  SubscriptionId sub_ = 0;
};

}  // namespace

// Only makes the panel known by name; it is built when a window of that name is needed.
void RegisterDifficultyWindowTemplates() { WindowTemplates::Register("Dynamic_Difficulty", BuildTuningPanel); }

// Does nothing with the developer aids off. MainCanvas is given the engine so that the canvas can
// be found by path before the window stack exists.
void InstallDifficultyTuningAids(Engine& engine) {
  if (!Constants::difficultyGUI) return;
  GameObject* canvas = MainCanvas(&engine);
  if (!canvas) {
    LogWarning(kTag, "no main canvas: the developer overlay is not shown");
    return;
  }
  GameObject* overlay = AddBox(canvas, "DD", {620, 80}, {0, -520});
  Canvas* own = overlay->AddComponent<Canvas>();
  own->overrideSorting = true;
  own->sortingOrder = 800;
  GameObject* text = AddStretchChild(overlay, "DDText");
  Text* t = text->AddComponent<Text>();
  t->fontSize = 18;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = Color{1, 1, 0.6f, 1};
  t->raycastTarget = false;
  // Stays off until the first ONSetData call has something to show.
  text->SetActive(false);
  DD* dd = overlay->AddComponent<DD>();
  dd->DDText = Handle<Text>(t);
  // Hidden only after its parts are in place; DifficultyAids turns it on three seconds after
  // starting, and that enables DD and its refresh.
  overlay->SetActive(false);
  DifficultyAids* aids = engine.CreateObject("DifficultyAids")->AddComponent<DifficultyAids>();
  aids->overlay = overlay;
}

}  // namespace pel
