// The rule the folders of src/ keep: the layers (platform, state, shell, play, kit) include and link no
// feature and not flow; a feature (every other folder) includes and links only layers, never another
// feature; only flow joins features, and app/ links flow alone of them. No header includes itself back
// through others, and no folder reaches itself back through its includes. Edges that stand today until
// the house work removes them are listed, one a line, in feature_edges_left.txt beside this file: a new
// edge fails, and so does a listed one that is gone (its line is deleted with it, so the list only shrinks).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pel {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(PELMORA_SOURCE_DIR);
const std::set<std::string> kLayers = {"platform", "state", "shell", "play", "kit"};

bool IsLayer(const std::string& folder) { return kLayers.count(folder) > 0; }
bool IsFeature(const std::string& folder) { return !IsLayer(folder) && folder != "flow"; }

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The top folders of src/ (each a library).
std::vector<std::string> SrcFolders() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(kSource / "src"))
    if (e.is_directory()) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

struct Include {
  std::string file;    // "gameplay/window/gameplay.cpp", relative to src/
  std::string header;  // "shops/power_shop_popup.h", as written
};

// Every quoted include of every source and header under src/, with its path relative to src/.
std::vector<Include> SrcIncludes() {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> out;
  for (const auto& e : fs::recursive_directory_iterator(kSource / "src")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string rel = fs::relative(e.path(), kSource / "src").generic_string();
    std::istringstream lines(ReadText(e.path()));
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
      if (std::regex_search(line, m, kInclude)) out.push_back({rel, m[1].str()});
  }
  return out;
}

std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// The libraries a folder's build file names after LINK (pelmora_<name> entries only).
std::set<std::string> LinkedFolders(const fs::path& cmakeLists) {
  std::set<std::string> out;
  const std::string text = ReadText(cmakeLists);
  static const std::regex kLib(R"(pelmora_([a-z_]+))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kLib); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1].str());
  return out;
}

// The library names that stand for a folder of src/ (platform's libraries go by their own names).
std::set<std::string> FeatureLibraries() {
  std::set<std::string> out;
  for (const std::string& f : SrcFolders())
    if (IsFeature(f)) out.insert(f);
  return out;
}

std::set<std::string> EdgesLeft() {
  std::set<std::string> out;
  std::istringstream lines(ReadText(kSource / "tests/flow/feature_edges_left.txt"));
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty() && line[0] != '#') out.insert(line);
  return out;
}

// What the rule finds today: "<file> includes <header>" and "<folder> links <library>" lines.
std::set<std::string> EdgesFound() {
  std::set<std::string> found;
  for (const Include& inc : SrcIncludes()) {
    const std::string from = TopFolder(inc.file);
    const std::string to = TopFolder(inc.header);
    if (inc.header.find('/') == std::string::npos || from == to) continue;
    if (!fs::is_directory(kSource / "src" / to)) continue;  // a system or third-party header
    const bool wrong = (IsLayer(from) && (IsFeature(to) || to == "flow")) || (IsFeature(from) && (IsFeature(to) || to == "flow"));
    if (wrong) found.insert(inc.file + " includes " + inc.header);
  }
  const std::set<std::string> features = FeatureLibraries();
  for (const std::string& from : SrcFolders()) {
    const fs::path lists = kSource / "src" / from / "CMakeLists.txt";
    if (from == "flow" || from == "platform" || !fs::exists(lists)) continue;
    for (const std::string& lib : LinkedFolders(lists))
      if (lib != from && (features.count(lib) || lib == "flow")) found.insert(from + " links pelmora_" + lib);
  }
  return found;
}

TEST(HouseRule, NoFeatureIncludesOrLinksAnotherBeyondTheListOfEdgesLeft) {
  const std::set<std::string> found = EdgesFound();
  const std::set<std::string> left = EdgesLeft();
  for (const std::string& e : found)
    if (!left.count(e)) ADD_FAILURE() << "new edge: " << e << " (what two features share goes down into src/kit, what joins them up into src/flow)";
  for (const std::string& e : left)
    if (!found.count(e)) ADD_FAILURE() << "gone, delete its line from tests/flow/feature_edges_left.txt: " << e;
}

TEST(HouseRule, TheProgramLinksFlowAloneOfTheFeatures) {
  const std::set<std::string> features = FeatureLibraries();
  const std::set<std::string> linked = LinkedFolders(kSource / "app/CMakeLists.txt");
  EXPECT_TRUE(linked.count("flow"));
  for (const std::string& lib : linked) EXPECT_FALSE(features.count(lib)) << "app/ links pelmora_" << lib;
  // app/ includes no feature header either.
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^/"]+)/)re");
  for (const auto& e : fs::directory_iterator(kSource / "app")) {
    std::istringstream lines(ReadText(e.path()));
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
      if (std::regex_search(line, m, kInclude)) EXPECT_FALSE(features.count(m[1].str())) << e.path().filename() << ": " << line;
  }
}

// Depth-first search for a way back to a node already on the path; returns the first cycle found.
std::vector<std::string> FindCycle(const std::map<std::string, std::set<std::string>>& graph) {
  std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
  std::vector<std::string> path, cycle;
  std::function<bool(const std::string&)> visit = [&](const std::string& n) {
    state[n] = 1;
    path.push_back(n);
    auto it = graph.find(n);
    if (it != graph.end()) {
      for (const std::string& next : it->second) {
        if (state[next] == 1) {
          cycle.assign(std::find(path.begin(), path.end(), next), path.end());
          cycle.push_back(next);
          return true;
        }
        if (state[next] == 0 && visit(next)) return true;
      }
    }
    path.pop_back();
    state[n] = 2;
    return false;
  };
  for (const auto& [n, edges] : graph)
    if (state[n] == 0 && visit(n)) return cycle;
  return {};
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : " -> ") + x;
  return s;
}

TEST(HouseRule, NoIncludeCycleBetweenHeadersOrBetweenFolders) {
  std::map<std::string, std::set<std::string>> headers, folders;
  for (const Include& inc : SrcIncludes()) {
    if (!fs::exists(kSource / "src" / inc.header)) continue;
    if (inc.file.ends_with(".h")) headers[inc.file].insert(inc.header);
    const std::string from = TopFolder(inc.file);
    const std::string to = TopFolder(inc.header);
    if (from != to) folders[from].insert(to);
  }
  EXPECT_EQ(Joined(FindCycle(headers)), "");
  EXPECT_EQ(Joined(FindCycle(folders)), "");
}

TEST(HouseRule, FindsACycleAndAnEdgeWhenOneIsThere) {
  // The search itself, on a small graph with a way back.
  const std::map<std::string, std::set<std::string>> g = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
  EXPECT_EQ(Joined(FindCycle(g)), "a -> b -> c -> a");
  EXPECT_EQ(Joined(FindCycle({{"a", {"b"}}, {"b", {}}})), "");
}

}  // namespace
}  // namespace pel
