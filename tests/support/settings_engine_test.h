// A test base for components that keep their values in the engine's settings store: a fresh folder per
// test named after the running test, the settings store in it, and an engine that steps one frame of the
// fake 60 fps clock at a time. It resets no component statics: each fixture resets what its components keep.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/time.h"
#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"

namespace pel::test {

class SettingsEngineTest : public ::testing::Test {
 protected:
  // Empties "<temp>/<prefix><test name>" and opens "settings.sqlite3" in it.
  void OpenStore(const std::string& prefix) {
    dir_ = std::filesystem::temp_directory_path() /
           (prefix + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    store_ = std::make_unique<SettingsStore>((dir_ / "settings.sqlite3").string());
  }
  // The engine, reading and writing settings through the store.
  void CreateEngine() {
    engine_ = std::make_unique<Engine>();
    engine_->SetSettingsStore(store_.get());
  }
  // Closes the store and removes the folder; the engine must be gone already.
  void CloseStore() {
    store_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Step(FrameTime(1));
  }

  std::filesystem::path dir_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace pel::test
