// Pictures of the customisation catalogue, drawn by our own code: a theme's shop picture (its
// background, board colour and a few cells in its group colours with their outlines) and the avatars
// (a face on a disc, the colours and features chosen by the avatar's id; id 0, the player's own photo,
// a plain silhouette). The sprites made from them and from a theme's slot pictures are kept per
// texture store, so every cell of one id shares one texture; the theme looks are loaded once.
#pragma once
#include <memory>
#include <string>

#include "platform/render/image.h"
#include "platform/ui/graphic.h"
#include "state/profile/customise_theme.h"

namespace pel {

class UiSystem;

PixelImage MakeThemePreviewPicture(const ThemeData& look, int width, int height);
PixelImage MakeAvatarPicture(int id, int size);

// The name of an avatar's picture: "profile" for id 0 (the player's own photo), else the id in decimal.
std::string AvatarPictureName(int id);

// The look of theme `id` ("ThemeScriptable/Theme_<id>"), loaded once; null when it does not load.
std::shared_ptr<const CustomiseThemeChanger> ThemeLook(int id);

// Sprites, one per texture store and id: the theme's shop picture (a grey square when the look does
// not load), the avatar's picture (named by AvatarPictureName), and a picture of a look's slot (null
// for an empty slot or a number outside the list).
SpritePtr ThemeImageSprite(UiSystem& ui, int themeId);
SpritePtr AvatarImageSprite(UiSystem& ui, int avatarId);
SpritePtr ThemeSlotSprite(UiSystem& ui, const ThemeData& look, int slot);
// The texture of a look's pattern picture in `ui`'s store (white when it has none).
TextureId ThemePatternTexture(UiSystem& ui, const ThemeData& look);

}  // namespace pel
