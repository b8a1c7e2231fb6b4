// Theme and catalogue assets: see customise_theme.h.
#include "state/profile/customise_theme.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <tuple>
#include <utility>

#include "platform/base/prng.h"
#include "platform/formats/json.h"
#include "platform/storage/resources.h"

namespace pel {
namespace {

// Turns theme and catalogue texts into checked structures and paints the pictures they describe.
// The small field readers give either a value within its limits or a failure, and the asset
// readers return at the first failure, so a half-filled theme or catalogue never reaches a caller.
// Pictures are computed from a few numbers and colours in the asset while it is read. Patterns
// pass through a small cache shared under a mutex; slot pictures are made anew each time.
std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

Result<Color> ColorField(const Json& j, const char* name) {
  if (!j.contains(name) || !j[name].is_string()) return Result<Color>::Fail(std::string("no colour \"") + name + "\"");
  auto c = ParseHexColor(j[name].get<std::string>());
  if (!c) return Result<Color>::Fail(std::string("colour \"") + name + "\" does not read");
  return *c;
}

Result<std::vector<Color>> ColorList(const Json& j, const char* name) {
  // An empty list fails like a missing one, so a list that reads has at least one colour.
  if (!j.contains(name) || !j[name].is_array() || j[name].empty())
    return Result<std::vector<Color>>::Fail(std::string("no colour list \"") + name + "\"");
  std::vector<Color> out;
  for (const Json& e : j[name]) {
    auto c = e.is_string() ? ParseHexColor(e.get<std::string>()) : std::nullopt;
    // One bad entry fails the whole list; skipping it would move the later colours to other
    // positions.
    if (!c) return Result<std::vector<Color>>::Fail(std::string("an entry of \"") + name + "\" does not read");
    out.push_back(*c);
  }
  return out;
}

std::optional<int> IntField(const Json& j, const char* name) {
  if (!j.contains(name) || !j[name].is_number_integer()) return std::nullopt;
  // Read as 64 bits and bounded before the cast to int, so 3000000000 is refused rather than
  // wrapped.
  const auto v = j[name].get<std::int64_t>();
  if (v < -1000000 || v > 1000000) return std::nullopt;
  return static_cast<int>(v);
}

// A number of the object, inside [lo, hi].
std::optional<float> NumberIn(const Json& j, const char* name, float lo, float hi) {
  if (!j.contains(name) || !j[name].is_number()) return std::nullopt;
  const double v = j[name].get<double>();
  // NaN needs the finite test: both comparisons with the bounds are false for it, so it would pass
  // them.
  if (!std::isfinite(v) || v < lo || v > hi) return std::nullopt;
  return static_cast<float>(v);
}

// A [min, max] pair of the object, both inside [lo, hi], min <= max.
std::optional<std::pair<float, float>> RangeIn(const Json& j, const char* name, float lo, float hi) {
  if (!j.contains(name) || !j[name].is_array() || j[name].size() != 2) return std::nullopt;
  const Json& a = j[name];
  if (!a[0].is_number() || !a[1].is_number()) return std::nullopt;
  const double min = a[0].get<double>(), max = a[1].get<double>();
  // Only min is held against lo and max against hi; with min <= max the other two bounds follow.
  // For "size", [4, 200] fails on max > 128 and [9, 4] on the order.
  if (!std::isfinite(min) || !std::isfinite(max) || min < lo || max > hi || min > max) return std::nullopt;
  return std::pair{static_cast<float>(min), static_cast<float>(max)};
}

Result<ThemeParticleLook> ReadParticleLook(const Json& p) {
  const auto fail = [](const std::string& what) { return Result<ThemeParticleLook>::Fail("\"BGParticles\": " + what); };
  if (!p.is_object()) return fail("not an object");
  ThemeParticleLook look;
  if (!p.contains("shape") || !p["shape"].is_string() || !IsThemeParticleShape(p["shape"].get<std::string>()))
    return fail("no known \"shape\"");
  look.shape = p["shape"].get<std::string>();
  auto colors = ColorList(p, "colors");
  // ColorList has already refused an empty list, so 1 to 8 colours remain. The size is read only
  // once the list is known to have been read.
  if (!colors || colors->size() > 8) return fail("\"colors\" is not a list of up to 8 colours");
  look.colors = std::move(*colors);
  auto count = IntField(p, "count");
  if (!count || *count < 0 || *count > 200) return fail("\"count\" is not 0..200");
  look.count = *count;
  auto size = RangeIn(p, "size", 1, 128);
  auto speed = RangeIn(p, "speed", 0, 400);
  auto life = RangeIn(p, "lifetime", 0.5f, 60);
  auto direction = NumberIn(p, "direction", -360, 360);
  auto spread = NumberIn(p, "spread", 0, 360);
  // The five values are tested together here because the lines below dereference them without a
  // further check.
  if (!size || !speed || !life || !direction || !spread) return fail("a size, speed, lifetime, direction or spread out of range");
  std::tie(look.sizeMin, look.sizeMax) = *size;
  std::tie(look.speedMin, look.speedMax) = *speed;
  std::tie(look.lifetimeMin, look.lifetimeMax) = *life;
  look.direction = *direction;
  look.spread = *spread;
  return look;
}

// Smooth step of the distance to an edge: 1 inside, 0 outside, over `soft` pixels.
float Soft(float d, float soft) { return std::clamp(0.5f - d / soft, 0.0f, 1.0f); }

}  // namespace

bool IsThemeParticleShape(std::string_view shape) { return shape == "dot" || shape == "ring" || shape == "spark"; }

std::optional<Color> ParseHexColor(std::string_view t) {
  // The length counts the "#", leaving 6 or 8 digits, so the loop finds whole pairs; it also keeps
  // t[0] from being read on an empty text.
  if (t.size() != 7 && t.size() != 9) return std::nullopt;
  if (t[0] != '#') return std::nullopt;
  // Alpha starts at 1 and is overwritten only by a fourth pair, so "#RRGGBB" is opaque.
  float v[4] = {1, 1, 1, 1};
  // i is the offset of a pair after the "#": 0, 2, 4 and, for nine characters, 6. The last pair
  // then ends exactly on the last character.
  for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
    auto hi = HexDigit(t[i + 1]);
    auto lo = HexDigit(t[i + 2]);
    if (!hi || !lo) return std::nullopt;
    // Two digits make 0 to 255, scaled to 0..1: "80" is 8 * 16 + 0 = 128, about 0.502.
    v[i / 2] = static_cast<float>(*hi * 16 + *lo) / 255.0f;
  }
  return Color{v[0], v[1], v[2], v[3]};
}

