// What the consent folder's windows share (consent_parts.h).
#include "consent/consent_parts.h"

#include "platform/engine/engine.h"
#include "platform/services/rewarded_video.h"
#include "platform/base/log.h"
#include "platform/ui/graphic.h"
#include "consent/consent_windows.h"
#include "shell/windows/stack_manager.h"
#include "state/config/gdpr_controller.h"
#include "state/config/sdk_initializer.h"
#include "state/profile/user_profile.h"
#include "state/session/session_manager.h"

namespace pel::consent {

// Null when the component has no engine; callers that use the store directly test for that.
SettingsStore* Store(const Component& c) { return c.engine() ? c.engine()->settingsStore() : nullptr; }

// The device gives local civil time, so the UTC offset is taken off to get Unix seconds: 12:00
// local with an offset of 7200 s counts as 10:00 UTC.
std::string Now() {
  const DeviceMoment now = DeviceClock::Now();
  return GDPRController::GetCurrentTime(UnixSecondsFromCivil(now.local) - now.utcOffsetSeconds);
}

void StartServices() {
  if (SDKInitializer* starter = SDKInitializer::instance.Get()) starter->InitializeSDKs();
}

void HelpTipsAfter(double seconds) {
  if (ConsentHooks::displayHelpTipsAfter) ConsentHooks::displayHelpTipsAfter(seconds);
}

void CloseIfTop(GameObject* window) {
  StackManager* stack = StackManager::Instance();
  // Compares the object itself, not its name. If another window opened during a button's delay,
  // nothing is closed.
  if (stack && stack->PeekScreen() == window) stack->OnBackButtonPressed(true);
}

void Gated(Component& owner, float lock, double delay, const char* name, std::function<void()> action) {
  // The lock starts with the tap, before the delay, so further taps within `lock` seconds are
  // refused and do not queue the action again.
  if (!AcceptPopupTap(lock)) return;
  owner.Invoke(name, delay, std::move(action));
}

// Passes on the status held in the consent record, so the record has to be updated before this is
// called.
void UpdateAdWrapper() { GoogleAdMobController::SetPersonalizeStatus(GDPRController::UserGDPR_Data().ads_personalized_status); }

// The modified mark is what later tells NewGdprPopup::Accept that the player has already chosen,
// so it neither asks again nor sets its default. All three fields are filled before SetGDPR_Data
// is called.
void RecordChoice(SettingsStore* settings, bool personalised) {
  GDPR_Data& d = GDPRController::UserGDPR_Data();
  d.ads_personalized_status = personalised;
  d.ads_personalized_modified = true;
  d.ads_personalized_timeStamp = Now();
  GDPRController::SetGDPR_Data(settings);
}

void OpenPage(Component& owner, const std::string& url) {
  // Without an opener the address goes to the log and the window's line stays as it was.
  if (!UserProfile::promptHooks.openUrl) {
    Log("Consent", "no page opener: " + url);
    return;
  }
  UserProfile::promptHooks.openUrl(url);
  // The address is also shown on the window (a run without a browser only logs it).
  if (GameObject* line = owner.gameObject()->Find("SafeArea/MainContent/txt_link"))
    if (Text* t = line->GetComponent<Text>()) t->SetText(url);
}

// Lays out from the top down, around a centre at 0. With four lines of 66 and two rows, text is
// 264 and height 614: the title sits at 247, the first line at 164, and the first row at -107. The
// second row is then at -207, inside the bottom edge at -307. `rows` must cover the rows added
// afterwards, since the panel does not grow.
Panel BuildPanel(const std::string& name, const char* title, std::initializer_list<const char*> lines, float lineHeight,
                 float rows) {
  Panel p;
  p.root = MakeWindowTemplate(name);
  AddDimmer(p.root.get());
  GameObject* safe = AddStretchChild(p.root.get(), "SafeArea");
  const float text = lineHeight * static_cast<float>(lines.size());
  const float height = 150 + text + 100.0f * rows;
  p.content = AddMainContent(safe, {520, height}, popup::kPanel);
  AddTextById(p.content, "txt_title", title, {480, 70}, {0, height / 2 - 60}, 42, popup::kGold);
  float y = height / 2 - 110 - lineHeight / 2;
  int n = 0;
  for (const char* id : lines) {
    // The first line is "txt_message" with no number; the next are "txt_message2", "txt_message3"
    // and so on.
    const std::string child = n++ == 0 ? "txt_message" : "txt_message" + std::to_string(n);
    AddTextById(p.content, child, id, {460, lineHeight}, {0, y}, 24)->wrap = true;
    y -= lineHeight;
  }
  p.y = height / 2 - 150 - text;
  return p;
}

void StyleAsLink(Button* button) {
  GameObject* label = button->gameObject()->Find("Text");
  // A button without a "Text" child or a Text component keeps its look.
  if (Text* t = label ? label->GetComponent<Text>() : nullptr) {
    t->fontSize = 24;
    t->color = Color{0.55f, 0.8f, 1.0f, 1};
  }
}

// The box, mark and label let presses through, so the whole row acts as the press area. Only the
// mark is given to the toggle as its graphic; the box stays visible in both states.
Toggle* AddLabelledToggle(Panel& p, const std::string& name, const char* label) {
  GameObject* row = AddBox(p.content, name, {400, 80}, {0, p.y});
  AddImage(row, Color{0.24f, 0.29f, 0.44f, 1});
  GameObject* box = AddBox(row, "Background", {50, 50}, {-160, 0});
  AddImage(box, Color{1, 1, 1, 0.3f})->raycastTarget = false;
  GameObject* mark = AddBox(box, "Checkmark", {34, 34});
  Image* markImage = AddImage(mark, Color{0.35f, 0.85f, 0.45f, 1});
  markImage->raycastTarget = false;
  AddTextById(row, "Label", label, {300, 70}, {30, 0}, 28)->raycastTarget = false;
  Toggle* toggle = row->AddComponent<Toggle>();
  toggle->graphic = markImage;
  // Moves on by one row, as AddRow does, so toggles and buttons can be mixed in call order.
  p.y -= 100;
  return toggle;
}

}  // namespace pel::consent
