// Test helpers of the saved-file tests: a fresh temporary persistent folder per test.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/files.h"
#include "support/temp_folder.h"

namespace pel {

class TempPersistentFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<test::TempFolder>("pel-state-");
    ASSERT_TRUE(folder_->made());
    dir_ = folder_->path();
    Files::SetPersistentDataPath(dir_);
  }
  void TearDown() override {
    Files::SetPersistentDataPath("");
    folder_.reset();  // with the settings store the game keeps beside the folder
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;

 private:
  std::unique_ptr<test::TempFolder> folder_;
};

}  // namespace pel
