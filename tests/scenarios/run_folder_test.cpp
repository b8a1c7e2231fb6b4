// Program runs of one test keep to a folder of their own: a second fixture of the same test (as a second
// run of the suite at the same moment makes) gets another folder and leaves the first one's files alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "player_run.h"

namespace pel::test {
namespace {

class RunFolderTest : public PlayerRun {};

// The same fixture again, as the other suite's run of this test sets it up.
struct OtherSuitesRun : PlayerRun {
  void TestBody() override {}
  using PlayerRun::SetUp;
  std::filesystem::path Folder() const { return dir_; }
};

TEST_F(RunFolderTest, ASecondSuiteRunningTheSameTestKeepsToItsOwnFolder) {
  const std::filesystem::path mine = dir_;
  ASSERT_TRUE(std::filesystem::is_directory(mine));
  std::ofstream(mine / "screenshot.png") << "first run";
  {
    OtherSuitesRun other;
    other.SetUp();
    EXPECT_NE(other.Folder(), mine);
    EXPECT_TRUE(std::filesystem::is_directory(other.Folder()));
    EXPECT_TRUE(std::filesystem::exists(mine / "screenshot.png")) << "the other run removed this run's files";
  }
  EXPECT_TRUE(std::filesystem::exists(mine / "screenshot.png")) << "the other run's end removed this run's files";
}

}  // namespace
}  // namespace pel::test
