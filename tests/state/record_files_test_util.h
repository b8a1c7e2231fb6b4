// Test helpers of the saved-file tests: a fresh temporary persistent folder per test.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/storage/files.h"

namespace pel {

class TempPersistentFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pel-state-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    Files::SetPersistentDataPath(dir_);
  }
  void TearDown() override {
    Files::SetPersistentDataPath("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

}  // namespace pel
