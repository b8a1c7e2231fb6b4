// Command line parsing for the game program (see app_options.h).
#include "app_options.h"

#include "platform/base/numtext.h"
#include "platform/services/rewarded_video.h"

namespace pel {

namespace {
// Turns the argument list into a checked AppOptions in one pass from left to right, returning a
// failure at the first argument that does not hold up. Flags with a value take the next argument
// through a lambda that moves the loop's index, and text values go straight into the result before
// they are tested. Rules that involve several flags wait until the loop is over, so they hold
// whatever order the flags came in. The same tail fills in the defaults that depend on other
// flags. ParseSize serves the WxH value, and the help text is a separate literal that parsing does
// not consult.
bool ParseSize(const std::string& text, int& w, int& h) {
  // Digits, "x", digits: nothing else (no spaces or signs).
  auto x = text.find('x');
  // The character test comes before the number parser, so a sign or a space is refused here
  // whatever that parser would accept.
  if (x == std::string::npos || text.find_first_not_of("0123456789x") != std::string::npos) return false;
  auto pw = ParseInt32(text.substr(0, x));
  auto ph = ParseInt32(text.substr(x + 1));
  // Both sides must be 1 to 16384. The outputs are written only after this test, so a refused size
  // such as 540x0 leaves the caller's width and height as they were.
  if (!pw || !ph || *pw < 1 || *ph < 1 || *pw > 16384 || *ph > 16384) return false;
  w = *pw;
  h = *ph;
  return true;
}
}  // namespace

// A repeated value flag overwrites the earlier one, while --remote adds to its list. A failure
// carries only its message, none of the options read so far.
Result<AppOptions> ParseAppOptions(std::span<const std::string> args) {
  using R = Result<AppOptions>;
  AppOptions o;
  // Needed because a typed 540x960 equals the default size: the numbers alone cannot tell the
  // editor's rule below whether the user chose them.
  bool sizeGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following argument as the value and steps past it, so the loop does not read it as
    // a flag. It is taken as it stands, even with leading dashes: "--script --stats" sets the
    // script file to "--stats" and leaves stats off. At the end of the list it returns false and
    // leaves the output alone.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this flag, so a bad argument later in the list still fails.
      o.help = true;
    } else if (a == "--developer") {
      o.developer = true;
    } else if (a == "--editor") {
      o.editor = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      // An empty folder is refused because Boot reads an empty dataDir as "not given" and would
      // keep the default folder.
      if (!value(o.dataDir) || o.dataDir.empty()) return R::Fail("--data-dir needs a folder");
      // The store and the lock go beside the folder: the file system's root has no beside.
      if (o.dataDir.find_first_not_of('/') == std::string::npos)
        return R::Fail("--data-dir cannot be the file system's root");
    } else if (a == "--size") {
      if (!value(v) || !ParseSize(v, o.width, o.height)) return R::Fail("--size needs WxH, e.g. 540x960");
      sizeGiven = true;
    } else if (a == "--seconds") {
      if (!value(v)) return R::Fail("--seconds needs a number");
      auto s = ParseDouble(v);
      // Written as !(s >= 0) so that NaN, for which every ordered comparison is false, is refused
      // along with negative numbers. Zero passes: the run then ends after its first step.
      if (!s || !(*s >= 0) || *s > 1e6) return R::Fail("--seconds needs a number of seconds >= 0: " + v);
      o.seconds = *s;
    } else if (a == "--ads") {
      // Only checked here and kept as text; Boot parses the same text again when it sets up the
      // simulated videos.
      if (!value(o.ads) || !ParseSimulatedVideoOutcome(o.ads)) return R::Fail("--ads needs complete, cancel, fail or none");
    } else if (a == "--clock") {
      // The assignment inside the condition stores the parsed start and tests it at once: an empty
      // optional is the failure.
      if (!value(v) || !(o.clock = ParseClockStart(v)))
        return R::Fail("--clock needs an ISO 8601 date-time with Z or +hh:mm, e.g. 2026-03-29T00:30:00Z");
    } else if (a == "--script") {
      if (!value(o.script) || o.script.empty()) return R::Fail("--script needs a file");
    } else if (a == "--screenshot") {
      if (!value(o.screenshot) || o.screenshot.empty()) return R::Fail("--screenshot needs a file");
    } else if (a == "--dump") {
      if (!value(o.dump) || o.dump.empty()) return R::Fail("--dump needs a file");
    } else if (a == "--currency") {
      if (!value(o.currency) || o.currency.size() != 3) return R::Fail("--currency needs a three-letter currency code");
    } else if (a == "--cloud") {
      if (!value(o.cloud) || o.cloud.empty()) return R::Fail("--cloud needs a file");
    } else if (a == "--relay") {
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test. It is case-sensitive and looks at nothing after the scheme.
      if (!value(o.relay) || (o.relay.rfind("http://", 0) != 0 && o.relay.rfind("https://", 0) != 0))
        return R::Fail("--relay needs the room service's http://host:port or https://host:port");
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--remote") {
      if (!value(v)) return R::Fail("--remote needs KEY=VALUE");
      const std::size_t eq = v.find('=');
      // Text without "=" gets an empty key, so it fails in the same test as "=value", and the
      // split below can rely on a real position.
      const std::string key = eq == std::string::npos ? "" : v.substr(0, eq);
      if (key.empty() || key.size() > 64 || key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        return R::Fail("--remote needs KEY=VALUE with a key of letters, digits and _: " + v);
      // The first "=" splits, so the value may hold more of them or be empty: "a=b=c" gives key
      // "a" and value "b=c". Repeated keys are kept, in the order given.
      o.remote.emplace_back(key, v.substr(eq + 1));
    } else if (a == "--mode") {
      if (!value(o.mode) || (o.mode != "Classic" && o.mode != "Expert" && o.mode != "Master" && o.mode != "Daily"))
        return R::Fail("--mode needs Classic, Expert, Master or Daily");
    } else if (a == "--level") {
      if (!value(v)) return R::Fail("--level needs a level number");
      auto n = ParseInt32(v);
      if (!n || *n < 1 || *n > 100000) return R::Fail("--level needs a level number >= 1: " + v);
      o.level = *n;
    } else {
      // Flags are compared as whole arguments, so "--size=540x960" ends up here, as does a stray
      // word that no flag took as its value.
      return R::Fail("unknown argument: " + a + " (see --help)");
    }
  }
  // The editor is a developer's tool, and it is laid out for a landscape screen.
  if (o.editor && !o.developer) return R::Fail("--editor needs --developer");
  if (o.editor && !o.mode.empty()) return R::Fail("--editor opens the editor, not a level: leave out --mode and --level");
  // Only the default size is replaced: with --size the editor keeps the size asked for, portrait
  // or not.
  if (o.editor && !sizeGiven) {
    o.width = 960;
    o.height = 540;
  }
  if (o.mode == "Daily" && o.level && *o.level > 3) return R::Fail("--level with --mode Daily is the difficulty 1-3");
  // A level alone means Classic, and a mode alone means level 1: "--level 5" opens Classic 5,
  // "--mode Expert" opens Expert 1. With neither, both stay unset and the game starts in its
  // menus.
  if (o.level && o.mode.empty()) o.mode = "Classic";
  if (!o.mode.empty() && !o.level) o.level = 1;
  // A headless run has no window to close, so it needs a planned end: the seconds, or the end of
  // the script. Asking for help lifts the demand.
  if (o.headless && !o.seconds && o.script.empty() && !o.help)
    return R::Fail("--headless needs --seconds or --script to know when to stop");
  return o;
}

