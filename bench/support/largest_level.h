// The document text of the largest generated level (by size), generated once per benchmark program.
#pragma once
#include <span>
#include <string>

#include "state/core/constants.h"
#include "tools/levelgen/level_generator.h"

namespace pel::bench {

inline const std::string& LargestLevelText() {
  static const std::string largest = [] {
    std::span<const int> hard{Constants::ClassicHardLevel.data(), Constants::ClassicHardLevel.size()};
    std::string best;
    for (const LevelJob& job : AllLevelJobs(hard)) {
      std::string text = WriteLevelFile(GenerateLevel(job.folder, job.name, job.shape));
      if (text.size() > best.size()) best = std::move(text);
    }
    return best;
  }();
  return largest;
}

}  // namespace pel::bench
