// Level generation: see level_generator.h.
#include "tools/levelgen/level_generator.h"

#include <algorithm>
#include <cmath>

#include "platform/base/numtext.h"
#include "platform/base/prng.h"

namespace pel {
namespace {

enum class Square : std::uint8_t { Full, Hole, Metal, LeftOnly, RightOnly };

struct Board {
  int rows = 0;
  int squares = 0;  // per row
  std::vector<Square> kind;
  std::vector<bool> diagB;  // false: halves "0" and "2"; true: halves "1" and "3"

  int Cells() const { return rows * squares * 2; }
  // Cell index: (row, square, half) -> row * 2S + 2s + half; equals pieceId - 1.
  int Index(int r, int s, int h) const { return r * squares * 2 + s * 2 + h; }
  bool Present(int r, int s, int h) const {
    Square k = kind[r * squares + s];
    if (k == Square::Hole) return false;
    if (k == Square::LeftOnly) return h == 0;
    if (k == Square::RightOnly) return h == 1;
    return true;
  }
  bool Open(int r, int s, int h) const { return Present(r, s, h) && kind[r * squares + s] != Square::Metal; }
  // The half of square (r, s) that owns its top edge, and the one that owns its bottom edge.
  int TopOwner(int r, int s) const { return diagB[r * squares + s] ? 1 : 0; }
  int BottomOwner(int r, int s) const { return diagB[r * squares + s] ? 0 : 1; }

  // Open neighbours of an open cell: its partner, across its left or right edge, across its top or
  // bottom edge.
  void Neighbours(int r, int s, int h, std::vector<int>& out) const {
    out.clear();
    if (Open(r, s, 1 - h)) out.push_back(Index(r, s, 1 - h));
    if (h == 1 && s + 1 < squares && Open(r, s + 1, 0)) out.push_back(Index(r, s + 1, 0));
    if (h == 0 && s > 0 && Open(r, s - 1, 1)) out.push_back(Index(r, s - 1, 1));
    if (h == TopOwner(r, s) && r > 0) {
      int other = BottomOwner(r - 1, s);
      if (Open(r - 1, s, other)) out.push_back(Index(r - 1, s, other));
    }
    if (h == BottomOwner(r, s) && r + 1 < rows) {
      int other = TopOwner(r + 1, s);
      if (Open(r + 1, s, other)) out.push_back(Index(r + 1, s, other));
    }
  }
  void Decode(int index, int& r, int& s, int& h) const {
    r = index / (squares * 2);
    s = (index % (squares * 2)) / 2;
    h = index % 2;
  }
};

// Number of open cells and whether they form one connected region.
bool OpenConnected(const Board& b, int& openCount) {
  openCount = 0;
  int start = -1;
  for (int i = 0; i < b.Cells(); ++i) {
    int r, s, h;
    b.Decode(i, r, s, h);
    if (b.Open(r, s, h)) {
      ++openCount;
      if (start < 0) start = i;
    }
  }
  if (start < 0) return false;
  std::vector<bool> seen(b.Cells(), false);
  std::vector<int> stack{start}, next;
  seen[start] = true;
  int reached = 0;
  while (!stack.empty()) {
    int i = stack.back();
    stack.pop_back();
    ++reached;
    int r, s, h;
    b.Decode(i, r, s, h);
    b.Neighbours(r, s, h, next);
    for (int n : next) {
      if (!seen[n]) {
        seen[n] = true;
        stack.push_back(n);
      }
    }
  }
  return reached == openCount;
}

std::string PositionText(float v) { return FormatGeneral(v, 7); }

// Tray lists of a turning level: groups on two lines across the tray, each turned away from its
// place by a random allowed angle.
void TrayLayout(int groups, int rotate, Prng& prng, LevelFileContent& out) {
  const int perLine = (groups + 1) / 2;
  const float step = 620.0f / static_cast<float>(std::max(1, perLine));
  std::string posP, posL, rotP, rotL;
  const int stepAngle = rotate == 90 ? 90 : 45;
  const int turns = 360 / stepAngle;
  for (int g = 0; g < groups; ++g) {
    const float along = -310.0f + step * (static_cast<float>(g % perLine) + 0.5f);
    const float across = g < perLine ? 100.0f : -100.0f;
    const std::string sep = g == 0 ? "" : ";";
    const std::string id = "Group_" + std::to_string(g) + ":";
    posP += sep + id + PositionText(along) + "," + PositionText(across);
    posL += sep + id + PositionText(across) + "," + PositionText(-along);
    const int angle = stepAngle * prng.Range(1, turns);  // never 0 or 360: the group must be turned
    rotP += sep + id + std::to_string(angle);
    rotL += sep + id + std::to_string(angle);
  }
  out.hasTrayLayout = true;
  out.GroupScale = 0.5f;
  out.GroupPos_P = posP;
  out.GroupPos_L = posL;
  out.hasRotateLists = true;
  out.GroupRotate_P = rotP;
  out.GroupRotate_L = rotL;
}

}  // namespace

LevelTraits TraitsFor(double difficulty, const LevelLeanings& lean) {
  const double t = std::clamp(difficulty, 0.0, 1.0);
  auto unit = [](double v) { return std::clamp(v, 0.0, 0.999999); };
  LevelTraits out;
  // Size grows with difficulty from 3x3 to the largest board. A level's leaning dithers each count
  // (so the average grows smoothly however the whole steps fall) and, early on, spreads it by up to
  // one or two more, so the first levels differ in size and proportion. Every count still grows with
  // difficulty for the same leaning (6 - 1.6 x leaning > 0).
  const double spread = t > 0.0 ? 1.0 - t : 0.0;
  auto count = [&](int from, int most, double span, double lean01, double extra) {
    const double step = t > 0.0 ? unit(lean01) * (1.0 + extra * spread) : 0.0;
    return std::min(most, from + static_cast<int>(span * t + step));
  };
  out.squares = count(3, kMaxBoardSquares, 6.0, lean.squares, 0.95);
  out.rows = count(3, kMaxBoardRows, 6.0, lean.rows, 1.6);
  out.groups = count(2, kThemeGroupColorCount, 10.0, lean.groups, 0.5);
  auto ramp = [t](double from) { return std::clamp((t - from) / (1.0 - from), 0.0, 1.0); };
  out.holeChance = 0.06 * std::min(1.0, ramp(0.1) * 3.0);  // full from difficulty 0.4 on
  out.metalChance = 0.12 * ramp(0.2);
  out.halfChance = 0.05 * ramp(0.3);
  out.cutShare = 0.12 + 0.22 * t;
  const double roundShare = std::clamp((t - 0.1) * 1.1, 0.0, 0.85);
  if (unit(lean.round) < roundShare) out.spriteNo = unit(lean.round) < roundShare / 2 ? 1 : 2;
  return out;
}

std::uint64_t LevelSeed(std::string_view folder, std::string_view name) {
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&h](std::string_view s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
  };
  mix(folder);
  mix("#");
  mix(name);
  return h;
}

