// The look of a theme as the screens that paint from it read it: the pattern picture shown through
// the group cells, the group colours, the group outline colours, the board colour and the window
// background; the theme data assets ("ThemeScriptable/Theme_<id>") and the customisation catalogue
// asset ("CustomiseData") that hold them. The profile keeps the equipped theme. Assets are shipped
// files, still checked: a malformed value is reported, never read out of range.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/render/image.h"
#include "platform/ui/color.h"
#include "state/profile/user_profile_data.h"

namespace pel {

// The background particles of a theme: `count` particles on screen at once, each of a colour of the
// list (an equal share per colour), in the shape "dot" (a soft disc), "ring" or "spark" (a four-pointed
// star), drifting along `direction` (degrees from +x, spread over `spread` degrees) and fading in and
// out over a lifetime between the two bounds.
struct ThemeParticleLook {
  std::string shape = "dot";
  std::vector<Color> colors;
  int count = 0;
  float sizeMin = 8, sizeMax = 8;
  float speedMin = 20, speedMax = 20;
  float lifetimeMin = 6, lifetimeMax = 6;
  float direction = 90;
  float spread = 360;
};

// The shapes a particle look may name.
bool IsThemeParticleShape(std::string_view shape);

struct ThemeData {
  int Id = 0;
  std::shared_ptr<const PixelImage> PatterntTexture;
  std::vector<Color> GroupColor;
  std::vector<Color> GroupBoarderColor;
  Color BoardBGColor{0.85f, 0.87f, 0.9f, 1};
  Color BackgroundColor{0.1f, 0.12f, 0.18f, 1};
  // The colour of the level texts ("GameplayLevelText" painters).
  Color GameplayLevelText{1, 1, 1, 1};
  // Pictures of numbered painters, by number; a null slot hides the element painted from it.
  std::vector<std::shared_ptr<const PixelImage>> ThemeItemSprite;
  // The theme's background particles; none for a theme without them.
  std::optional<ThemeParticleLook> BGParticles;
};

// The theme a new player starts with.
inline constexpr int kDefaultThemeId = 0;

// One theme asset ("ThemeScriptable/Theme_" + id).
struct CustomiseThemeChanger {
  int Id = 0;
  std::string themeTitle;
  ThemeData ThemeImageData;
};

// The customisation catalogue as the profile reads it (ids and product types of themes and avatars).
struct CustomiseCatalogue {
  std::vector<CatalogueEntry> ThemeDataList;
  std::vector<CatalogueEntry> AvatarDataList;
};

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseHexColor(std::string_view text);

// The pattern picture of a theme: a light, soft picture of overlapping rings and bands, made from
// `seed` at `size` x `size` pixels; the same arguments give the same pixels.
PixelImage MakeThemePattern(int size, std::uint64_t seed, Color light, Color shade);
// The same picture, made once: the last few patterns made are kept by their arguments and shared, so a theme
// read again (at start the default theme is read by the start scene and again by the profile) makes none.
std::shared_ptr<const PixelImage> SharedThemePattern(int size, std::uint64_t seed, Color light, Color shade);

// A numbered slot picture of a theme: "gradient" (top colour `light` to bottom colour `shade`) or
// "ribbon" (a rounded band of `light` with a `shade` rim, clear around it); `width` x `height` pixels.
// Unknown kinds give nothing.
std::optional<PixelImage> MakeThemeSlotPicture(std::string_view kind, int width, int height, Color light, Color shade);

// Reads a theme asset's text: "Id", "themeTitle", "BoardBGColor", "BackgroundColor", "GroupColor" and
// "GroupBoarderColor" (lists of colour texts), "PatterntTexture" ({"size", "seed", "light", "shade"}),
// optionally "GameplayLevelText" (a colour, white when absent) and "ThemeItemSprite" (a list whose
// entries are null, an empty slot, or {"kind", "width", "height", "light", "shade"}) and "BGParticles"
// ({"shape", "colors", "count" 0..200, and "size" 1..128, "speed" 0..400, "lifetime" 0.5..60 as
// [min, max] pairs, "direction" -360..360, "spread" 0..360}).
Result<CustomiseThemeChanger> ReadThemeAsset(std::string_view text);
// Loads the resource "ThemeScriptable/Theme_" + id.
Result<CustomiseThemeChanger> LoadThemeAsset(int id);

// Reads the catalogue text: "ThemeDataList" and "AvatarDataList", entries {"Id", "productType",
// "Coins"} ("Coins" 0 when absent, 0..1000000). Every entry's Id must equal its position.
Result<CustomiseCatalogue> ReadCustomiseCatalogue(std::string_view text);
// Loads the resource "CustomiseData".
Result<CustomiseCatalogue> LoadCustomiseCatalogue();

}  // namespace pel
