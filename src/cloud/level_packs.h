// The cloud side of the level packs: the port through which LevelDownloadHandler (state/levels) lists and
// downloads packs (the live level bucket, or the test one for a test user) and reaches the window stack,
// and the popup "LevelDownloadingPopup" (a message and a close button).
#pragma once
#include "platform/engine/component.h"

namespace pel {

class LevelDownloadingPopup : public ComponentT<LevelDownloadingPopup> {
 public:
  // When input is allowed: locks it for 0.7 s, the tap sound, and after the common short delay the top
  // window closes.
  void OnCloseButtonPressed();
};

// The bucket of the level packs for the decided user type ("levelsTest" for a test user, else
// "levelsLive"), from the cloud file; "" without one.
std::string LevelPackBucket();

// Installs LevelDownloadHandler's port (AWSManager's listing and download, StackManager's top window).
void ConnectLevelPacks();
void RegisterLevelPackTemplates();

}  // namespace pel
