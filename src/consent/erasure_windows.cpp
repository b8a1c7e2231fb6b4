// The erasure windows (erasure_windows.h).
#include "consent/erasure_windows.h"

#include <functional>
#include <optional>

#include "consent/consent_parts.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/ui/graphic.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/layout/game_object_active_pl.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_templates.h"
#include "state/cloud/aws_manager.h"
#include "state/cloud/data_base_manager.h"
#include "state/config/gdpr_controller.h"
#include "state/profile/user_profile.h"
#include "state/session/session_manager.h"

namespace pel {

using namespace consent;

namespace {

constexpr const char* kTag = "Erasure";
using CloudStatus = AWSManager::RequestStatus;

// Opens a window by the name it was registered under. Without a stack manager nothing opens and no
// error is raised, so callers need no test of their own.
void Spawn(const char* window) {
  if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen(window, false, true);
}

// A missing profile counts as offline, so the callers then open "ConnectionLostPopup" instead of
// starting a wait.
bool Online() {
  UserProfile* profile = UserProfile::Instance();
  return profile != nullptr && profile->isInternetAvailable();
}

// The device clock gives local civil time, so its offset is taken off to reach UTC: at an offset
// of 7200 s, a local 14:00 becomes 12:00 UTC.
std::int64_t UnixNow() {
  const DeviceMoment now = DeviceClock::Now();
  return UnixSecondsFromCivil(now.local) - now.utcOffsetSeconds;
}

// Both the time-out and EndWait come here, so a success that arrives late hides the overlay a
// second time.
void HideOverlay() {
  if (DataBaseManager* db = DataBaseManager::instance.Get()) db->DisableCommonSync(false);
}

// The wait of a request or cancel: the overlay and the time-out on the waiting window.
void BeginWait(Component& owner) {
  // The callback captures nothing, so it needs neither the window nor the request. It does not
  // stop the cloud calls either: their answers still run after it, which is how a late success
  // gets stored.
  owner.Invoke(kErasureTimeoutName, kErasureTimeoutSeconds, [] {
    Log(kTag, "the erasure step did not finish in time");
    HideOverlay();
    Spawn("GDPRConnectionError");
  });
  if (DataBaseManager* db = DataBaseManager::instance.Get()) db->EnableCommonSyncWithLayer(false, 45);
}

// `owner` is null when the window went away during the wait. The overlay belongs to the database
// manager and not to the window, so it is hidden in that case too.
void EndWait(Component* owner) {
  if (owner != nullptr) owner->CancelInvoke(kErasureTimeoutName);
  HideOverlay();
}

// The server's time, or nothing (the time-out reports it).
void WithServerTime(std::function<void(const CivilTime&)> then) {
  AWSManager* aws = AWSManager::instance.Get();
  // On both failures `then` is never called and the caller is told nothing. Callers must therefore
  // run BeginWait first, since only its time-out then takes the overlay away.
  if (aws == nullptr) {
    Log(kTag, "no cloud client: the request cannot be sent");
    return;
  }
  aws->GetServerTime([then = std::move(then)](std::optional<CivilTime> t) {
    if (!t) {
      Log(kTag, "no server time");
      return;
    }
    then(*t);
  });
}

// The cancel's cloud steps: the server's time, the profile row (status false, "NULL"), then the
// table row's delete. Once both succeed the device's request is cleared and `windowDone` runs when the
// window still exists.
void RunCancel(Component& owner, std::function<void(Component&)> windowDone) {
  // The wait starts before anything can fail: each early return below ends silently and relies on
  // the time-out to hide the overlay and report the error.
  BeginWait(owner);
  // The store is fetched now because the callbacks may run when the window no longer exists. They
  // keep this raw pointer, so the store must outlive the request; the window is held by a handle,
  // which gives null once it is gone.
  SettingsStore* settings = Store(owner);
  Handle<Component> window(&owner);
  WithServerTime([settings, window, windowDone = std::move(windowDone)](const CivilTime& server) {
    const std::string current = GDPRController::GetCurrentTimestampServer(server);
    // This changes the shared record in memory before the first write. SetGDPR_Data is reached
    // only after both cloud steps have succeeded.
    GDPRController::UserGDPR_Data().DeleteReqCurretTimeStamp = current;
    AWSManager* aws = AWSManager::instance.Get();
    if (aws == nullptr) return;
    aws->UpdateDeleteReqData_Userprofile(false, std::string(GDPRController::kNull), current,
                                         [settings, window, windowDone](CloudStatus s) {
      if (s != CloudStatus::Success) return;
      // The cloud client is looked up again in each callback instead of being captured, as it may
      // have gone while the answer was on its way.
      AWSManager* a = AWSManager::instance.Get();
      if (a == nullptr) return;
      a->DeleteRecordFrom_DeleteReqTable([settings, window, windowDone](CloudStatus s2) {
        // A profile row written without the table row's delete leaves the request pending here: the
        // player can cancel again.
        if (s2 != CloudStatus::Success) return;
        GDPRController::CancelDataDeleteReq(settings);
        GDPRController::SetGDPR_Data(settings);
        // The request is already cleared on the device by now, so a missing window only skips the
        // closing step. EndWait still runs, with null, to hide the overlay.
        Component* w = window.Get();
        if (w != nullptr) windowDone(*w);
        EndWait(w);
      });
    });
  });
}

// Both windows that show the due time get their text here, so they cannot word the same request
// differently.
std::string DueShown(const Component& c) {
  const GDPR_Data d = GDPRController::UserGDPR_Data(Store(c));
  return GDPRController::DueTimeDisplay(d.DeleteReqTime);
}

// `path` runs from the window's root through the names the templates give. A wrong path or a
// missing Text is skipped silently, so renaming an object in a template leaves its text empty
// without any error.
void SetText(GameObject* root, const char* path, const std::string& text) {
  GameObject* o = root ? root->Find(path) : nullptr;
  if (Text* t = o ? o->GetComponent<Text>() : nullptr) t->SetText(text);
}

}  // namespace

// ---- The request ----

void PersonalizeDataDeleteRequest::OnEraseMyDataClick() {
  // The gate stays locked for 0.5 s while the action comes after 0.3 s, so a second tap cannot
  // queue the request twice. The connection is tested at the tap, not after the delay.
  if (!AcceptPopupTap(kLock)) return;
  if (!Online()) {
    Invoke("ConnectionLost", kDelay, [] { Spawn("ConnectionLostPopup"); });
    return;
  }
  Invoke("OnEraseMyData", kDelay, [this] { OnEraseMyData(); });
}

void PersonalizeDataDeleteRequest::OnCloseButtonClick() {
  Gated(*this, kLock, kDelay, "OnClose", [this] { CloseIfTop(gameObject()); });
}

// The due time and the current time are both derived from the server's answer, so a wrong device
// clock cannot shift the date that is written. The profile row goes first and the table row is
// written only from its success callback.
void PersonalizeDataDeleteRequest::OnEraseMyData() {
  BeginWait(*this);
  SettingsStore* settings = Store(*this);
  Handle<PersonalizeDataDeleteRequest> self(this);
  WithServerTime([settings, self](const CivilTime& server) {
    const std::string due = GDPRController::GetDataErasureTimestampServer(server);
    const std::string current = GDPRController::GetCurrentTimestampServer(server);
    // The table takes the due time in another form. If the conversion fails, the request stops
    // here, before either cloud row has been touched.
    const std::optional<std::string> deleteTime = GDPRController::DeleteTimeText(due);
    if (!deleteTime) {
      Log(kTag, "the server's time gives no due time");
      return;
    }
    GDPRController::UserGDPR_Data().DeleteReqCurretTimeStamp = current;
    AWSManager* aws = AWSManager::instance.Get();
    if (aws == nullptr) return;
    aws->UpdateDeleteReqData_Userprofile(true, due, current, [settings, self, due, deleteTime](CloudStatus s) {
      if (s != CloudStatus::Success) return;
      AWSManager* a = AWSManager::instance.Get();
      if (a == nullptr) return;
      // `deleteTime` is read without a test because the empty case returned before the first
      // write.
      a->UpdateDeleteReqData_DeleteTable(true, *deleteTime, [settings, self, due](CloudStatus s2) {
        if (s2 != CloudStatus::Success) return;
        // Both cloud rows hold the request: stored here, even after the time-out gave up waiting.
        GDPRController::SetDeleteReqTime(due, settings);
        GDPRController::SetGDPR_Data(settings);
        PersonalizeDataDeleteRequest* w = self.Get();
        StackManager* stack = StackManager::Instance();
        // The information window replaces this one only while this one is still on top. After a
        // time-out the connection error may lie over it, or the player may have left; the request
        // is then stored without opening anything.
        if (w != nullptr && stack != nullptr && stack->PeekScreen() == w->gameObject()) {
          CloseIfTop(w->gameObject());
          Spawn("PersonalizeDataDeleteInfo");
        }
        EndWait(w);
      });
    });
  });
}

// ---- The pending request's information ----

void PersonalizeDataDeleteInfo::Start() {
  // Both texts are filled although only one layout shows, so turning the screen needs no further
  // update.
  const std::string due = DueShown(*this);
  SetText(gameObject(), "SafeArea/popup_P/EraseTimeText", due);
  SetText(gameObject(), "SafeArea/popup_L/EraseTimeText_L", due);
}

void PersonalizeDataDeleteInfo::OnCancelDataDeleteReq() {
  // The connection is read once and used twice, so the lock's length and the branch below always
  // agree. Online the gate stays closed for 3 s instead of 0.5 s, which keeps a second tap from
  // starting another cancel while the first gets under way.
  const bool online = Online();
  if (!AcceptPopupTap(online ? kOnlineCancelLock : kLock)) return;
  if (!online) {
    Invoke("ConnectionLost", kDelay, [] { Spawn("ConnectionLostPopup"); });
    return;
  }
  Invoke("CancelReq", kDelay, [this] { CancelReq(); });
}

void PersonalizeDataDeleteInfo::CancelReq() {
  // RunCancel hands back the same component it was given, so the cast holds. The flag must be set
  // before the close, because OnBackButtonPressed lets the window go only when it is true.
  RunCancel(*this, [](Component& c) {
    auto& info = static_cast<PersonalizeDataDeleteInfo&>(c);
    info.CancelDataReq = true;
    CloseIfTop(info.gameObject());
  });
}

void PersonalizeDataDeleteInfo::OnBackButtonPress() {
  Gated(*this, kLock, kDelay, "OnBack", [this] { OnBack(); });
}

// With "MainMenu", a settings screen and this window on the stack, two windows come off and the
// menu is shown. If no main menu is found, the loop ends on an empty stack and nothing is
// activated.
void PersonalizeDataDeleteInfo::OnBack() {
  StackManager* stack = StackManager::Instance();
  if (stack == nullptr) return;
  // Each window taken off is destroyed at the end of the frame (this one first); closing the settings
  // screen on the way runs the menu's due test, which opens the pending request's notice.
  while (stack->PeekScreen() != nullptr && stack->PeekScreenName() != "MainMenu") stack->DeSpawnUIScreen(0);
  if (GameObject* menu = stack->PeekScreen()) menu->SetActive(true);
}

// OnBack has already taken this window off, so the answer false keeps the caller from adding a
// back step of its own. Unlike the button, the back key skips the gate and the delay.
bool PersonalizeDataDeleteInfo::OnBackButtonPressed() {
  if (CancelDataReq) return true;
  OnBack();
  return false;
}

// ---- The notice ----

void PersonalizeDeleteNotice::Start() {
  SetText(gameObject(), "SafeArea/MainContent/EraseDate", DueShown(*this));
  // The first check comes after one second, not at once. It compares the stored request with the
  // device's own UTC time, so no connection is needed.
  InvokeRepeating("CheckDue", kDueCheckSeconds, kDueCheckSeconds, [this] {
    if (!GDPRController::IsDeleteRequestDue(Store(*this), UnixNow())) return;
    // The order matters. The repeat stops first, so the erased notice cannot open twice; the flag
    // is set before the close, or OnBackButton would ask about quitting; and the new window opens
    // only after this one was told to close.
    CancelInvoke("CheckDue");
    madeWay_ = true;  // the back step that closes it is let through
    CloseIfTop(gameObject());
    Spawn("PersonalizeDataErasedNotice");
  });
}

// Here the connection is tested after the delay, when the cancel is about to start, whereas the
// information window tests it at the tap.
void PersonalizeDeleteNotice::OnEraseCancelButtonClick() {
  if (!AcceptPopupTap(kLock)) return;
  Invoke("OnEraseCancel", 0.3, [this] {
    if (!Online()) {
      Spawn("ConnectionLostPopup");
      return;
    }
    OnEraseCancel();
  });
}

void PersonalizeDeleteNotice::OnEraseCancel() {
  RunCancel(*this, [](Component& c) {
    // Without this flag set first, the closing step would be refused and would open the quit
    // question instead.
    auto& notice = static_cast<PersonalizeDeleteNotice&>(c);
    notice.OnCancelErase = true;
    CloseIfTop(notice.gameObject());
  });
}

// Two cases let the notice go: a cancel that succeeded, or a request that fell due. Otherwise it
// stays and the player can only cancel or quit.
bool PersonalizeDeleteNotice::OnBackButton() {
  if (OnCancelErase || madeWay_) return true;
  Spawn("QuitGamePopup");
  return false;
}

// ---- The erased notice ----

void PersonalizeDataErasedNotice::OnOkButtonPressed() {
  Gated(*this, kLock, kDelay, "CloseAndErase", [this] { CloseAndErase(); });
}

void PersonalizeDataErasedNotice::CloseAndErase() {
  // The hook is empty until the program fills it, and calling an empty std::function throws.
  // Without it the notice stays open and nothing is erased now.
  if (GDPRController::eraseAtQuit) {
    GDPRController::eraseAtQuit();
    return;
  }
  Log(kTag, "no program to close: the erasure runs at the next start");
}

// ---- The connection error ----

void GDPRConnectionError::OnCloseButtonPressed() {
  // Closing only dismisses the message: the time-out has already hidden the overlay, and a cloud
  // answer may still arrive and be stored afterwards.
  if (!AcceptPopupTap(kLock, true)) return;
  ClosePopupLater(*this);
}

void GDPRConnectionError::OnOkButtonPressed() {
  if (!AcceptPopupTap(kLock)) return;
  ClosePopupLater(*this);
}

// ---- Templates ----

namespace {

// One layout of a window: a panel under "SafeArea" named `name`, sized `size`, with the title and the
// line; `y` starts below them.
struct Layout {
  GameObject* panel;
  // The height, measured from the panel's centre, at which the space below the message begins;
  // callers place their texts and buttons downwards from it.
  float top;
};

// Positions count from the panel's centre. For a height of 560 and a line height of 200, the title
// sits at 280 - 60 = 220, the message is centred at 280 - 110 - 100 = 70 and the free space starts
// at 280 - 110 - 200 = -30.
Layout AddLayout(GameObject* safe, const char* name, Vec2 size, const char* title, const char* line, float lineHeight) {
  GameObject* panel = AddBox(safe, name, size);
  AddImage(panel, popup::kPanel);
  AddTextById(panel, "txt_title", title, {size.x - 40, 70}, {0, size.y / 2 - 60}, 42, popup::kGold);
  AddTextById(panel, "txt_message", line, {size.x - 60, lineHeight}, {0, size.y / 2 - 110 - lineHeight / 2}, 24)->wrap = true;
  return {panel, size.y / 2 - 110 - lineHeight};
}

// The shared type parameter makes the compiler check that the handler belongs to the popup's own
// class.
template <class Popup>
void AddButtonTo(GameObject* panel, Popup* popup, const char* name, const char* label, Color color, Vec2 at,
                 void (Popup::*handler)()) {
  AddButton(panel, name, label, {300, 80}, at, color)->BindTemplate(popup, handler);
}

// The dimmer, "SafeArea" and the switch between the two layouts.
GameObject* AddLayoutPair(GameObject* root, GameObject*& portrait, GameObject*& landscape, Vec2 pSize, Vec2 lSize,
                          const char* title, const char* line, float pLine, float lLine, float& pTop, float& lTop) {
  AddDimmer(root);
  GameObject* safe = AddStretchChild(root, "SafeArea");
  const Layout p = AddLayout(safe, "popup_P", pSize, title, line, pLine);
  const Layout l = AddLayout(safe, "popup_L", lSize, title, line, lLine);
  portrait = p.panel;
  landscape = l.panel;
  pTop = p.top;
  lTop = l.top;
  auto* pair = root->AddComponent<GameObjectActivePL>();
  pair->ActiveP = portrait;
  pair->ActiveL = landscape;
  // The template starts in portrait, so the two layouts never show on top of each other before the
  // switch has acted.
  landscape->SetActive(false);
  return safe;
}

std::unique_ptr<GameObject> BuildRequest(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  auto* popup = root->AddComponent<PersonalizeDataDeleteRequest>();
  GameObject *p = nullptr, *l = nullptr;
  float pTop = 0, lTop = 0;
  // The tops come out as -30 and -40. Portrait stacks its buttons at -90 and -190; landscape puts
  // them side by side at -100, where centres of -170 and 170 with a width of 300 leave a gap of
  // 40.
  AddLayoutPair(root.get(), p, l, {520, 560}, {820, 420}, "txt_eraseTitle", "txt_eraseRequestLine", 200, 140, pTop, lTop);
  AddButtonTo(p, popup, "btnEraseMyData", "txt_eraseMyData", popup::kStop, {0, pTop - 60}, &PersonalizeDataDeleteRequest::OnEraseMyDataClick);
  AddButtonTo(p, popup, "btnClose", "txt_close", popup::kGo, {0, pTop - 160}, &PersonalizeDataDeleteRequest::OnCloseButtonClick);
  AddButtonTo(l, popup, "btnEraseMyData", "txt_eraseMyData", popup::kStop, {-170, lTop - 60}, &PersonalizeDataDeleteRequest::OnEraseMyDataClick);
  AddButtonTo(l, popup, "btnClose", "txt_close", popup::kGo, {170, lTop - 60}, &PersonalizeDataDeleteRequest::OnCloseButtonClick);
  return root;
}

std::unique_ptr<GameObject> BuildInfo(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  auto* popup = root->AddComponent<PersonalizeDataDeleteInfo>();
  GameObject *p = nullptr, *l = nullptr;
  float pTop = 0, lTop = 0;
  AddLayoutPair(root.get(), p, l, {520, 520}, {820, 380}, "txt_eraseTitle", "txt_eraseInfoLine", 100, 70, pTop, lTop);
  // These two object names are part of the paths that Start fills, so they must change together.
  // The texts stay empty until then.
  AddTextById(p, "EraseTimeText", "", {480, 50}, {0, pTop - 30}, 30, popup::kGold);
  AddTextById(l, "EraseTimeText_L", "", {760, 50}, {0, lTop - 30}, 30, popup::kGold);
  AddButtonTo(p, popup, "btnCancelRequest", "txt_eraseCancel", popup::kGo, {0, pTop - 110}, &PersonalizeDataDeleteInfo::OnCancelDataDeleteReq);
  AddButtonTo(p, popup, "btnBack", "txt_eraseBack", popup::kStop, {0, pTop - 210}, &PersonalizeDataDeleteInfo::OnBackButtonPress);
  AddButtonTo(l, popup, "btnCancelRequest", "txt_eraseCancel", popup::kGo, {-170, lTop - 110}, &PersonalizeDataDeleteInfo::OnCancelDataDeleteReq);
  AddButtonTo(l, popup, "btnBack", "txt_eraseBack", popup::kStop, {170, lTop - 110}, &PersonalizeDataDeleteInfo::OnBackButtonPress);
  return root;
}

std::unique_ptr<GameObject> BuildNotice(const std::string& name) {
  Panel p = BuildPanel(name, "txt_eraseTitle", {"txt_eraseNoticeLine"}, 150, 2);
  auto* popup = p.root->AddComponent<PersonalizeDeleteNotice>();
  AddTextById(p.content, "EraseDate", "", {480, 50}, {0, p.y + 10}, 30, popup::kGold);
  // Moves the row position below the date, which was placed by hand, so that AddRow does not put
  // the button over it.
  p.y -= 80;
  AddRow(p, popup, {"btnCancelErase", "txt_eraseCancel", popup::kGo, &PersonalizeDeleteNotice::OnEraseCancelButtonClick});
  // The explicit move is needed: `root` is a member of a local, which a return does not move by
  // itself, and a unique_ptr cannot be copied.
  return std::move(p.root);
}

// The window gets a single button and its class refuses the back key, so that button is the only
// way on.
std::unique_ptr<GameObject> BuildErasedNotice(const std::string& name) {
  Panel p = BuildPanel(name, "txt_erasedTitle", {"txt_erasedLine"}, 150, 1);
  auto* popup = p.root->AddComponent<PersonalizeDataErasedNotice>();
  AddRow(p, popup, {"btnOk", "txt_ok", popup::kGo, &PersonalizeDataErasedNotice::OnOkButtonPressed});
  return std::move(p.root);
}

// With a panel 400 high the top edge is at 200. The close mark is centred at 160 and 60 high, so
// it ends at 190, just inside.
std::unique_ptr<GameObject> BuildConnectionError(const std::string& name) {
  Panel p = BuildPanel(name, "txt_eraseErrorTitle", {"txt_eraseErrorLine"}, 150, 1);
  auto* popup = p.root->AddComponent<GDPRConnectionError>();
  // The close mark in the panel's top right corner (the panel is 150 + 150 + 100 high).
  AddButton(p.content, "btnClose", "txt_closeMark", {60, 60}, {220, 160}, popup::kStop)
      ->BindTemplate(popup, &GDPRConnectionError::OnCloseButtonPressed);
  AddRow(p, popup, {"btnOk", "txt_ok", popup::kGo, &GDPRConnectionError::OnOkButtonPressed});
  return std::move(p.root);
}

}  // namespace

// These names are the keys Spawn uses, so each must match its callers letter for letter and be
// registered before the window is first opened.
void RegisterErasureWindows() {
  WindowTemplates::Register("PersonalizeDataDeleteRequest", BuildRequest);
  WindowTemplates::Register("PersonalizeDataDeleteInfo", BuildInfo);
  WindowTemplates::Register("PersonalizeDeleteNotice", BuildNotice);
  WindowTemplates::Register("PersonalizeDataErasedNotice", BuildErasedNotice);
  WindowTemplates::Register("GDPRConnectionError", BuildConnectionError);
}

}  // namespace pel
