// The script runner frame by frame against a host that records: taps press and release in two frames,
// drags move along the line and release at the end, one pointer at a time, outputs after the frame.
#include "shell/script/script_runner.h"

#include <gtest/gtest.h>

namespace pel {
namespace {

class FakeHost : public ScriptHost {
 public:
  std::optional<Vec2> ScreenPointOf(std::string_view path) override {
    if (path == "A/B") return Vec2{10, 20};
    return std::nullopt;
  }
  Status Screenshot(const std::string& file) override {
    outputs.push_back("shot " + file);
    return Status::Ok();
  }
  Status Dump(const std::string& file) override {
    outputs.push_back("dump " + file);
    return file == "bad" ? Status::Fail("cannot write") : Status::Ok();
  }
  std::vector<std::string> outputs;
};

// Runs at 60 fps for `seconds`, returning the events of each frame that had any, with their frame index.
std::vector<std::pair<int, std::vector<InputEvent>>> Frames(ScriptRunner& r, FakeHost& host, double seconds) {
  std::vector<std::pair<int, std::vector<InputEvent>>> out;
  for (int f = 1; f <= static_cast<int>(seconds * 60); ++f) {
    auto events = r.BeforeStep(FrameTime(f), host);
    if (!events.empty()) out.emplace_back(f, std::move(events));
    r.AfterStep(FrameTime(f), host);
  }
  return out;
}

TEST(ScriptRunner, TapPressesThenReleasesInTheNextFrame) {
  auto r = ScriptRunner::FromText("AT 0.5 tap A/B\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  auto frames = Frames(*r, host, 1);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].first, 30);
  EXPECT_EQ(frames[0].second[0].type, InputEventType::PointerDown);
  EXPECT_EQ(frames[0].second[0].position, (Vec2{10, 20}));
  EXPECT_EQ(frames[1].first, 31);
  EXPECT_EQ(frames[1].second[0].type, InputEventType::PointerUp);
  EXPECT_TRUE(r->finished());
}

TEST(ScriptRunner, DragMovesAlongTheLineAndReleasesAtTheEnd) {
  auto r = ScriptRunner::FromText("AT 0 drag 0,0 60,0 0.5\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  auto frames = Frames(*r, host, 1);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().second[0].type, InputEventType::PointerDown);
  float lastX = 0;
  for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
    ASSERT_EQ(frames[i].second[0].type, InputEventType::PointerMove);
    EXPECT_GT(frames[i].second[0].position.x, lastX);
    lastX = frames[i].second[0].position.x;
  }
  const auto& last = frames.back().second;
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].position, (Vec2{60, 0}));
  EXPECT_EQ(last[1].type, InputEventType::PointerUp);
  EXPECT_EQ(frames.back().first, 31);  // the first frame at or after 0.5 s after the press in frame 1
}

TEST(ScriptRunner, APointerCommandWaitsUntilThePreviousOneLetGo) {
  auto r = ScriptRunner::FromText("AT 0.1 tap A/B\nAT 0.1 tap A/B\nAT 0.1 key back\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  auto frames = Frames(*r, host, 0.5);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].second.size(), 1u);                          // down
  EXPECT_EQ(frames[1].second.size(), 1u);                          // up
  EXPECT_EQ(frames[2].second[0].type, InputEventType::PointerDown);  // the second tap, a frame later
  EXPECT_EQ(frames[2].second[1].type, InputEventType::BackKey);      // then the key, in order
  EXPECT_EQ(frames[3].second[0].type, InputEventType::PointerUp);
}

TEST(ScriptRunner, OutputsComeAfterTheirFrameAndFailuresAreReported) {
  auto r = ScriptRunner::FromText("AT 0.2 screenshot s.png\nAT 0.2 dump bad\nAT 0.3 tap Missing\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  auto frames = Frames(*r, host, 0.5);
  EXPECT_TRUE(frames.empty()) << "a missing object presses nothing";
  EXPECT_EQ(host.outputs, (std::vector<std::string>{"shot s.png", "dump bad"}));
  ASSERT_EQ(r->errors().size(), 2u);
  EXPECT_NE(r->errors()[0].find("line 2: cannot write"), std::string::npos);
  EXPECT_NE(r->errors()[1].find("line 3"), std::string::npos);
  EXPECT_TRUE(r->finished());
  EXPECT_EQ(r->endTime(), 300000);
}

}  // namespace
}  // namespace pel
