/*
 * Supplies LevelDownloadHandler with what it needs from cloud storage and the window stack, as a
 * Port of callbacks that ConnectLevelPacks fills and hands over. A listing or download goes
 * through AWSManager to the bucket LevelPackBucket picks, and the answer is cut down to a success
 * flag with keys or bytes. The popup built here is registered under the handler's own window name.
 */
#include "cloud/level_packs.h"

#include "state/cloud/aws_manager.h"
#include "state/cloud/ip_address_manager.h"
#include "platform/ui/graphic.h"
#include "kit/popups/popup_parts.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/levels/level_download_handler.h"

namespace pel {

namespace {

std::unique_ptr<GameObject> BuildDownloadingPopup(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  LevelDownloadingPopup* popup = root->AddComponent<LevelDownloadingPopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {480, 320}, popup::kPanel);
  AddTextById(content, "txt_message", "txtLevelDownloading", {440, 120}, {0, 50}, 32)->wrap = true;
  AddButton(content, "btnClose", "txt_close", {220, 70}, {0, -90}, popup::kStop)
      ->BindTemplate(popup, &LevelDownloadingPopup::OnCloseButtonPressed);
  return root;
}

}  // namespace

void LevelDownloadingPopup::OnCloseButtonPressed() {
  // A refused tap does nothing, so a second press during the lock does not close another window.
  if (AcceptPopupTap(0.7f, false)) ClosePopupLater(*this);
}

// Chosen anew at each call, so a user type decided later takes effect on the next request. Without
// an IpAddressManager the live bucket is used.
std::string LevelPackBucket() {
  AWSManager* aws = AWSManager::instance.Get();
  if (!aws || !aws->services()) return "";
  const auto& buckets = aws->services()->config().buckets;
  IpAddressManager* ip = IpAddressManager::instance.Get();
  const bool test = ip && ip->gameUserType == IpAddressManager::GameUser::Local;
  auto it = buckets.find(test ? "levelsTest" : "levelsLive");
  return it == buckets.end() ? "" : it->second;
}

void ConnectLevelPacks() {
  LevelDownloadHandler::Port port;
  port.list = [](const std::string& prefix, std::function<void(bool, const std::vector<std::string>&)> done) {
    AWSManager* aws = AWSManager::instance.Get();
    // The callback is answered at once, so the handler is not left waiting when there is no
    // client.
    if (!aws) return done(false, {});
    aws->ListDataFromS3(LevelPackBucket(), prefix, [done](int status, const ObjectListing* listing) {
      // An empty key list still counts as success; only the status and a present listing are
      // tested.
      if (status == 1 && listing) return done(true, listing->keys);
      done(false, {});
    });
  };
  port.download = [](const std::string& key, std::function<void(bool, const std::string&)> done) {
    AWSManager* aws = AWSManager::instance.Get();
    if (!aws) return done(false, "");
    // The last slash parts folder from file: "packs/a/one.bin" becomes "packs/a" and "one.bin".
    const auto slash = key.rfind('/');
    aws->DownLoadDataFromS3(LevelPackBucket(), key.substr(0, slash), key.substr(slash + 1),
                            [done](int status, const ObjectAnswer* answer) {
                              // An empty body counts as a failure even with HTTP status 200, so
                              // the handler is told of success only when it has bytes.
                              const bool ok = status == 1 && answer && answer->httpStatus == 200 && !answer->bytes.empty();
                              done(ok, ok ? answer->bytes : std::string());
                            });
  };
  port.topWindowName = [] {
    StackManager* stack = StackManager::instance.Get();
    return stack ? stack->PeekScreenName() : std::string();
  };
  port.openWindow = [](const std::string& window) {
    if (StackManager* stack = StackManager::instance.Get()) stack->SpawnUIScreen(window, false, true);
  };
  port.closeTopWindow = [] {
    if (StackManager* stack = StackManager::instance.Get()) stack->OnBackButtonPressed(true);
    // Runs outside the stack test, so input is enabled again even when there was no stack to step
    // back.
    InputController::EnableInput(false);
  };
  LevelDownloadHandler::SetPort(std::move(port));
}

void RegisterLevelPackTemplates() { WindowTemplates::Register(LevelDownloadHandler::kDownloadingPopup, BuildDownloadingPopup); }

}  // namespace pel