LevelFileContent GenerateLevel(std::string_view folder, std::string_view name, const LevelShape& shape) {
  Prng prng(LevelSeed(folder, name));
  const double t = std::clamp(shape.difficulty, 0.0, 1.0);
  // The level's own leanings (board proportions, group count, shape family) come from its number
  // alone, so a hard variant ("_h") leans the same way as its ordinary level and, given more
  // difficulty, is never smaller or easier in any of them.
  std::string_view base = name;
  if (base.size() > 2 && base.substr(base.size() - 2) == "_h") base.remove_suffix(2);
  Prng lean(LevelSeed(folder, base) ^ 0x5bd1e995u);
  const double leanSquares = lean.NextDouble(), leanRows = lean.NextDouble();
  const double leanGroups = lean.NextDouble();
  double leanRound = lean.NextDouble();
  // A numbered level's shape family follows the golden-ratio sequence of its number instead: spread
  // evenly, so the share of rounded levels in any run of levels follows the difficulty closely.
  if (auto number = ParseInt32(base); number && *number > 0) {
    const double v = static_cast<double>(*number) * 0.6180339887498949;
    leanRound = v - std::floor(v);
  }
  LevelTraits traits = TraitsFor(t, {leanSquares, leanRows, leanGroups, leanRound});
  if (shape.rotate != 0) {
    // A turning level's groups lie turned on two lines of the tray and are turned back on the free
    // play area beside the board: its board and group count stay within what leaves room for that.
    traits.squares = std::min(traits.squares, kMaxTurningBoardSquares);
    traits.rows = std::min(traits.rows, kMaxTurningBoardSquares);
    traits.groups = std::min(traits.groups, kMaxTurningGroups);
  }

  Board b;
  b.squares = traits.squares;
  b.rows = traits.rows;
  b.kind.assign(b.rows * b.squares, Square::Full);
  b.diagB.resize(b.rows * b.squares);
  for (std::size_t i = 0; i < b.diagB.size(); ++i) b.diagB[i] = prng.Range(0, 2) == 1;

  // Board shape: missing squares, metal squares and single halves, each kept only while the open
  // cells stay one connected region.
  const int squareCount = b.rows * b.squares;
  int openCount = 0;
  for (int i = 0; i < squareCount; ++i) {
    const double roll = prng.NextDouble();
    Square k = Square::Full;
    if (roll < traits.holeChance) {
      k = Square::Hole;
    } else if (roll < traits.holeChance + traits.metalChance) {
      k = Square::Metal;
    } else if (roll < traits.holeChance + traits.metalChance + traits.halfChance) {
      k = prng.Range(0, 2) == 0 ? Square::LeftOnly : Square::RightOnly;
    }
    if (k == Square::Full) continue;
    b.kind[i] = k;
    if (!OpenConnected(b, openCount)) b.kind[i] = Square::Full;
  }
  OpenConnected(b, openCount);

  // Colour groups: seeds spread apart (each new seed is a cell farthest from the seeds so far), then
  // grown one cell at a time, always the smallest group that can still grow, so every group is
  // connected and the sizes stay close; a group left below kMinGroupCells joins its smallest neighbour.
  const int wanted = std::clamp(traits.groups, 1, std::min(kThemeGroupColorCount, std::max(1, openCount / 3)));
  const int cells = b.Cells();
  std::vector<int> owner(cells, -1);
  std::vector<int> openCells;
  for (int i = 0; i < cells; ++i) {
    int r, s, h;
    b.Decode(i, r, s, h);
    if (b.Open(r, s, h)) openCells.push_back(i);
  }
  auto neighbours = [&b](int cell, std::vector<int>& out) {
    int r, s, h;
    b.Decode(cell, r, s, h);
    b.Neighbours(r, s, h, out);
  };
  std::vector<int> next;
  constexpr int kMinGroupCells = 4;
  // A group boxed in below kMinGroupCells is merged away; when that leaves fewer groups than
  // wanted, the grouping is made again from other seeds (a few tries; the one with most groups stays).
  int groups = 0;
  std::vector<int> seeds, bestOwner;
  int bestGroups = 0;
  for (int attempt = 0; attempt < 6 && bestGroups < wanted; ++attempt) {
    groups = wanted;
    std::fill(owner.begin(), owner.end(), -1);
    seeds.assign(1, openCells[prng.Below(openCells.size())]);
    while (static_cast<int>(seeds.size()) < groups) {
      std::vector<int> dist(cells, -1);
      std::vector<int> queue(seeds);
      for (int seed : seeds) dist[seed] = 0;
      for (std::size_t q = 0; q < queue.size(); ++q) {
        neighbours(queue[q], next);
        for (int n : next) {
          if (dist[n] < 0) {
            dist[n] = dist[queue[q]] + 1;
            queue.push_back(n);
          }
        }
      }
      int far = 0;
      for (int c : openCells) far = std::max(far, dist[c]);
      std::vector<int> farthest;
      for (int c : openCells) {
        if (dist[c] == far) farthest.push_back(c);
      }
      seeds.push_back(farthest[prng.Below(farthest.size())]);
    }
    std::vector<std::vector<int>> frontier(groups);
    std::vector<int> size(groups, 1);
    for (int g = 0; g < groups; ++g) {
      owner[seeds[g]] = g;
      neighbours(seeds[g], frontier[g]);
    }
    int assigned = groups;
    while (assigned < openCount) {
      int g = -1;
      for (int k = 0; k < groups; ++k) {
        if (!frontier[k].empty() && (g < 0 || size[k] < size[g])) g = k;
      }
      if (g < 0) break;  // cannot happen on a connected region; guards the loop
      auto& f = frontier[g];
      const std::size_t k = prng.Below(f.size());
      const int cell = f[k];
      f[k] = f.back();
      f.pop_back();
      if (owner[cell] != -1) continue;
      owner[cell] = g;
      ++size[g];
      ++assigned;
      neighbours(cell, next);
      for (int n : next) {
        if (owner[n] == -1) f.push_back(n);
      }
    }
    for (bool merged = true; merged && groups > 1;) {
      merged = false;
      for (int g = 0; g < groups && !merged; ++g) {
        if (size[g] >= kMinGroupCells) continue;
        int into = -1;
        for (int c : openCells) {
          if (owner[c] != g) continue;
          neighbours(c, next);
          for (int n : next) {
            const int o = owner[n];
            if (o != g && (into < 0 || size[o] < size[into])) into = o;
          }
        }
        if (into < 0) continue;
        // Group g joins `into`; the last group takes number g so numbers stay 0..groups-1.
        for (int c : openCells) {
          if (owner[c] == g) owner[c] = into;
        }
        size[into] += size[g];
        const int last = groups - 1;
        if (g != last) {
          for (int c : openCells) {
            if (owner[c] == last) owner[c] = g;
          }
          size[g] = size[last];
        }
        size.pop_back();
        --groups;
        merged = true;
      }
    }

    if (groups > bestGroups) {
      bestGroups = groups;
      bestOwner = owner;
    }
  }
  groups = bestGroups;
  owner = std::move(bestOwner);

  // Diagonal cuts: the share of squares cut between two groups is brought to the difficulty's aim.
  // To cut, a half whose square's other half is of its own group, and which touches another group
  // across a square side, goes over to that group (the border then runs along the diagonal); to
  // join, a half goes over to the group of its square's other half. A half moves only while its own
  // group stays connected and large enough. Halves are visited in a level-specific order, pass
  // after pass, until the aim is met or nothing more can move. Each move changes exactly one
  // square (the moved half's own).
  std::vector<int> groupSize(groups, 0);
  for (int c : openCells) ++groupSize[owner[c]];
  int pairedSquares = 0, cutSquares = 0;
  for (int c : openCells) {
    if (c % 2 == 0 && owner[c + 1] >= 0) {
      ++pairedSquares;
      cutSquares += owner[c] != owner[c + 1];
    }
  }
  auto staysConnected = [&](int without) {
    const int g = owner[without];
    int start = -1;
    for (int c : openCells) {
      if (owner[c] == g && c != without) {
        start = c;
        break;
      }
    }
    if (start < 0) return false;
    std::vector<int> stack{start};
    std::vector<bool> seen(cells, false);
    seen[start] = true;
    int reached = 0;
    while (!stack.empty()) {
      const int c = stack.back();
      stack.pop_back();
      ++reached;
      neighbours(c, next);
      for (int n : next) {
        if (!seen[n] && n != without && owner[n] == g) {
          seen[n] = true;
          stack.push_back(n);
        }
      }
    }
    return reached == groupSize[g] - 1;
  };
  std::vector<int> order(openCells);
  for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[prng.Below(i)]);
  const int aim = static_cast<int>(std::lround(traits.cutShare * pairedSquares));
  for (bool moved = true; moved && cutSquares != aim;) {
    moved = false;
    for (int c : order) {
      if (cutSquares == aim) break;
      const int g = owner[c];
      if (groupSize[g] <= kMinGroupCells) continue;
      int to = -1;
      if (cutSquares < aim) {
        // Cut: over to a group across a square side, away from its own square's other half.
        if (owner[c ^ 1] != g) continue;
        neighbours(c, next);
        for (int n : next) {
          if (n != (c ^ 1) && owner[n] != g) to = owner[n];
        }
      } else if (owner[c ^ 1] >= 0 && owner[c ^ 1] != g) {
        to = owner[c ^ 1];  // join: over to the group of its own square's other half
      }
      if (to < 0 || !staysConnected(c)) continue;
      owner[c] = to;
      --groupSize[g];
      ++groupSize[to];
      cutSquares += cutSquares < aim ? 1 : -1;
      moved = true;
    }
  }

  // Colour keys: distinct theme colours, in a level-specific order.
  std::vector<int> keys(kThemeGroupColorCount);
  for (int i = 0; i < kThemeGroupColorCount; ++i) keys[i] = i;
  for (int i = kThemeGroupColorCount - 1; i > 0; --i) std::swap(keys[i], keys[prng.Below(i + 1)]);
  const int spriteNo = traits.spriteNo;

  LevelFileContent out;
  out.Row = b.rows;
  out.Column = b.squares * 2;
  out.Rotate = shape.rotate;
  for (int r = 0; r < b.rows; ++r) {
    for (int s = 0; s < b.squares; ++s) {
      for (int h = 0; h < 2; ++h) {
        if (!b.Present(r, s, h)) continue;
        Piece p;
        const int index = b.Index(r, s, h);
        p.pieceId = index + 1;
        p.rowId = r;
        p.colId = s * 2 + h;
        p.isVisible = true;
        const bool diag = b.diagB[r * b.squares + s];
        p.VisibleNo.assign(1, h == 0 ? (diag ? '1' : '0') : (diag ? '3' : '2'));
        p.spriteNo = spriteNo;
        p.isMetal = b.kind[r * b.squares + s] == Square::Metal;
        if (!p.isMetal) p.ColorGroup = std::to_string(keys[owner[index]]);
        p.originalPosition = SquareCentre(b.rows, b.squares, r, s);
        out.cells.push_back(std::move(p));
      }
    }
  }
  ComputeGroupGeometry(out.cells);
  if (shape.rotate != 0) TrayLayout(groups, shape.rotate, prng, out);
  return out;
}

