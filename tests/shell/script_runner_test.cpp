// The script runner frame by frame against a host that records: taps press and release in two frames,
// drags move along the line and release at the end, one pointer at a time, outputs after the frame.
#include "shell/script/script_runner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "support/engine_harness.h"

namespace pel {
namespace {

// Stands in for the engine with two known objects, A/B at 10,20 and C at 70,80, and keeps a record
// of what the runner asked for, so tests can compare exact positions and the order of outputs.
class FakeHost : public ScriptHost {
 public:
  std::optional<Vec2> ScreenPointOf(std::string_view path) override {
    if (path == "A/B") return Vec2{10, 20};
    if (path == "C") return Vec2{70, 80};
    // An empty result means that there is no object at the path; the runner has to report that as
    // an error and press nothing.
    return std::nullopt;
  }
  Status Screenshot(const std::string& file) override {
    outputs.push_back("shot " + file);
    return Status::Ok();
  }
  Status Dump(const std::string& file) override {
    outputs.push_back("dump " + file);
    // The file named bad is recorded before it fails, so a test can see both that the dump was
    // attempted and that its error was reported.
    return file == "bad" ? Status::Fail("cannot write") : Status::Ok();
  }
  bool MoveClock(Micros delta) override {
    // A refused move leaves clock untouched and returns false, which the runner must turn into an
    // error on the script line.
    if (!clockMoves) return false;
    clock += delta;
    return true;
  }
  std::vector<std::string> outputs;
  bool clockMoves = true;
  Micros clock = 0;
};

// Runs at 60 fps for `seconds`, returning the events of each frame that had any, with their frame index.
std::vector<std::pair<int, std::vector<InputEvent>>> Frames(ScriptRunner& r, FakeHost& host, double seconds) {
  std::vector<std::pair<int, std::vector<InputEvent>>> out;
  // Frames count from 1, so a command at time 0 starts in frame 1 and one at 0.5 s in frame 30.
  // AfterStep runs in frames without events as well, because screenshots and dumps produce no
  // input events but still have to be made.
  for (int f = 1; f <= static_cast<int>(seconds * 60); ++f) {
    auto events = r.BeforeStep(FrameTime(f), host);
    if (!events.empty()) out.emplace_back(f, std::move(events));
    r.AfterStep(FrameTime(f), host);
  }
  return out;
}

// The runner is passed by reference and keeps its state across frames, so finished() can be asked
// after the run. Pressing and releasing in separate frames gives the interface a frame in which
// the pointer is down.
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

TEST(ScriptRunner, TapAtAPointPressesThereWithoutAPath) {
  auto r = ScriptRunner::FromText("AT 0 tap 123,45.5\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  auto frames = Frames(*r, host, 1);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].second[0].type, InputEventType::PointerDown);
  EXPECT_EQ(frames[0].second[0].position, (Vec2{123, 45.5f}));
  EXPECT_EQ(frames[1].second[0].type, InputEventType::PointerUp);
  EXPECT_EQ(frames[1].second[0].position, (Vec2{123, 45.5f}));
  // Had the point been looked up as a path, FakeHost would have found nothing and an error would
  // be listed here.
  EXPECT_TRUE(r->errors().empty());
}

// The press comes in frame 1 and the time of the drag counts from there: 60 pixels in 0.5 s are 30
// frames of 2 pixels each, which ends in frame 31.
TEST(ScriptRunner, DragMovesAlongTheLineAndReleasesAtTheEnd) {
  auto r = ScriptRunner::FromText("AT 0 drag 0,0 60,0 0.5\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  auto frames = Frames(*r, host, 1);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().second[0].type, InputEventType::PointerDown);
  float lastX = 0;
  // Leaves out the first frame, which presses, and the last, which also releases. Each frame
  // between must carry the finger strictly further; a repeated position would mean a stalled drag.
  for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
    ASSERT_EQ(frames[i].second[0].type, InputEventType::PointerMove);
    EXPECT_GT(frames[i].second[0].position.x, lastX);
    lastX = frames[i].second[0].position.x;
  }
  const auto& last = frames.back().second;
  // The last frame holds a move to the exact end and then the release, so the pointer has arrived
  // before it lets go.
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].position, (Vec2{60, 0}));
  EXPECT_EQ(last[1].type, InputEventType::PointerUp);
  EXPECT_EQ(frames.back().first, 31);  // the first frame at or after 0.5 s after the press in frame 1
}

// Both ends are paths here, so the line runs between the points the host reports, from 10,20 to
// 70,80.
TEST(ScriptRunner, ADragOntoAnObjectEndsAtItsCentre) {
  auto r = ScriptRunner::FromText("AT 0 drag A/B C 0.25\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  auto frames = Frames(*r, host, 1);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().second[0].position, (Vec2{10, 20}));
  const auto& last = frames.back().second;
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1].type, InputEventType::PointerUp);
  EXPECT_EQ(last[1].position, (Vec2{70, 80}));
  EXPECT_TRUE(r->errors().empty());
}

