// What every screen that makes level pictures shares (the map's buttons, the daily challenge's puzzles):
// the off-screen rig (ThumbnailRig: the canvas "RTCanvas" with its drawing area and the camera "RTCamera",
// drawing layer 8 into a fresh 244 x 200 target), off except while a job draws; the cell sprites and
// cells of a level's picture; the cache file's reading and writing. Not responsible for which levels get
// a picture or when (the map's LevelThumbnails, the daily challenge's jobs).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/art/thumbnail_rules.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/render/texture_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/offscreen_camera.h"

namespace pel {

class Engine;
class UiSystem;
class Piece;

// The layer the rig's camera draws; a job puts its copy of the grid on it.
inline constexpr int kThumbnailRigLayer = 8;

// What every screen that makes pictures shares with the map: the cell shapes as sprites (their textures
// added to `textures`, which the caller removes with its pictures), one cell of a level's picture under
// a grid (a 100 x 100 image named by the cell's id at its original position, with the shape its sprite
// number and triangle text choose; hidden when the triangle text is empty), and the cache file's reading
// (none when absent; a file that does not decode is deleted, so it is drawn again) and atomic writing.
std::vector<SpritePtr> MakeThumbnailCellSprites(UiSystem& ui, std::vector<TextureId>& textures);
GameObject* AddThumbnailCell(GameObject* grid, const Piece& piece, const std::vector<SpritePtr>& sprites);
std::optional<PixelImage> ReadCachedPicture(const std::string& path);
void WriteCachedPicture(const std::string& persistent, const std::string& folder, const std::string& name,
                        const PixelImage& picture);
// The folder the pictures are kept below: the profile's persistent folder, else the platform's.
std::string ThumbnailPersistentFolder();

class ThumbnailRig final : public ComponentT<ThumbnailRig> {
 public:
  // The rig of the engine's active scene, made (off) on first use.
  static ThumbnailRig* Get(Engine& engine);
  // The rig made last, or null (none made yet, or destroyed).
  static ThumbnailRig* Current();

  Handle<OffscreenCamera> RTCamera;
  Handle<GameObject> drawingArea;  // the canvas's first child
  bool isOn() const;
  // On: canvas and camera enabled, a fresh target of the picture's size.
  void SwitchOn();
  void SwitchOff();
  // No target, transparent black background, every child of the drawing area destroyed.
  void DeleteBoardCameraContent();
  // The camera target's picture (transparent black before one is drawn).
  PixelImage toTexture2D() const;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace pel
