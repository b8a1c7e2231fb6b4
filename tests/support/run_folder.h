// The folder of one test's program runs: made by mkdtemp under the system's temporary folder, its name
// beginning with the test's, so two runs of a suite at once (or two fixtures of one test) never share
// or remove each other's files. It is kept when the test has failed, so the logs, dumps and screenshots
// of the runs stay to be looked at (a failure names the folder), or when PELMORA_KEEP_RUNS is set (to
// look at the screenshots of runs that pass), and removed with what the game keeps beside it otherwise.
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace pel::test {

class RunFolder {
 public:
  // `name` is made file-safe ("/" of a parameterised test becomes "_").
  explicit RunFolder(std::string name) {
    for (char& c : name)
      if (c == '/' || c == ' ') c = '_';
    std::string tmpl = (std::filesystem::temp_directory_path() / ("pelmora-run-" + name + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    EXPECT_FALSE(path_.empty()) << "no folder could be made for " << name;
  }
  ~RunFolder() {
    if (path_.empty()) return;
    if (::testing::Test::HasFailure() || std::getenv("PELMORA_KEEP_RUNS") != nullptr) {
      std::cerr << "the runs of this test are kept in " << path_ << "\n";
      return;
    }
    TempFolder::RemoveWithSiblings(path_);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::string& string() const { return path_; }
  std::filesystem::path path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return std::filesystem::path(path_) / name; }

  // The running test's "suite.name".
  static std::string CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("no-test");
  }

 private:
  std::string path_;
};

}  // namespace pel::test
