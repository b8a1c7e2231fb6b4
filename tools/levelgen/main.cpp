// The levelgen program: generates, checks and writes every shipped level set into the folder
// given by --out. Run by the build; exits non-zero, naming the level, when any level fails. With
// --report it also prints the level report (difficulty averages per block of levels).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "state/core/constants.h"
#include "tools/levelgen/level_sets.h"

int main(int argc, char** argv) {
  std::string out;
  bool report = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--report") == 0) {
      report = true;
    } else {
      std::fprintf(stderr, "usage: levelgen --out FOLDER [--report]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: levelgen --out FOLDER [--report]\n");
    return 2;
  }
  const auto& hard = pel::Constants::ClassicHardLevel;
  auto stats = pel::WriteAllLevelSets(out, std::span<const int>(hard.data(), hard.size()));
  if (!stats.ok()) {
    std::fprintf(stderr, "levelgen: %s\n", stats.error().c_str());
    return 1;
  }
  std::printf("levelgen: %d levels checked, %d bundles, %d slot resources; largest %s (%zu bytes)\n",
              stats->levels, stats->bundles, stats->resources, stats->largestLevel.c_str(),
              stats->largestLevelBytes);
  if (report) std::fputs(pel::FormatLevelReport(stats->measures).c_str(), stdout);
  std::ofstream(out + "/levelgen.stamp") << stats->levels << "\n";
  return 0;
}