// A carried object that appears once the finger has moved, then trails the finger by an offset that
// shrinks as it settles (like a lifted piece growing to its board size).
class CarryHost : public FakeHost {
 public:
  std::optional<Vec2> ScreenPointOf(std::string_view path) override {
    if (path == "Held") {
      // The object cannot be found until the finger is down and has moved three times, so the
      // runner has to begin the carry without knowing where the object is. Other unknown paths
      // fall through to FakeHost, which resolves A/B and C.
      if (!down || moves < 3) return std::nullopt;
      return finger + offset;
    }
    if (path == "Target") return Vec2{300, 400};
    return FakeHost::ScreenPointOf(path);
  }
  void See(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
      if (e.type == InputEventType::PointerDown) down = true;
      if (e.type == InputEventType::PointerUp && !released) {
        released = true;
        // Read before finger takes the position of the release event and before the offset shrinks
        // further, so it holds the object's place at the moment of letting go.
        heldAtRelease = finger + offset;
      }
      if (e.type == InputEventType::PointerUp) down = false;
      if (e.type == InputEventType::PointerMove) ++moves;
      finger = e.position;
    }
    // Each frame closes a tenth of the gap to 0,40: the offset goes from -30,90 to -27,85 and then
    // to -24.3,80.5. An offset measured once goes stale, so aiming the object within half a pixel
    // takes corrections as it settles.
    offset = offset * 0.9f + Vec2{0, 40} * 0.1f;
  }
  bool down = false, released = false;
  int moves = 0;
  Vec2 finger, offset{-30, 90}, heldAtRelease;
};

