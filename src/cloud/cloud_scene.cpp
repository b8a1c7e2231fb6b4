#include "cloud/cloud_scene.h"

#include "cloud/aws_manager.h"
#include "cloud/data_base_manager.h"
#include "cloud/ip_address_manager.h"
#include "cloud/sync_overlay.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "state/config/sdk_initializer.h"

namespace pel {

void ConnectCloudHooks() {
  SDKInitializer::IpAddressFetchedSource = &IpAddressManager::OnIpAddressFetched;
  SDKInitializer::StartCloudClient = [] {
    if (AWSManager* aws = AWSManager::instance.Get()) aws->callInitOfAwsData();
  };
}

void AddCloudManagers(Engine& engine) {
  RegisterSyncOverlayTemplates();
  engine.CreateObject("IpAddressManager")->AddComponent<IpAddressManager>();
  engine.CreateObject("AWSManager")->AddComponent<AWSManager>();
  engine.CreateObject("DataBaseManager")->AddComponent<DataBaseManager>();
}

}  // namespace pel
