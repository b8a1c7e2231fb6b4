// A headless world for the profile and remote-configuration tests: a temporary persistent folder, a
// settings store installed in the engine, a fixed device clock and the cloud push stand-in reset.
#pragma once
#include <memory>

#include "platform/storage/settings_store.h"
#include "record_files_test_util.h"
#include "state/profile/profile_row_link.h"
#include "state/session/session_manager.h"
#include "state/profile/user_profile.h"
#include "support/engine_harness.h"

namespace pel {

class ProfileWorld : public TempPersistentFolder {
 protected:
  void SetUp() override {
    TempPersistentFolder::SetUp();
    ProfileRowLink::Reset();
    DeviceClock::Set([] { return DeviceMoment{CivilTime{2024, 3, 9, 14, 5, 6}, 3600}; });
    NewRun();
  }
  void TearDown() override {
    harness_.reset();
    settings_.reset();
    DeviceClock::Set(nullptr);
    ProfileRowLink::Reset();
    TempPersistentFolder::TearDown();
  }
  // A fresh process: a new engine and settings store over the same folder.
  void NewRun() {
    harness_.reset();
    settings_.reset();
    settings_ = std::make_unique<SettingsStore>(dir_ + "-settings.sqlite3");
    harness_ = std::make_unique<test::EngineHarness>();
    harness_->engine().SetSettingsStore(settings_.get());
  }
  UserProfile* CreateProfile() {
    GameObject* o = harness_->engine().CreateObject("UserProfile");
    return o->AddComponent<UserProfile>();
  }
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<test::EngineHarness> harness_;
};

}  // namespace pel