TEST(ScriptRunner, CarryBringsTheCarriedObjectOntoItsTargetAndLetsGo) {
  auto r = ScriptRunner::FromText("AT 0 carry A/B Held Target 0.5\nAT 0.1 tap C\n");
  ASSERT_TRUE(r.ok());
  CarryHost host;
  int upFrame = 0, tapFrame = 0;
  // Frames() would not do here: the host has to see the events of each frame before the next
  // BeforeStep, or the held object would never appear or follow the finger.
  for (int f = 1; f <= 120; ++f) {
    auto events = r->BeforeStep(FrameTime(f), host);
    for (const InputEvent& e : events) {
      if (e.type == InputEventType::PointerUp && upFrame == 0) upFrame = f;
      // The position tells the later tap on C from the carry's own press, which lands on A/B at
      // 10,20.
      if (e.type == InputEventType::PointerDown && e.position == (Vec2{70, 80})) tapFrame = f;
    }
    host.See(events);
    r->AfterStep(FrameTime(f), host);
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(r->errors().empty()) << r->errors().front();
  EXPECT_TRUE(r->finished());
  EXPECT_GE(upFrame, 31);  // not before its end time
  // Up to 30 frames beyond the nominal end are allowed for bringing the object onto its target
  // while the offset still changes.
  EXPECT_LT(upFrame, 31 + 30);
  EXPECT_NEAR(host.heldAtRelease.x, 300, 0.5f);
  EXPECT_NEAR(host.heldAtRelease.y, 400, 0.5f);
  EXPECT_GT(tapFrame, upFrame);  // the tap waited for the carry to let go
}

// The carried object is never found, so the finger itself goes to the target and releases there.
// The run lasts 1.5 s, well past the 0.25 s of the carry, and ends finished with one error, so a
// lost object cannot hold up a script.
TEST(ScriptRunner, ACarryWhoseObjectNeverComesLetsGoAndSaysSo) {
  auto r = ScriptRunner::FromText("AT 0 carry A/B Nothing C 0.25\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  auto frames = Frames(*r, host, 1.5);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().second.back().type, InputEventType::PointerUp);
  EXPECT_EQ(frames.back().second.back().position, (Vec2{70, 80}));  // it went to the target itself
  ASSERT_EQ(r->errors().size(), 1u);
  EXPECT_NE(r->errors()[0].find("did not reach"), std::string::npos);
  EXPECT_TRUE(r->finished());
}

// The two spaces after the verb are dropped while the one inside the text stays, and the two-byte
// UTF-8 character at the end arrives unchanged. All of it comes as one event, not one for each
// character.
TEST(ScriptRunner, TypedTextIsTheRestOfTheLineInOneEvent) {
  auto r = ScriptRunner::FromText("AT 0.1 type  Mira Lu \xC3\xA9\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  auto frames = Frames(*r, host, 0.3);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].second.size(), 1u);
  EXPECT_EQ(frames[0].second[0].type, InputEventType::TextInput);
  EXPECT_EQ(frames[0].second[0].text, "Mira Lu \xC3\xA9");
}

// All three commands are due at 0.1 s. The key needs no pointer, yet it stays behind the waiting
// second tap, because commands start in script order even when an earlier one is delayed.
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

// Both outputs belong to one frame and keep their text order. A failed dump or a missing object
// adds an error with its line number and the script goes on; endTime is the 0.3 s of the last
// command, even though that one failed.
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

// The events of one frame as text: "down0@10,20 move1@5,6 up0@10,20".
std::string Describe(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    // Whatever is neither a press nor a release is written as a move, so this suits only frames of
    // pointer events; a key or text event would be mislabelled.
    const char* kind = e.type == InputEventType::PointerDown ? "down" : e.type == InputEventType::PointerUp ? "up" : "move";
    if (!out.empty()) out += ' ';
    // Rounding to whole pixels keeps small floating-point differences in interpolated positions
    // out of the text comparison.
    out += kind + std::to_string(e.pointerId) + "@" + std::to_string(std::lround(e.position.x)) + "," +
           std::to_string(std::lround(e.position.y));
  }
  return out;
}

TEST(ScriptRunner, PressMoveAndReleaseHoldAFingerAcrossCommands) {
  auto r = ScriptRunner::FromText(
      "AT 0.1 press A/B\n"
      "AT 0.2 move 70,20 0.1\n"         // 6 frames along x
      "AT 0.5 move C 0\n"                // at once, onto an object
      "AT 0.6 release\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  auto frames = Frames(*r, host, 1);
  std::vector<std::string> seen;
  for (const auto& [f, events] : frames) seen.push_back(std::to_string(f) + ":" + Describe(events));
  // The press at 0.1 s is frame 6. The move starts at 0.2 s, frame 12, from where the finger
  // stands, and first shows in frame 13: 60 pixels over 6 frames, 10 each. The move of zero length
  // jumps in its own frame 30, and the release in frame 36 uses the last position.
  EXPECT_EQ(seen, (std::vector<std::string>{"6:down0@10,20", "13:move0@20,20", "14:move0@30,20", "15:move0@40,20",
                                            "16:move0@50,20", "17:move0@60,20", "18:move0@70,20", "30:move0@70,80",
                                            "36:up0@70,80"}));
  EXPECT_TRUE(r->errors().empty());
  EXPECT_TRUE(r->finished());
}

TEST(ScriptRunner, ASecondFingerMovesBesideTheFirstAndAReleaseMidMoveLetsGoWhereItIs) {
  auto r = ScriptRunner::FromText(
      "AT 0 press 0,0\n"
      "AT 0 press 100,0 pointer=1\n"
      "AT 0.05 move 0,60 0.05 pointer=0\n"
      "AT 0.05 move 100,600 1 pointer=1\n"
      "AT 0.1 release pointer=1\n"
      "AT 0.2 release\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  auto frames = Frames(*r, host, 0.5);
  std::vector<std::string> seen;
  for (const auto& [f, events] : frames) seen.push_back(std::to_string(f) + ":" + Describe(events));
  // Both moves start in frame 3. Finger 0 covers 60 pixels in 3 frames, 20 each; finger 1 covers
  // 600 in 60 frames, 10 each, and has reached 30 when its release comes in frame 6. The rest of
  // that move is dropped, which is why the script is finished long before the full second would be
  // over.
  EXPECT_EQ(seen, (std::vector<std::string>{"1:down0@0,0 down1@100,0", "4:move0@0,20 move1@100,10",
                                            "5:move0@0,40 move1@100,20", "6:move0@0,60 move1@100,30 up1@100,30",
                                            "12:up0@0,60"}));
  EXPECT_TRUE(r->finished());
}

// A tap waits for another tap, which lets go by itself, but not for a press, which ends only with
// a release line. Since commands start in order, waiting would also hold back that release and the
// script would never go on. The 0.35 s tap is written before the 0.3 s release but runs after it.
TEST(ScriptRunner, FingerMistakesAreReportedAndTapsWaitForAHeldFirstFinger) {
  auto r = ScriptRunner::FromText(
      "AT 0 release\n"            // nothing is down
      "AT 0 move 1,1 0\n"         // nothing is down
      "AT 0.1 press A/B\n"
      "AT 0.1 press A/B\n"        // already down
      "AT 0.2 tap C\n"            // the first pointer is held: reported, not waited for
      "AT 0.35 tap C\n"           // after the release it taps
      "AT 0.3 release\n"
      "AT 0.4 press Missing\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  auto frames = Frames(*r, host, 1);
  ASSERT_EQ(r->errors().size(), 5u) << ::testing::PrintToString(r->errors());
  EXPECT_NE(r->errors()[0].find("line 1: pointer 0 is not down"), std::string::npos) << r->errors()[0];
  EXPECT_NE(r->errors()[1].find("line 2: pointer 0 is not down"), std::string::npos) << r->errors()[1];
  EXPECT_NE(r->errors()[2].find("line 4: pointer 0 is already down"), std::string::npos) << r->errors()[2];
  EXPECT_NE(r->errors()[3].find("line 5: pointer 0 is held by a press"), std::string::npos) << r->errors()[3];
  EXPECT_NE(r->errors()[4].find("line 8: no active object at 'Missing'"), std::string::npos) << r->errors()[4];
  std::vector<std::string> seen;
  for (const auto& [f, events] : frames) seen.push_back(std::to_string(f) + ":" + Describe(events));
  // Only the valid commands leave events: press in frame 6, release in frame 18, and the tap of
  // 0.35 s in frames 21 and 22. The tap at 0.2 s is dropped, not postponed.
  EXPECT_EQ(seen, (std::vector<std::string>{"6:down0@10,20", "18:up0@10,20", "21:down0@70,80", "22:up0@70,80"}));
  EXPECT_EQ(r->endTime(), SecondsToMicros(0.4));
}

}  // namespace
}  // namespace pel

namespace pel {
namespace {

// The stay of 2100 s is not waited out in frames: the host clock jumps by that amount with the
// pause event in frame 30, and the resume follows in frame 31.
TEST(ScriptRunner, APauseSendsThePauseMovesTheClockAndResumesInTheNextFrame) {
  auto r = ScriptRunner::FromText("AT 0.5 pause 2100\nAT 1 clock -60\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  std::vector<std::pair<int, Micros>> clockAt;  // frame, host clock after that frame's events
  std::vector<std::pair<int, InputEventType>> seen;
  for (int f = 1; f <= 90; ++f) {
    for (const InputEvent& e : r->BeforeStep(FrameTime(f), host)) seen.emplace_back(f, e.type);
    // Read right after BeforeStep, with no AfterStep in this loop, so the clock must already have
    // moved when the events are handed over. Entry i belongs to frame i + 1.
    clockAt.emplace_back(f, host.clock);
  }
  const std::vector<std::pair<int, InputEventType>> expected = {{30, InputEventType::Pause}, {31, InputEventType::Resume}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(clockAt[28].second, 0);                      // frame 29: before the pause
  EXPECT_EQ(clockAt[29].second, 2'100'000'000);          // the stay counted at the pause
  EXPECT_EQ(clockAt[59].second, 2'100'000'000 - 60'000'000);  // frame 60: set back a minute
  EXPECT_TRUE(r->finished());
  EXPECT_TRUE(r->errors().empty());
}

TEST(ScriptRunner, ClockLinesFailWhereTheClockCannotMove) {
  auto r = ScriptRunner::FromText("AT 0.1 clock +5\nAT 0.2 pause 5\n");
  ASSERT_TRUE(r.ok());
  FakeHost host;
  host.clockMoves = false;
  // Both lines fail, and the pause sends neither of its two events: an app resumed with an
  // unchanged clock would not have been away at all.
  auto frames = Frames(*r, host, 0.5);
  EXPECT_TRUE(frames.empty());  // no pause without a clock to carry the stay
  ASSERT_EQ(r->errors().size(), 2u);
  EXPECT_NE(r->errors()[0].find("line 1"), std::string::npos) << r->errors()[0];
  EXPECT_TRUE(r->finished());
}

// The press point on a real screen: the centre when the press reaches the object there, else the point
// nearest the centre where it does (a sibling drawn later lies over part of it), else the centre with
// what lies in front.
TEST(EngineScriptHost, PressesGoWhereTheObjectTakesThem) {
  test::EngineHarness h;
  Engine& e = h.engine();
  UiSystem ui{e};
  e.SetScreenSize(400, 400);
  GameObject* canvas = e.CreateObject("UI");
  RectTransform::Ensure(canvas);
  canvas->AddComponent<Canvas>();
  HitTester::AddTo(canvas);
  // Each box gets an Image so that it can be hit. Boxes are created under the same canvas, and the
  // one created later lies in front, so Target has to come before Cover.
  auto box = [&](const char* name, Vec2 pos, Vec2 size) {
    GameObject* o = e.CreateObject(name, canvas);
    RectTransform* rt = RectTransform::Ensure(o);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    o->AddComponent<Image>();
    return o;
  };
  box("Target", {0, 0}, {100, 100});
  GameObject* cover = box("Cover", {0, 20}, {100, 60});  // over the target's middle and upper part
  struct Case {
    const char* what;
    Vec2 coverPos, coverSize;
    bool atCentre;
    std::string coveredBy;
  };
  const Case cases[] = {
      {"nothing in front", {300, 300}, {10, 10}, true, ""},
      {"the middle covered", {0, 20}, {100, 60}, false, ""},
      {"all of it covered", {0, 0}, {120, 120}, true, "UI/Cover"},
  };
  EngineScriptHost host(e);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform::Of(cover)->SetAnchoredPosition(c.coverPos);
    RectTransform::Of(cover)->SetSizeDelta(c.coverSize);
    h.Step();
    const auto press = host.PressPointOf("UI/Target");
    ASSERT_TRUE(press.has_value());
    // ScreenPointOf gives the plain centre whatever lies over it, which makes it the reference for
    // whether PressPointOf moved the press.
    const Vec2 centre = *host.ScreenPointOf("UI/Target");
    EXPECT_EQ(press->point == centre, c.atCentre);
    EXPECT_EQ(press->coveredBy, c.coveredBy);
    // Asks the real hit test whether the chosen point reaches the target. Left out for the fully
    // covered case, where the cover takes the press.
    if (c.coveredBy.empty()) EXPECT_EQ(ui.HitTest(press->point), FindByPath(e, "UI/Target"));
  }
  EXPECT_FALSE(host.PressPointOf("UI/Missing").has_value());
}

}  // namespace
}  // namespace pel
