// Timed input scripts: every verb, ordering by time, comments, and the malformed lines.
#include "shell/script/script_parser.h"

#include <gtest/gtest.h>

namespace pel {
namespace {

// Ten text lines give eight commands, since the comment and the blank line yield none. Times and
// durations are stored in microseconds: 0.5 becomes 500000 and 3.25 becomes 3250000.
TEST(ScriptParser, ReadsEveryVerb) {
  auto script = ParseScript(
      "# a comment\n"
      "AT 0.5 tap UICanvas/MainMenu/SafeArea/btnPlay\n"
      "\n"
      "AT 1 drag Scroll View/Viewport 100,200.5 0.25\n"
      "AT 1.5 drag 10,20 30,40 1\n"
      "AT 2 key back\n"
      "AT 2.5 resize 960x540\n"
      "AT 3 screenshot out dir/shot.png\n"
      "AT 3.25 dump out.json\n"
      "AT 3.5 tap 270,480.5\n");
  ASSERT_TRUE(script.ok()) << script.error();
  // An ASSERT, not an EXPECT, because the checks below index up to c[7] and would read past the
  // end of a shorter list.
  ASSERT_EQ(script->size(), 8u);
  const auto& c = *script;
  EXPECT_EQ(c[0].verb, ScriptVerb::Tap);
  EXPECT_EQ(c[0].at, 500000);
  EXPECT_EQ(c[0].from.path, "UICanvas/MainMenu/SafeArea/btnPlay");
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].verb, ScriptVerb::Drag);
  EXPECT_EQ(c[1].from.path, "Scroll View/Viewport");  // paths may hold spaces
  EXPECT_FLOAT_EQ(c[1].to.x, 100);
  EXPECT_FLOAT_EQ(c[1].to.y, 200.5f);
  EXPECT_EQ(c[1].duration, 250000);
  EXPECT_FALSE(c[2].from.IsPath());
  EXPECT_FLOAT_EQ(c[2].from.x, 10);
  EXPECT_FLOAT_EQ(c[2].from.y, 20);
  EXPECT_EQ(c[3].verb, ScriptVerb::KeyBack);
  EXPECT_EQ(c[4].verb, ScriptVerb::Resize);
  EXPECT_EQ(c[4].width, 960);
  EXPECT_EQ(c[4].height, 540);
  EXPECT_EQ(c[5].verb, ScriptVerb::Screenshot);
  EXPECT_EQ(c[5].file, "out dir/shot.png");
  EXPECT_EQ(c[6].verb, ScriptVerb::Dump);
  EXPECT_EQ(c[6].at, 3250000);
  EXPECT_EQ(c[7].verb, ScriptVerb::Tap);  // a tap at a point
  EXPECT_FALSE(c[7].from.IsPath());
  EXPECT_FLOAT_EQ(c[7].from.x, 270);
  EXPECT_FLOAT_EQ(c[7].from.y, 480.5f);
}

// The order has to be stable: A and B share time 1 and keep their text order, while C moves from
// last to first and the key from first to last. Swapped ties would replay simultaneous commands in
// the wrong sequence.
TEST(ScriptParser, OrdersByTimeKeepingTextOrderForTies) {
  auto script = ParseScript("AT 2 key back\nAT 1 tap A\nAT 1 tap B\nAT 0 tap C");
  ASSERT_TRUE(script.ok());
  ASSERT_EQ(script->size(), 4u);
  EXPECT_EQ((*script)[0].from.path, "C");
  EXPECT_EQ((*script)[1].from.path, "A");
  EXPECT_EQ((*script)[2].from.path, "B");
  EXPECT_EQ((*script)[3].verb, ScriptVerb::KeyBack);
}

TEST(ScriptParser, RejectsMalformedLinesWithTheirNumber) {
  struct Case {
    const char* text;
  } cases[] = {
      {"at 1 tap A"},             // keyword is upper case
      {"AT x tap A"},             // bad time
      {"AT -1 tap A"},            // negative time
      {"AT 1 tap"},               // no path
      {"AT 1 drag A 1,2"},        // no duration
      {"AT 1 drag A 0.5"},        // no end
      {"AT 1 drag 3,4 0.5"},      // no start
      {"AT 1 key home"},          // only the back key
      {"AT 1 type"},              // nothing to type
      {"AT 1 resize 100"},        // no height
      {"AT 1 resize 0x100"},      // zero width
      {"AT 1 screenshot"},        // no file
      {"AT 1 jump"},              // unknown verb
      {"AT 1 press"},             // nothing to press
      {"AT 1 press pointer=1"},   // nothing to press with the second finger
      {"AT 1 press A pointer=10"},  // fingers 0..9
      {"AT 1 press A pointer=x"},
      {"AT 1 move A"},            // no duration
      {"AT 1 move 0.5"},          // no target
      {"AT 1 release A"},         // release takes no target
      {"AT 1 carry A B 0.5"},     // no carried object or no start
      {"AT 1 carry A 1,2 C 0.5"},  // the carried object is an object
      {"AT 1 carry A B C"},       // no duration
      {"AT 1 clock 30"},          // a jump has its sign
      {"AT 1 clock +"},           // and its seconds
      {"AT 1 clock +x"},
      {"AT 1 clock +5 more"},
      {"AT 1 pause"},             // no length
      {"AT 1 pause -5"},          // a stay is not negative
  };
  // Each bad line is placed second, behind a valid one. That shows two things at once: a single
  // malformed line refuses the whole script, and the message carries the number of the bad line,
  // not that of the first.
  for (const Case& c : cases) {
    auto script = ParseScript(std::string("AT 0 key back\n") + c.text + "\n");
    ASSERT_FALSE(script.ok()) << c.text;
    EXPECT_NE(script.error().find("line 2"), std::string::npos) << script.error();
  }
}

