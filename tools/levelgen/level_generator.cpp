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

  Board b;
  b.squares = 3 + static_cast<int>(t * 5.0);
  b.rows = 3 + static_cast<int>(t * 6.0);
  if (t > 0.1) {
    b.squares = std::clamp(b.squares + prng.Range(-1, 2), 3, 8);
    b.rows = std::clamp(b.rows + prng.Range(-1, 2), 3, 9);
  }
  b.kind.assign(b.rows * b.squares, Square::Full);
  b.diagB.resize(b.rows * b.squares);
  for (std::size_t i = 0; i < b.diagB.size(); ++i) b.diagB[i] = prng.Range(0, 2) == 1;

  // Board shape: missing squares, metal squares and single halves, each kept only while the open
  // cells stay one connected region.
  const int squareCount = b.rows * b.squares;
  const double holeChance = t > 0.15 ? 0.07 : 0.0;
  const double metalChance = t > 0.25 ? 0.07 : 0.0;
  const double halfChance = t > 0.35 ? 0.05 : 0.0;
  int openCount = 0;
  for (int i = 0; i < squareCount; ++i) {
    const double roll = prng.NextDouble();
    Square k = Square::Full;
    if (roll < holeChance) {
      k = Square::Hole;
    } else if (roll < holeChance + metalChance) {
      k = Square::Metal;
    } else if (roll < holeChance + metalChance + halfChance) {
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
  int groups = 2 + static_cast<int>(t * 9.0);
  if (t < 0.05) groups = 2 + prng.Range(0, 2);
  groups = std::clamp(groups, 1, std::min(kThemeGroupColorCount, std::max(1, openCount / 3)));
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
  std::vector<int> seeds{openCells[prng.Below(openCells.size())]};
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
  constexpr int kMinGroupCells = 4;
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

  // Colour keys: distinct theme colours, in a level-specific order.
  std::vector<int> keys(kThemeGroupColorCount);
  for (int i = 0; i < kThemeGroupColorCount; ++i) keys[i] = i;
  for (int i = kThemeGroupColorCount - 1; i > 0; --i) std::swap(keys[i], keys[prng.Below(i + 1)]);
  const int spriteNo = t > 0.2 ? prng.Range(0, 3) : 0;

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

double Curve(int n, double scale) { return 1.0 - std::exp(-static_cast<double>(n - 1) / scale); }

std::string Lower(std::string s) {
  for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return s;
}

void AddBundleSet(std::vector<LevelJob>& jobs, const std::string& folder, const std::string& bundle, int count,
                  double base, double span, int rotate = 0) {
  for (int n = 1; n <= count; ++n) {
    const double t = base + span * Curve(n, std::max(1, count) / 2.5);
    jobs.push_back({folder, std::to_string(n), bundle, Lower(folder) + "/" + std::to_string(n) + ".xml", {t, rotate}});
  }
}

}  // namespace

std::vector<LevelJob> AllLevelJobs(std::span<const int> classicHardLevels) {
  std::vector<LevelJob> jobs;
  // Classic: the ordinary folder, with its hard levels shipped as their "_h" variant only.
  for (int n = 1; n <= 1600; ++n) {
    const bool hard = std::find(classicHardLevels.begin(), classicHardLevels.end(), n) != classicHardLevels.end();
    const std::string name = std::to_string(n) + (hard ? "_h" : "");
    const double t = std::min(1.0, Curve(n, 350.0) + (hard ? 0.2 : 0.0));
    jobs.push_back({"Levels/", name, "levels", "levels/" + name + ".xml", {t, 0}});
  }
  // Difficulty slots: each serves the Classic levels above the previous bound up to its own, with
  // one ordinary and one hard alternative per level it serves.
  int previous = 0;
  for (const std::string& slot : DifficultySlotFolders()) {
    const int bound = std::stoi(slot.substr(7));
    for (int k = 1; k <= bound - previous; ++k) {
      const double t = Curve(previous + k, 350.0);
      for (const char* suffix : {"", "_h"}) {
        const std::string name = std::to_string(k) + suffix;
        const double shift = suffix[0] ? 0.2 : 0.08;
        jobs.push_back({slot, name, "", slot + name + ".xml", {std::min(1.0, t + shift), 0}});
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
  AddBundleSet(jobs, "MasterLevels", "masterlevels", 1000, 0.45, 0.55);
  for (int d = 1; d <= 3; ++d) {
    AddBundleSet(jobs, "DailyChallangeLevels/" + std::to_string(d), "dailychallangelevels", 100, 0.15 + 0.2 * (d - 1),
                 0.3);
  }
  AddBundleSet(jobs, "Multiplayer/Easy", "multiplayer", 75, 0.05, 0.25);
  AddBundleSet(jobs, "Multiplayer/Medium", "multiplayer", 125, 0.3, 0.3);
  AddBundleSet(jobs, "Multiplayer/Hard", "multiplayer", 150, 0.55, 0.4);
  return jobs;
}

}  // namespace pel