// Computes for each pixel a darkness t, the larger of a diagonal band and the strongest ring
// there, and blends from `light` to `shade` by it. Rings are drawn from the seed first; each row
// then picks the rings that can reach it, so the pixel loop tests only those.
PixelImage MakeThemePattern(int size, std::uint64_t seed, Color light, Color shade) {
  size = std::clamp(size, 8, 2048);
  Prng prng(seed);
  struct Ring {
    float x, y, r, w, k;
  };
  std::vector<Ring> rings;
  for (int i = 0; i < 14; ++i) {
    // The radius is drawn before the other four values, and the order of draws is part of the
    // picture: swapping, adding or removing one changes the pattern of every seed.
    const float r = prng.Range(0.08f, 0.3f) * static_cast<float>(size);
    // A braced list is evaluated left to right, so x, y, width and strength are drawn in that
    // order; arguments of an ordinary call would have no fixed order.
    rings.push_back({prng.Range(0.0f, 1.0f) * static_cast<float>(size), prng.Range(0.0f, 1.0f) * static_cast<float>(size), r,
                     prng.Range(0.012f, 0.035f) * static_cast<float>(size), prng.Range(0.25f, 0.6f)});
  }
  const float n = static_cast<float>(size);
  // The diagonal bands depend on x + y alone (fx + fy is exactly x + y + 1): one value per sum.
  std::vector<float> band(static_cast<std::size_t>(2 * size));
  // x + y is at most 2 * size - 2, so the table covers every pixel. The sine makes three whole
  // waves over `size`, so a step of `size` in x or y lands on the same phase and the bands tile.
  for (int s = 0; s < 2 * size; ++s)
    band[static_cast<std::size_t>(s)] = 0.18f * (0.5f + 0.5f * std::sin(static_cast<float>(s + 1) / n * 6.2831853f * 3.0f));
  // A ring darkens only where its softened edge is above zero, within w / 2 + 0.75 of its radius; a pixel
  // farther than w / 2 + 1 from it (told by squared distances) would take max(t, 0) and is passed over.
  struct Reach {
    // Squared radii between which a ring can show; comparing squares spares a square root for the
    // pixels passed over.
    float outer2, inner2;
  };
  std::vector<Reach> reach;
  for (const Ring& ring : rings) {
    // With r = 100 and w = 10, outer is 106 and inner 94, while the softened edge already ends at
    // 105.75 and 94.25, so the skip cuts off no visible pixel.
    const float outer = ring.r + ring.w * 0.5f + 1.0f, inner = ring.r - ring.w * 0.5f - 1.0f;
    // For a ring too small to have a hollow middle, -1 makes the inner test fail for every pixel,
    // since a squared distance is not negative.
    reach.push_back({outer * outer, inner > 0.0f ? inner * inner : -1.0f});
  }
  // `near` and `nearDy` run in parallel: entry j of both belongs to the same ring, so they are
  // cleared and filled together.
  std::vector<std::size_t> near;
  std::vector<float> nearDy;
  PixelImage img(size, size);
  for (int y = 0; y < size; ++y) {
    const float fy = static_cast<float>(y) + 0.5f;
    near.clear();
    nearDy.clear();
    for (std::size_t i = 0; i < rings.size(); ++i) {
      float dy = std::fabs(fy - rings[i].y);
      // Takes the shorter way round the edge: at size 512, a row at 500.5 and a ring at 10 are
      // 490.5 apart directly but 21.5 across the edge.
      dy = std::min(dy, n - dy);
      // A ring whose vertical distance alone reaches the outer limit cannot touch any pixel of
      // this row.
      if (dy * dy < reach[i].outer2) {
        near.push_back(i);
        nearDy.push_back(dy);
      }
    }
    for (int x = 0; x < size; ++x) {
      const float fx = static_cast<float>(x) + 0.5f;
      // Diagonal bands, then rings; each darkens towards `shade`. Distances wrap so the picture tiles.
      float t = band[static_cast<std::size_t>(x + y)];
      for (std::size_t j = 0; j < near.size(); ++j) {
        const Ring& ring = rings[near[j]];
        float dx = std::fabs(fx - ring.x);
        dx = std::min(dx, n - dx);
        const float dy = nearDy[j];
        const float d2 = dx * dx + dy * dy;
        if (d2 >= reach[near[j]].outer2 || d2 <= reach[near[j]].inner2) continue;
        // Signed distance to the ring's stroke: negative within its width, positive on either side
        // of it. For r = 100 and w = 10, a pixel 103 from the centre gets 3 - 5 = -2.
        const float d = std::fabs(std::sqrt(d2) - ring.r) - ring.w * 0.5f;
        // The maximum, not the sum, keeps crossing rings from adding up to a darker spot.
        t = std::max(t, ring.k * Soft(d, 1.5f));
      }
      img.Set(x, y, ToRgba8(Lerp(light, shade, t)));
    }
  }
  return img;
}

