// The program's start (program_scene.h).
#include "flow/program_scene.h"

#include "state/cloud/aws_manager.h"
#include "cloud/cloud_scene.h"
#include "flow/start_popup_chain.h"
#include "flow/window_table.h"
#include "editor/entry/lvl_creater_panel.h"
#include "editor/scene/level_creater_scene.h"
#include "gameplay/difficulty/difficulty_aids.h"
#include "gameplay/window/level_starter.h"
#include "menus/main_menu.h"
#include "platform/net/cloud_config.h"
#include "kit/popups/video_popups.h"
#include "settings/audio_replace_manager.h"
#include "platform/engine/engine.h"
#include "shell/boot/start_scenes.h"
#include "startup/startup_windows.h"
#include "state/core/constants.h"

namespace pel {

// Joins the features into one program start and passes the caller's start options on to them. The
// menu build keeps the window table open from the first row to the last builder, so closing it
// returns the clashes of both. The other functions configure a service, open a level or register
// the editor's scene, and developer mode decides whether the editor is added to the normal game.
std::vector<WindowClaimClash> BuildProgramMenus(Engine& e) {
  WindowTemplates::OpenTable();
  AddWindowRows(ProgramWindowSources());
  // The scene's builders register no window of their own.
  WindowTemplates::SetClaimant("the main scene's builders");
  AddCloudManagers(e);
  AddStartupManagers(e);
  AddStartPopupChain(e);  // before the menu, whose first push starts it
  AddMainMenuScene(e);
  AddAudioReplaceManager(e);
  InstallDifficultyTuningAids(e);
  // The level editor's developer panel over the menu and the level window (developer mode only).
  if (Constants::difficultyGUI) editor::AddLvlCreaterPanelPlacer(e);
  return WindowTemplates::CloseTable();
}

Status UseCloudFile(const std::string& file) {
  auto cloud = LoadCloudConfig(file);
  // A file that fails to load returns its error before the manager is touched, so its earlier
  // configuration stays.
  if (!cloud.ok()) return Status::Fail(cloud.error());
  AWSManager::SetCloudConfig(std::move(*cloud));
  return Status::Ok();
}

void UseSimulatedVideos(SimulatedVideoOutcome outcome) {
  SimulatedRewardedVideoService& videos = GoogleAdMobController::Simulated();
  // The outcome is set on the same service object that the card then receives.
  videos.SetOutcome(outcome);
  UseRewardedVideoCard(videos);
}

void OpenProgramLevel(Engine& engine, GameModes mode, int level) { OpenLevelAtStart(engine, mode, level); }

void RegisterEditorScene(Engine& engine) {
  if (Constants::difficultyGUI) editor::RegisterLevelCreaterScene(engine);
}

void StartEditorProgram(Engine& engine, std::function<void(Engine&)> buildMenus) {
  // Both registrations come before the load, which asks for the editor's scene by name.
  RegisterStartScenes(engine, std::move(buildMenus));
  editor::RegisterLevelCreaterScene(engine);
  engine.LoadScene("LevelCreater");
}

}  // namespace pel
