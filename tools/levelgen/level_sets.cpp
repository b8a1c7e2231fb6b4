// Writing the shipped level sets: see level_sets.h.
#include "tools/levelgen/level_sets.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/formats/zip_archive.h"
#include "tools/levelgen/level_generator.h"
#include "play/level_validator.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that the comparison in WriteIfChanged sees the exact bytes; a file that
// cannot be opened gives nullopt, while an empty one gives an empty string.
std::optional<std::string> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes through a temporary file and a rename, and only when the bytes differ.
Status WriteIfChanged(const fs::path& path, const std::string& bytes) {
  if (auto old = ReadAll(path); old && *old == bytes) return Status::Ok();
  std::error_code ec;
  // The error code is not checked here: if the folder is missing, opening the temporary file below
  // fails and reports it.
  fs::create_directories(path.parent_path(), ec);
  const fs::path tmp = path.string() + ".tmp";
  {
    // The inner scope closes the stream, flushing its buffer, before the rename moves the file
    // into place.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return Status::Fail("levelgen: cannot write " + tmp.string());
  }
  fs::rename(tmp, path, ec);
  if (ec) return Status::Fail("levelgen: cannot replace " + path.string());
  return Status::Ok();
}

}  // namespace

// Slot levels are written inside the first loop, as each one passes; bundle levels are only
// collected there, so no archive is built until every level has passed.
Result<LevelSetStats> WriteAllLevelSets(const std::string& outDir, std::span<const int> classicHardLevels) {
  LevelSetStats stats;
  std::map<std::string, std::vector<ZipEntry>> bundles;
  std::vector<std::string> bundleOrder;
  const fs::path root(outDir);
  for (const LevelJob& job : AllLevelJobs(classicHardLevels)) {
    const LevelFileContent level = GenerateLevel(job.folder, job.name, job.shape);
    std::string text = WriteLevelFile(level);
    // Checks the serialized text, not the generated struct, so mistakes made in writing the level
    // are caught too.
    if (Status s = ValidateLevelText(text, {kThemeGroupColorCount}); !s) {
      return Result<LevelSetStats>::Fail(job.folder + job.name + ": " + s.error());
    }
    ++stats.levels;
    stats.measures[job.folder].push_back(MeasureLevel(level));
    // Strictly greater, so the first of equally large levels keeps the title.
    if (text.size() > stats.largestLevelBytes) {
      stats.largestLevelBytes = text.size();
      stats.largestLevel = job.bundle.empty() ? job.assetName : job.bundle + ":" + job.assetName;
    }
    if (job.bundle.empty()) {
      if (Status s = WriteIfChanged(root / job.assetName, text); !s) return Result<LevelSetStats>::Fail(s.error());
      ++stats.resources;
    } else {
      auto [it, fresh] = bundles.try_emplace(job.bundle);
      // The map sorts by name, so this list keeps the order in which bundles first appear.
      if (fresh) bundleOrder.push_back(job.bundle);
      // Moves the text out, so its size check has to come earlier.
      it->second.push_back({job.assetName, std::move(text)});
    }
  }
  std::error_code ec;
  fs::create_directories(root / "StreamingAssets", ec);
  for (const std::string& name : bundleOrder) {
    const fs::path tmp = root / "StreamingAssets" / (name + ".zip.tmp");
    if (Status s = WriteZipArchive(tmp.string(), bundles[name]); !s) return Result<LevelSetStats>::Fail(s.error());
    auto bytes = ReadAll(tmp);
    // Removed before the read result is tested, so a failed read also cleans up.
    fs::remove(tmp, ec);
    if (!bytes) return Result<LevelSetStats>::Fail("levelgen: cannot read back " + tmp.string());
    if (Status s = WriteIfChanged(root / "StreamingAssets" / name, *bytes); !s) {
      return Result<LevelSetStats>::Fail(s.error());
    }
    ++stats.bundles;
  }
  return stats;
}

}  // namespace pel