TEST(ScriptParser, ByteOrderMarkBeforeTheFirstLineIsSkipped) {
  struct Case {
    const char* text;
    std::size_t commands;
  } cases[] = {
      {"\xEF\xBB\xBF" "AT 1 tap A\nAT 2 key back\n", 2},
      {"\xEF\xBB\xBF" "# a comment first\r\nAT 1 tap A\r\n", 1},
      {"\xEF\xBB\xBF", 0},
  };
  // The second case also covers CRLF line ends, where the path must come out as A with no carriage
  // return attached. A text holding the mark alone is a valid script with no commands, hence the
  // guard before indexing.
  for (const Case& c : cases) {
    auto script = ParseScript(c.text);
    ASSERT_TRUE(script.ok()) << script.error();
    ASSERT_EQ(script->size(), c.commands);
    if (c.commands > 0) EXPECT_EQ((*script)[0].from.path, "A");
  }
  // Only at the very start: a mark inside the text is still an error on its line.
  auto late = ParseScript("AT 1 tap A\n\xEF\xBB\xBF" "AT 2 tap B\n");
  ASSERT_FALSE(late.ok());
  EXPECT_NE(late.error().find("line 2"), std::string::npos);
}

// A press stores its target in from, a move stores it in to, and a release has neither. A target
// given as x,y leaves the path empty, and a line without pointer= means finger 0.
TEST(ScriptParser, HeldFingersAndDragsOntoObjects) {
  struct Case {
    const char* line;
    ScriptVerb verb;
    const char* from;  // path, or "" for x,y / none
    const char* to;
    Micros duration;
    int pointer;
  } cases[] = {
      {"AT 1 drag Tray/Piece 0 Board/Cell3 0.5", ScriptVerb::Drag, "Tray/Piece 0", "Board/Cell3", 500000, 0},
      {"AT 1 drag 5,6 Board/Cell 1", ScriptVerb::Drag, "", "Board/Cell", 1000000, 0},
      {"AT 1 press Tray/Piece 0", ScriptVerb::Press, "Tray/Piece 0", "", 0, 0},
      {"AT 1 press 10,20 pointer=1", ScriptVerb::Press, "", "", 0, 1},
      {"AT 1 move Board/Cell 3 0.25", ScriptVerb::Move, "", "Board/Cell 3", 250000, 0},
      {"AT 1 move 30,40 0 pointer=2", ScriptVerb::Move, "", "", 0, 2},
      {"AT 1 release", ScriptVerb::Release, "", "", 0, 0},
      {"AT 1 release pointer=9", ScriptVerb::Release, "", "", 0, 9},
      {"AT 1 carry Tray/Group 0/Holder/5 Drag/Group_0/Holder/5 Board/5 0.75", ScriptVerb::Carry, "Tray/Group 0/Holder/5",
       "Board/5", 750000, 0},
      {"AT 1 carry 5,6 Drag/G Board/5 1", ScriptVerb::Carry, "", "Board/5", 1000000, 0},
  };
  for (const Case& c : cases) {
    auto cmd = ParseScriptLine(c.line, 1);
    ASSERT_TRUE(cmd.ok()) << c.line << ": " << cmd.error();
    EXPECT_EQ(cmd->verb, c.verb) << c.line;
    EXPECT_EQ(cmd->from.path, c.from) << c.line;
    EXPECT_EQ(cmd->to.path, c.to) << c.line;
    EXPECT_EQ(cmd->duration, c.duration) << c.line;
    EXPECT_EQ(cmd->pointer, c.pointer) << c.line;
  }
  // The table compares only paths, so coordinates given as points are checked here one by one.
  auto carry = ParseScriptLine("AT 1 carry 5,6 Drag/G 7,8 1", 1);
  ASSERT_TRUE(carry.ok());
  EXPECT_EQ(carry->held.path, "Drag/G");
  EXPECT_FLOAT_EQ(carry->to.x, 7);
  auto point = ParseScriptLine("AT 1 move 30,40 0 pointer=2", 1);
  ASSERT_TRUE(point.ok());
  EXPECT_FLOAT_EQ(point->to.x, 30);
  EXPECT_FLOAT_EQ(point->to.y, 40);
}

// A clock line fills clockJump and leaves duration at 0; a pause does the reverse. With
// microseconds, -90.5 becomes -90500000, and the 2100 s stay becomes 2100000000.
TEST(ScriptParser, ClockJumpsKeepTheirSignAndPausesTheirLength) {
  struct Case {
    const char* text;
    ScriptVerb verb;
    Micros jump;
    Micros duration;
  } cases[] = {
      {"AT 2 clock +2000", ScriptVerb::Clock, 2'000'000'000, 0},
      {"AT 2 clock -90.5", ScriptVerb::Clock, -90'500'000, 0},
      {"AT 2 pause 2100", ScriptVerb::Pause, 0, 2'100'000'000},
  };
  for (const Case& c : cases) {
    auto cmd = ParseScriptLine(c.text, 1);
    ASSERT_TRUE(cmd.ok()) << c.text << ": " << cmd.error();
    EXPECT_EQ(cmd->verb, c.verb) << c.text;
    EXPECT_EQ(cmd->clockJump, c.jump) << c.text;
    EXPECT_EQ(cmd->duration, c.duration) << c.text;
    EXPECT_EQ(cmd->at, 2'000'000) << c.text;
  }
}

// Blank lines, comments and lines of spaces are skipped without an error, so a script may hold
// nothing at all and still be valid.
TEST(ScriptParser, EmptyScriptHasNoCommands) {
  auto script = ParseScript("\n# only comments\n  \n");
  ASSERT_TRUE(script.ok());
  EXPECT_TRUE(script->empty());
}

}  // namespace
}  // namespace pel