// The adjacent literals join into one string. A new flag needs both a branch in the parser and a
// line here, and the defaults quoted here repeat values set in AppOptions and in the parser, so
// they have to change together.
std::string AppHelpText() {
  return "usage: pelmora [options]\n"
         "  --data-dir DIR      folder for the player's saved data (default: the user's data folder)\n"
         "  --headless          run without a window; frames are drawn by the software rasterizer\n"
         "  --size WxH          window / screen size in pixels (default 540x960, portrait)\n"
         "  --seconds S         run S seconds of game time at a fixed 60 fps step, then exit 0\n"
         "  --script FILE       timed input, one command a line:\n"
         "                        AT <seconds> tap <object path or x,y>\n"
         "                        AT <s> drag <path or x,y> <path or x,y> <seconds>\n"
         "                        AT <s> carry <path or x,y> <carried object path> <onto path> <seconds>\n"
         "                        AT <s> key back\n"
         "                        AT <s> resize WxH\n"
         "                        AT <s> screenshot FILE\n"
         "                        AT <s> dump FILE\n"
         "  --screenshot FILE   write a PNG of the last frame\n"
         "  --dump FILE         write JSON of the window stack (top first), the player's progress and the object tree\n"
         "                      at the end\n"
         "  --mode M            open a level at once: Classic, Expert, Master or Daily\n"
         "  --ads A             what rewarded videos do: complete (default), cancel, fail or none (no video)\n"
         "  --level N           the level to open (default 1; with --mode Daily the difficulty 1-3)\n"
         "  --developer         show the developer aids (the dynamic-difficulty tuning panel, overlay and messages,\n"
         "                      the level window's buttons that end a level at once)\n"
         "  --editor            with --developer: start in the level editor (landscape, 960x540 unless --size);\n"
         "                      its play button plays the level in the game, the developer panel there edits it again\n"
         "  --stats             print what the frames cost, totals since the start, every 60 steps and at the end:\n"
         "                      steps, wall and CPU time, the engine's and presenting's time, frames presented\n"
         "                      (whole ones) and damaged pixels\n"
         "  --clock T           the device clock starts at T (ISO 8601 with Z or +hh:mm; local time uses that offset);\n"
         "                      in fixed-step runs (--headless, --seconds) every clock advances with game time\n"
         "  --cloud FILE        the cloud services' addresses (JSON); without it the game runs offline\n"
         "  --currency CODE     the currency (ISO 4217) that decides the consent region (default: the one of the\n"
         "                      locale's country; an unknown one is asked the personalised-ads question)\n"
         "  --relay URL         the room service that matches meet through (http:// or https://host:port); without it\n"
         "                      a match search hands over to the computer opponent\n"
         "  --realtime          pace a headless run's fixed steps to the wall clock (a relay's clock is the wall's)\n"
         "  --remote KEY=VALUE  a remote-configuration value the simulated service holds, taken at its first fetch\n"
         "                      after consent (repeatable)\n"
         "  --help              this text\n"
         "exit status: 0 done, 1 start-up or output failure, 2 bad arguments, 3 a script command failed\n";
}

}  // namespace pel
