// The clipboard: kept in memory without a platform's clipboard; with one, texts go to it and are read
// from it, and a refusal is reported while the in-memory copy still holds the text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/clipboard.h"

namespace pel {
namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  ~ClipboardTest() override { Clipboard::ResetForTests(); }
};

TEST_F(ClipboardTest, WithoutAPlatformClipboardTheTextIsKeptInMemory) {
  EXPECT_EQ(Clipboard::Text(), "");
  EXPECT_TRUE(Clipboard::SetText("first"));
  EXPECT_TRUE(Clipboard::SetText("second"));
  EXPECT_EQ(Clipboard::Text(), "second");
}

TEST_F(ClipboardTest, APlatformClipboardTakesTheTextAndARefusalIsReported) {
  std::optional<std::string> system;
  bool refuse = false;
  Clipboard::Install({[&](const std::string& t) {
                        if (refuse) return false;
                        system = t;
                        return true;
                      },
                      [&] { return system; }});
  EXPECT_EQ(Clipboard::Text(), "");  // the system has nothing yet: the in-memory text
  EXPECT_TRUE(Clipboard::SetText("id-1"));
  EXPECT_EQ(system, "id-1");
  system = "pasted elsewhere";
  EXPECT_EQ(Clipboard::Text(), "pasted elsewhere");
  refuse = true;
  EXPECT_FALSE(Clipboard::SetText("id-2"));
  EXPECT_EQ(system, "pasted elsewhere");
  system.reset();  // unreadable: the last text set here
  EXPECT_EQ(Clipboard::Text(), "id-2");
}

}  // namespace
}  // namespace pel