// Searches the kept patterns for the same arguments and moves a hit to the front; a miss is made
// and put there. The one at the back, unused for longest, is dropped first.
std::shared_ptr<const PixelImage> SharedThemePattern(int size, std::uint64_t seed, Color light, Color shade) {
  struct Made {
    int size;
    std::uint64_t seed;
    Color light, shade;
    std::shared_ptr<const PixelImage> picture;
  };
  // The limit counts pictures, not bytes: four patterns of 2048 x 2048 would hold 64 MB.
  constexpr std::size_t kKept = 4;  // a theme's pattern is 1 MB at 512 x 512
  static std::mutex mutex;
  static std::deque<Made> made;  // newest first
  const auto same = [](const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  // Held while a missing pattern is made as well, so threads asking for the same one get a single
  // picture; requests for others wait meanwhile.
  std::lock_guard<std::mutex> lock(mutex);
  for (auto it = made.begin(); it != made.end(); ++it)
    if (it->size == size && it->seed == seed && same(it->light, light) && same(it->shade, shade)) {
      // Copied before the erase, which destroys the entry and invalidates `it`; the loop is left
      // by the return and does not step on from there.
      Made found = *it;
      made.erase(it);
      made.push_front(found);
      return found.picture;
    }
  auto picture = std::make_shared<const PixelImage>(MakeThemePattern(size, seed, light, shade));
  made.push_front(Made{size, seed, light, shade, picture});
  // Drops only the cache's reference; a theme still holding the picture keeps it alive.
  if (made.size() > kKept) made.pop_back();
  return picture;
}

std::optional<PixelImage> MakeThemeSlotPicture(std::string_view kind, int width, int height, Color light, Color shade) {
  width = std::clamp(width, 4, 2048);
  height = std::clamp(height, 4, 2048);
  PixelImage img(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (kind == "gradient") {
    for (int y = 0; y < height; ++y) {
      // Sampled at the middle of the row, so a height of 4 gives 0.125, 0.375, 0.625 and 0.875,
      // and neither end is the pure colour.
      const Rgba8 c = ToRgba8(Lerp(light, shade, (static_cast<float>(y) + 0.5f) / h));
      for (int x = 0; x < width; ++x) img.Set(x, y, c);
    }
    return img;
  }
  if (kind == "ribbon") {
    // A rounded rectangle inset by 2 pixels, its rim 8% of the height thick (the two lines of level
    // texts it stands behind keep clear of it).
    const float r = h * 0.5f - 2.0f, rim = std::max(2.0f, h * 0.08f);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        const float cx = std::clamp(fx, r + 2.0f, w - r - 2.0f);
        // Distance to the nearest point of the band's middle line, less the radius: negative
        // inside the band, zero on its edge, positive outside.
        const float d = std::sqrt((fx - cx) * (fx - cx) + (fy - h * 0.5f) * (fy - h * 0.5f)) - r;
        const float inside = Soft(d, 1.5f);
        // Pixels outside are not written, so the surround stays as a new PixelImage holds it.
        if (inside <= 0) continue;
        // Inside the rim the band's colour, on the rim the rim's (`Soft` is 1 on the inner side).
        const Color c = Lerp(shade, light, Soft(d + rim, 1.5f));
        img.Set(x, y, ToRgba8(c, inside));
      }
    return img;
  }
  return std::nullopt;
}

// Fills a local theme field by field and hands it over only when all of it has read. Id, the two
// colours and the two colour lists are required; the remaining parts may be absent, but apart from
// the title a part that is present and malformed fails the theme.
Result<CustomiseThemeChanger> ReadThemeAsset(std::string_view text) {
  auto parsed = ParseJson(text);
  if (!parsed) return Result<CustomiseThemeChanger>::Fail(parsed.error());
  const Json& j = *parsed;
  if (!j.is_object()) return Result<CustomiseThemeChanger>::Fail("a theme is an object");
  CustomiseThemeChanger theme;
  auto id = IntField(j, "Id");
  // IntField lets negative numbers through, so the sign is tested here.
  if (!id || *id < 0) return Result<CustomiseThemeChanger>::Fail("no theme \"Id\"");
  theme.Id = *id;
  // A title that is missing or not a text leaves the field empty without failing the theme.
  if (j.contains("themeTitle") && j["themeTitle"].is_string()) theme.themeTitle = j["themeTitle"].get<std::string>();
  ThemeData& d = theme.ThemeImageData;
  // Each pair ties an asset name to the address of its field; the copied pairs still point into
  // `theme`, so the loop writes there directly.
  for (auto [name, field] : {std::pair{"BoardBGColor", &d.BoardBGColor}, std::pair{"BackgroundColor", &d.BackgroundColor}}) {
    auto c = ColorField(j, name);
    if (!c) return Result<CustomiseThemeChanger>::Fail(c.error());
    *field = *c;
  }
  for (auto [name, field] : {std::pair{"GroupColor", &d.GroupColor}, std::pair{"GroupBoarderColor", &d.GroupBoarderColor}}) {
    auto list = ColorList(j, name);
    if (!list) return Result<CustomiseThemeChanger>::Fail(list.error());
    *field = std::move(*list);
  }
  d.Id = theme.Id;
  if (j.contains("GameplayLevelText")) {
    auto c = ColorField(j, "GameplayLevelText");
    if (!c) return Result<CustomiseThemeChanger>::Fail(c.error());
    d.GameplayLevelText = *c;
  }
  if (j.contains("ThemeItemSprite")) {
    const Json& list = j["ThemeItemSprite"];
    if (!list.is_array() || list.size() > 64) return Result<CustomiseThemeChanger>::Fail("\"ThemeItemSprite\" is not a list");
    for (const Json& e : list) {
      if (e.is_null()) {
        // An empty slot still takes its place; leaving it out would shift the numbers of all later
        // pictures.
        d.ThemeItemSprite.push_back(nullptr);
        continue;
      }
      auto w = e.is_object() ? IntField(e, "width") : std::nullopt;
      auto h = e.is_object() ? IntField(e, "height") : std::nullopt;
      auto light = e.is_object() ? ColorField(e, "light") : Result<Color>::Fail("");
      auto shade = e.is_object() ? ColorField(e, "shade") : Result<Color>::Fail("");
      std::optional<PixelImage> picture;
      // Sizes are tested here because MakeThemeSlotPicture would clamp them: a width of 3000 is
      // refused, not quietly made 2048.
      if (w && h && *w >= 4 && *w <= 2048 && *h >= 4 && *h <= 2048 && light && shade && e.contains("kind") && e["kind"].is_string())
        picture = MakeThemeSlotPicture(e["kind"].get<std::string>(), *w, *h, *light, *shade);
      if (!picture) return Result<CustomiseThemeChanger>::Fail("an entry of \"ThemeItemSprite\" does not read");
      d.ThemeItemSprite.push_back(std::make_shared<const PixelImage>(std::move(*picture)));
    }
  }
  if (j.contains("PatterntTexture")) {
    const Json& p = j["PatterntTexture"];
    auto size = p.is_object() ? IntField(p, "size") : std::nullopt;
    auto seed = p.is_object() ? IntField(p, "seed") : std::nullopt;
    auto light = p.is_object() ? ColorField(p, "light") : Result<Color>::Fail("");
    auto shade = p.is_object() ? ColorField(p, "shade") : Result<Color>::Fail("");
    if (!size || *size < 8 || *size > 2048 || !seed || !light || !shade)
      return Result<CustomiseThemeChanger>::Fail("\"PatterntTexture\" does not read");
    // A negative seed wraps in the cast by a fixed rule, so it too gives the same pattern each
    // time.
    d.PatterntTexture = SharedThemePattern(*size, static_cast<std::uint64_t>(*seed), *light, *shade);
  }
  if (j.contains("BGParticles")) {
    auto particles = ReadParticleLook(j["BGParticles"]);
    if (!particles) return Result<CustomiseThemeChanger>::Fail(particles.error());
    d.BGParticles = std::move(*particles);
  }
  return theme;
}

Result<CustomiseThemeChanger> LoadThemeAsset(int id) {
  const std::string path = "ThemeScriptable/Theme_" + std::to_string(id);
  auto text = Resources::LoadText(path);
  if (!text) return Result<CustomiseThemeChanger>::Fail("no theme asset " + path);
  auto theme = ReadThemeAsset(text->text);
  // The reader knows nothing of where its text came from, so the path is added to its error here.
  if (!theme) return Result<CustomiseThemeChanger>::Fail(path + ": " + theme.error());
  return theme;
}

// Reads both lists by the same rules into a local catalogue; both must be present, though either
// may be empty, and one bad entry fails the whole.
Result<CustomiseCatalogue> ReadCustomiseCatalogue(std::string_view text) {
  auto parsed = ParseJson(text);
  if (!parsed) return Result<CustomiseCatalogue>::Fail(parsed.error());
  const Json& j = *parsed;
  CustomiseCatalogue out;
  for (auto [name, list] : {std::pair{"ThemeDataList", &out.ThemeDataList}, std::pair{"AvatarDataList", &out.AvatarDataList}}) {
    if (!j.is_object() || !j.contains(name) || !j[name].is_array())
      return Result<CustomiseCatalogue>::Fail(std::string("no list \"") + name + "\"");
    for (const Json& e : j[name]) {
      auto id = e.is_object() ? IntField(e, "Id") : std::nullopt;
      auto type = e.is_object() ? IntField(e, "productType") : std::nullopt;
      // Starts at 0 so that an absent "Coins" passes; a present but unreadable one replaces it
      // with no value and fails below.
      std::optional<int> coins = 0;
      if (e.is_object() && e.contains("Coins")) coins = IntField(e, "Coins");
      if (!id || *id < 0 || !type || *type < 0 || *type > 3 || !coins || *coins < 0)
        return Result<CustomiseCatalogue>::Fail(std::string("an entry of \"") + name + "\" does not read");
      // Cells are named by Id and the number read back from a name is used as the position.
      if (*id != static_cast<int>(list->size()))
        return Result<CustomiseCatalogue>::Fail(std::string("an entry of \"") + name + "\" is not at the position of its Id");
      // The size before the push is the position this entry takes: Ids 0, 1, 1 fail at the third,
      // where 2 is due, and so does a gap.
      list->push_back({*id, *type, *coins});
    }
  }
  return out;
}

Result<CustomiseCatalogue> LoadCustomiseCatalogue() {
  auto text = Resources::LoadText("CustomiseData");
  if (!text) return Result<CustomiseCatalogue>::Fail("no catalogue asset CustomiseData");
  return ReadCustomiseCatalogue(text->text);
}

}  // namespace pel