std::vector<std::string> DifficultySlotFolders() {
  std::vector<std::string> out{"Levels-15/", "Levels-30/"};
  for (int bound = 50; bound <= 890; bound += 20) out.push_back("Levels-" + std::to_string(bound) + "/");
  return out;
}

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return s;
}

// Position of level n of `count` along its set, 0 (first) to 1 (last).
double Along(int n, int count) { return count > 1 ? static_cast<double>(n - 1) / (count - 1) : 0.0; }

// A set whose difficulty rises evenly from `from` at its first level to `to` at its last.
void AddBundleSet(std::vector<LevelJob>& jobs, const std::string& folder, const std::string& bundle, int count,
                  double from, double to, int rotate = 0) {
  for (int n = 1; n <= count; ++n) {
    const double t = from + (to - from) * Along(n, count);
    jobs.push_back({folder, std::to_string(n), bundle, Lower(folder) + "/" + std::to_string(n) + ".xml", {t, rotate}});
  }
}

}  // namespace

LevelShape ClassicLevelShape(int level, bool hard) {
  // Rises to the last Classic level, a little faster at first; hard variants sit kHardStep above.
  const double t = kClassicTop * std::pow(Along(std::clamp(level, 1, kClassicLevels), kClassicLevels), 0.8);
  return {hard ? t + kHardStep : t, 0};
}

