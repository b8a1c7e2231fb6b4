/*
 * Joins the cloud layer to the rest of the program in three separate steps: static hooks, window
 * templates, and one scene object for each manager. The hooks can be set before their managers
 * exist, because a manager is looked up only when its hook runs.
 */
#include "cloud/cloud_scene.h"

#include "state/cloud/aws_manager.h"
#include "state/cloud/aws_rest.h"
#include "state/cloud/data_base_manager.h"
#include "state/cloud/ip_address_manager.h"
#include "cloud/level_packs.h"
#include "cloud/sync_overlay.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "state/config/sdk_initializer.h"
#include "state/levels/level_download_handler.h"

namespace pel {

void ConnectCloudHooks() {
  ConnectLevelPacks();
  SDKInitializer::IpAddressFetchedSource = &IpAddressManager::OnIpAddressFetched;
  // AWSManager is fetched at call time, so a start request made while there is no instance does
  // nothing.
  SDKInitializer::StartCloudClient = [] {
    if (AWSManager* aws = AWSManager::instance.Get()) aws->callInitOfAwsData();
  };
}

void RegisterCloudWindowTemplates() {
  RegisterSyncOverlayTemplates();
  RegisterLevelPackTemplates();
}

void AddCloudManagers(Engine& engine) {
  engine.CreateObject("IpAddressManager")->AddComponent<IpAddressManager>();
  engine.CreateObject("AWSManager")->AddComponent<AWSManager>();
  engine.CreateObject("AwsRest")->AddComponent<AwsRest>();
  engine.CreateObject("DataBaseManager")->AddComponent<DataBaseManager>();
  engine.CreateObject("LevelDownloadHandler")->AddComponent<LevelDownloadHandler>();
}

}  // namespace pel
