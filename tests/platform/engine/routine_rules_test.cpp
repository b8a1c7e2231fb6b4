// The rules for routine bodies, checked over the game's sources: no lambda inside a co_await
// expression and no lambda coroutines (GCC 12 miscompiles both). A plain text scan, line by line.
#include <gtest/gtest.h>

#include "support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pel::test {
namespace {

// Scans source text for two forbidden lambda shapes and reports each hit as path, line number and
// text. Violations walks a folder tree and passes every line of its .h and .cpp files to
// LambdaInAwait and LambdaCoroutine, which both use SkipSpaces to look past blanks after a closing
// bracket. The detectors see one line at a time and keep no state between lines. One test proves
// them on a small generated file, and the other applies them to the real source folders.
std::size_t SkipSpaces(const std::string& s, std::size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return i;
}

// A lambda introducer ("[...](" or "[...]{") after co_await on the same statement.
bool LambdaInAwait(const std::string& line) {
  const std::size_t at = line.find("co_await");
  if (at == std::string::npos) return false;
  // The search window ends at the statement's semicolon, or at the line end when there is none,
  // since npos is larger than any line size.
  const std::size_t end = std::min(line.find(';', at), line.size());
  for (std::size_t i = at; i < end; ++i) {
    if (line[i] != '[') continue;
    const std::size_t close = line.find(']', i);
    if (close == std::string::npos || close >= end) return false;
    const std::size_t next = SkipSpaces(line, close + 1);
    // What follows the bracket decides: "[this] {" is a lambda, while the "]" in "delays[i]}" is
    // followed by a closing brace and is left alone.
    if (next < end && (line[next] == '(' || line[next] == '{')) return true;
  }
  return false;
}

// A lambda declared to return a Routine: "](...) ... -> Routine".
bool LambdaCoroutine(const std::string& line) {
  // Tries each closing bracket in turn, so an array index earlier on the line does not hide a
  // lambda after it.
  for (std::size_t close = line.find(']'); close != std::string::npos; close = line.find(']', close + 1)) {
    std::size_t i = SkipSpaces(line, close + 1);
    if (i >= line.size() || line[i] != '(') continue;
    const std::size_t params = line.find(')', i);
    if (params == std::string::npos) continue;
    const std::size_t stop = std::min(line.find_first_of("{;", params), line.size());
    const std::size_t arrow = line.find("->", params);
    // The arrow must come before the body opens. In "[this](int x) { return p->y; }" the arrow
    // lies after the brace and is a member access, not a return type.
    if (arrow == std::string::npos || arrow >= stop) continue;
    std::size_t r = SkipSpaces(line, arrow + 2);
    if (line.compare(r, 5, "pel::") == 0) r += 5;
    if (line.compare(r, 7, "Routine") == 0) return true;
  }
  return false;
}

std::vector<std::string> Violations(const std::filesystem::path& root) {
  std::vector<std::string> out;
  // The recursive iterator throws on a path that does not exist, so a missing folder counts as
  // having no violations.
  if (!std::filesystem::exists(root)) return out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      if (LambdaInAwait(line) || LambdaCoroutine(line))
        out.push_back(entry.path().string() + ":" + std::to_string(n) + ": " + line);
  }
  return out;
}

TEST(RoutineRules, DetectorFindsBothForms) {
  test::TempFolder folder("routine_rules_probe_");
  ASSERT_TRUE(folder.made());
  const std::filesystem::path dir = folder.fs();
  {
    // The inner scope closes the stream, so the text is on disk before the scan reads it. The
    // first two lines break one rule each, and the indexed wait and the ordinary lambda must pass,
    // hence exactly 2.
    std::ofstream f(dir / "bad.cpp");
    f << "  co_await WaitUntil{[this] { return ready; }};\n"
         "  auto body = [](int x) -> Routine { co_return; };\n"
         "  co_await WaitSeconds{delays[i]};\n"
         "  auto ready = [this] { return done; };\n";
  }
  EXPECT_EQ(Violations(dir).size(), 2u);
}

TEST(RoutineRules, TheGameSourcesFollowThem) {
  for (const char* folder : {"src", "app", "tools"}) {
    const auto found = Violations(std::filesystem::path(PELMORA_SOURCE_DIR) / folder);
    // A non-fatal failure per hit lists all offending lines in one run instead of ending at the
    // first.
    for (const auto& v : found) ADD_FAILURE() << v;
  }
}

}  // namespace
}  // namespace pel::test
