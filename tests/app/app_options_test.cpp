// The game program's command line: accepted forms and the errors for bad ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_options.h"

namespace pel {
namespace {

Result<AppOptions> Parse(std::vector<std::string> args) { return ParseAppOptions(args); }

TEST(AppOptions, DefaultsArePortraitWithAWindow) {
  auto o = Parse({});
  ASSERT_TRUE(o.ok());
  EXPECT_EQ(o->width, 540);
  EXPECT_EQ(o->height, 960);
  EXPECT_FALSE(o->headless);
  EXPECT_FALSE(o->seconds.has_value());
  EXPECT_FALSE(o->developer);  // the developer aids stay hidden unless asked for
  EXPECT_EQ(o->ads, "complete");
}

TEST(AppOptions, EveryFlag) {
  auto o = Parse({"--data-dir", "/tmp/d", "--headless", "--size", "960x540", "--seconds", "2.5", "--script", "s.txt",
                  "--screenshot", "a.png", "--dump", "a.json", "--developer", "--cloud", "cloud.json", "--ads", "none"});
  ASSERT_TRUE(o.ok()) << o.error();
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->width, 960);
  EXPECT_EQ(o->height, 540);
  EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
  EXPECT_EQ(o->script, "s.txt");
  EXPECT_EQ(o->screenshot, "a.png");
  EXPECT_EQ(o->dump, "a.json");
  EXPECT_TRUE(o->developer);
  EXPECT_EQ(o->cloud, "cloud.json");
  EXPECT_EQ(o->ads, "none");
  EXPECT_TRUE(Parse({"--help"})->help);
  EXPECT_NE(AppHelpText().find("--developer"), std::string::npos);
  EXPECT_NE(AppHelpText().find("--screenshot FILE"), std::string::npos);
}

TEST(AppOptions, Errors) {
  const std::vector<std::vector<std::string>> bad = {
      {"--size"},           {"--size", "540"},      {"--size", "0x960"},     {"--size", "ax960"},
      {"--seconds"},        {"--seconds", "-1"},    {"--seconds", "abc"},    {"--script"},
      {"--frobnicate"},     {"--headless"},         {"--dump"},              {"--data-dir", ""},
      {"--cloud"},          {"--cloud", ""},
      {"--ads"},            {"--ads", "skip"},      {"--ads", "Complete"},
  };
  for (const auto& args : bad) {
    auto o = Parse(args);
    EXPECT_FALSE(o.ok()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
  }
  EXPECT_TRUE(Parse({"--headless", "--script", "s.txt"}).ok());  // the script says when to stop
}

}  // namespace
}  // namespace pel
