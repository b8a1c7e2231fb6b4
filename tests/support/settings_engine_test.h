// A test base for components that keep their values in the engine's settings store: a private folder per
// test (mkdtemp), the settings store in it, and an engine on the harness's fixed 60 fps clock. It resets
// no component statics: each fixture resets what its components keep.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "support/engine_harness.h"
#include "support/temp_folder.h"

namespace pel::test {

class SettingsEngineTest : public ::testing::Test {
 protected:
  // A new private folder "<temp>/<prefix>XXXXXX" with "settings.sqlite3" opened in it.
  void OpenStore(const std::string& prefix) {
    folder_ = std::make_unique<TempFolder>(prefix);
    ASSERT_TRUE(folder_->made()) << "no temporary folder for " << prefix;
    dir_ = folder_->fs();
    store_ = std::make_unique<SettingsStore>((dir_ / "settings.sqlite3").string());
  }
  // The engine (on the harness), reading and writing settings through the store.
  void CreateEngine() {
    harness_ = std::make_unique<EngineHarness>();
    engine_ = &harness_->engine();
    engine_->SetSettingsStore(store_.get());
  }
  // The engine goes (its destroy callbacks run); the store stays.
  void DestroyEngine() {
    engine_ = nullptr;
    harness_.reset();
  }
  // Closes the store and removes the folder; the engine must be gone already.
  void CloseStore() {
    store_.reset();
    folder_.reset();
  }
  // Frames of the fixed clock; the events go with the first.
  void Frames(int n, std::vector<InputEvent> events = {}) {
    for (int i = 0; i < n; ++i) {
      harness_->Step(std::move(events));
      events.clear();
    }
  }
  EngineHarness& harness() { return *harness_; }

  std::filesystem::path dir_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<EngineHarness> harness_;
  Engine* engine_ = nullptr;

 private:
  std::unique_ptr<TempFolder> folder_;
};

}  // namespace pel::test