LevelShape MasterLevelShape(int level) {
  return {0.35 + 0.65 * std::pow(Along(std::clamp(level, 1, kMasterLevels), kMasterLevels), 0.85), 0};
}

std::vector<LevelJob> AllLevelJobs(std::span<const int> classicHardLevels) {
  std::vector<LevelJob> jobs;
  // Classic: the ordinary folder, with its hard levels shipped as their "_h" variant only.
  for (int n = 1; n <= kClassicLevels; ++n) {
    const bool hard = std::find(classicHardLevels.begin(), classicHardLevels.end(), n) != classicHardLevels.end();
    const std::string name = std::to_string(n) + (hard ? "_h" : "");
    jobs.push_back({"Levels/", name, "levels", "levels/" + name + ".xml", ClassicLevelShape(n, hard)});
  }
  // Difficulty slots: each serves the Classic levels above the previous bound up to its own, with
  // one ordinary and one hard alternative per level it serves, as hard as the Classic level served.
  int previous = 0;
  for (const std::string& slot : DifficultySlotFolders()) {
    const int bound = std::stoi(slot.substr(7));
    for (int k = 1; k <= bound - previous; ++k) {
      for (bool hard : {false, true}) {
        const std::string name = std::to_string(k) + (hard ? "_h" : "");
        jobs.push_back({slot, name, "", slot + name + ".xml", ClassicLevelShape(previous + k, hard)});
      }
    }
    previous = bound;
  }
  // Expert: turning levels, by 90 degrees first, then by 45.
  for (int n = 1; n <= 4; ++n) {
    const std::string name = std::to_string(n);
    jobs.push_back({"RotateLevels", name, "rotatelevels", "rotatelevels/" + name + ".xml",
                    {0.1 + 0.1 * n, n <= 2 ? 90 : 45}});
  }
  for (int n = 1; n <= kMasterLevels; ++n) {
    jobs.push_back({"MasterLevels", std::to_string(n), "masterlevels", "masterlevels/" + std::to_string(n) + ".xml",
                    MasterLevelShape(n)});
  }
  // Each daily folder rises across its hundred levels, each starting above the last one's start.
  for (int d = 1; d <= 3; ++d) {
    AddBundleSet(jobs, "DailyChallangeLevels/" + std::to_string(d), "dailychallangelevels", 100, 0.15 + 0.2 * (d - 1),
                 0.5 + 0.2 * (d - 1));
  }
  AddBundleSet(jobs, "Multiplayer/Easy", "multiplayer", 75, 0.05, 0.3);
  AddBundleSet(jobs, "Multiplayer/Medium", "multiplayer", 125, 0.3, 0.6);
  AddBundleSet(jobs, "Multiplayer/Hard", "multiplayer", 150, 0.55, 0.95);
  return jobs;
}

}  // namespace pel
