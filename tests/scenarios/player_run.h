// Runs the built game program headless as a player would meet it: a fresh data folder per test (made
// by mkdtemp, so two suites at once keep apart; kept when the test fails), a timed input script, the
// window size of the run; then reads the dumps and screenshots it wrote and the settings it left. Lookups into a dump's object tree by slash path and screen rectangles.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/settings_store.h"
#include "state/profile/user_profile_data.h"
#include "state/profile/xml_to_class.h"

#include "support/consented_data.h"
#include "support/run_folder.h"

namespace pel::test {

// A screen rectangle of a dump: x, y from the bottom-left corner, in pixels.
struct DumpRect {
  float x = 0, y = 0, w = 0, h = 0;
  float cx() const { return x + w / 2; }
  float cy() const { return y + h / 2; }
  bool Inside(int width, int height, float slack = 0.5f) const {
    return x >= -slack && y >= -slack && x + w <= static_cast<float>(width) + slack &&
           y + h <= static_cast<float>(height) + slack;
  }
};

class PlayerRun : public ::testing::Test {
 protected:
  // Each fixture gets a folder of its own (support/run_folder.h), kept when the test fails.
  void SetUp() override {
    folder_ = std::make_unique<RunFolder>(RunFolder::CurrentTestName());
    dir_ = folder_->path();
  }

  // Runs the program headless at `size` ("540x960") with `script`, in a folder of its own under this
  // test's folder (several runs of one test keep their files apart); returns its exit status. The data
  // folder is a consented player's (support/consented_data.h) unless `consented` is false.
  int Run(const std::string& name, const std::string& size, const std::string& script, const std::string& extra = "") {
    run_ = dir_ / name;
    std::filesystem::create_directories(run_);
    if (consented) WriteConsentedFixture(DataDir());
    std::ofstream(run_ / "script.txt") << script;
    // The player's locale is English, so the first run's language choice does not depend on the machine.
    const std::string cmd = "cd '" + run_.string() + "' && LC_ALL= LANG=en_US.UTF-8 '" + PELMORA_PROGRAM + "' --headless --size " + size +
                            " --data-dir '" + DataDir().string() + "' --script script.txt " + extra + " > run.log 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // Saved progress for the next run in the current run's data folder: the player record the program
  // wrote is read back, changed by `edit` and written again the way the program saves it, and
  // `settings` go into the settings store beside it (a first run has to have made both).
  void EditSavedProgress(const std::function<void(UserProfileData&)>& edit,
                         const std::vector<std::pair<std::string, int>>& settings = {}) {
    auto record = XmlToClass::xmlToClass<UserProfileData>(UserProfileData::kFileName, DataDir().string());
    ASSERT_TRUE(record.ok()) << record.error() << "\n" << Log();
    edit(*record);
    ASSERT_TRUE(XmlToClass::ClassToXml(*record, UserProfileData::kFileName, DataDir().string()).ok());
    SettingsStore store(SettingsPath());
    for (const auto& [key, value] : settings) store.SetInt(key, value);
  }
  // The data folder of the current run (its settings store sits beside it).
  std::filesystem::path DataDir() const { return run_ / "data"; }
  std::string SettingsPath() const { return DataDir().string() + "-settings.sqlite3"; }
  std::filesystem::path File(const std::string& name) const { return run_ / name; }

  nlohmann::json Dump(const std::string& name) const {
    std::ifstream in(run_ / name);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << name << " was not written or is not JSON; log:\n" << Log();
    return j;
  }
  std::string Log() const {
    std::ifstream in(run_ / "run.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The object at `path` ("UICanvas/QuitGamePopup/SafeArea/MainContent") in a dump's tree; null when absent.
 public:
  static const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* level = dump.contains("objects") ? &dump["objects"] : nullptr;
    const nlohmann::json* found = nullptr;
    std::size_t start = 0;
    while (level != nullptr && start <= path.size()) {
      const std::size_t slash = path.find('/', start);
      const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      found = nullptr;
      for (const auto& o : *level)
        if (o["name"] == part) {
          found = &o;
          break;
        }
      if (found == nullptr || slash == std::string::npos) return found;
      level = &(*found)["children"];
      start = slash + 1;
    }
    return nullptr;
  }
  static DumpRect Rect(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = Object(dump, path);
    EXPECT_TRUE(o != nullptr && o->contains("rect")) << path;
    if (o == nullptr || !o->contains("rect")) return {};
    const auto& r = (*o)["rect"];
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
  }
  static std::string TextOf(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = Object(dump, path);
    EXPECT_TRUE(o != nullptr && o->contains("text")) << path;
    return o != nullptr && o->contains("text") ? (*o)["text"].get<std::string>() : std::string();
  }
  // The tray's groups in a dump of the open level: each group's name and the id of its topmost cell (its
  // last: cells of one group overlap where two triangles share a square, and the one drawn last takes a
  // press at the square's centre).
  static std::vector<std::pair<std::string, std::string>> TrayGroups(const nlohmann::json& dump) {
    std::vector<std::pair<std::string, std::string>> out;
    const nlohmann::json* tray = Object(dump, "UICanvas/Gameplay/SafeArea/GroupHolderParent/GroupHolder");
    if (tray == nullptr) return out;
    for (const auto& group : (*tray)["children"]) {
      const std::string name = group["name"];
      if (name.rfind("Group_", 0) != 0) continue;
      for (const auto& part : group["children"])
        if (part["name"] == "Holder" && !part["children"].empty()) out.emplace_back(name, part["children"].back()["name"]);
    }
    return out;
  }
  // Script lines from `at` on (1.6 s apart) that carry each of `groups` from the tray to its own place on
  // the board; `at` ends after the last one.
  static std::string CarryGroups(const std::vector<std::pair<std::string, std::string>>& groups, double& at) {
    const std::string level = "UICanvas/Gameplay/SafeArea/";
    std::string script;
    for (const auto& [group, cell] : groups) {
      script += "AT " + std::to_string(at) + " carry " + level + "GroupHolderParent/GroupHolder/" + group + "/Holder/" + cell +
                " " + level + "GroupDragDropParent/GroupDragDrop/" + group + "/Holder/" + cell + " " + level +
                "mainGridPanel/GridParentTransform/" + cell + " 0.6\n";
      at += 1.6;
    }
    return script;
  }
  // The window names of a dump, top first.
  static std::vector<std::string> Windows(const nlohmann::json& dump) {
    std::vector<std::string> out;
    for (const auto& w : dump["windows"]) out.push_back(w["name"]);
    return out;
  }

 protected:
  std::unique_ptr<RunFolder> folder_;
  std::filesystem::path dir_;
  std::filesystem::path run_;
  bool consented = true;
};

}  // namespace pel::test
