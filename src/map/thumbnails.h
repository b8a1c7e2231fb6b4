// Pictures of the levels on the map's buttons: a white silhouette of the level's board, drawn once by
// the off-screen rig, kept in the mode's thumbnail folder as a cache file and shown tinted by the level's
// state. The rig (ThumbnailRig: the canvas "RTCanvas" with its drawing area and the camera "RTCamera",
// drawing layer 8 into a fresh 244 x 200 target) is shared by every screen that makes pictures and is
// off except while a job draws. The map's part (LevelThumbnails, on the map window) queues the buttons
// that came into view, serves the newest first, one job at a time, never draws while the map scrolls,
// and never touches the input gate. Not responsible for finding buttons (the map) or levels (the finder).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/thumbnail_rules.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/render/texture_store.h"
#include "platform/ui/color.h"
#include "platform/ui/graphic.h"
#include "platform/ui/offscreen_camera.h"

namespace pel {

class Engine;
class GameplayLevelData;
class UiSystem;
struct Piece;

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

class LevelThumbnails final : public ComponentT<LevelThumbnails> {
 public:
  // The tint list: seven played colours, then the locked colours of Classic, Master and Expert.
  std::vector<Color> GroupColor;
  PictureQueue LoadLevelNoList;
  bool isLoadHexaPuzzleCalled = false;
  // Counts for tests and the run's log: pictures read from the cache and pictures drawn.
  int fromCache = 0;
  int drawn = 0;

  void LoadlevelNo(int levelNo);
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Routine LoadHexaPuzzle(int levelNo);
  // Builds the level's visible cells into `grid`, a frame's wait after every fifth.
  Routine LoadGridFromXML(GameObject* grid, const GameplayLevelData* level);
  void StartNext();
  bool ShowPicture(GameObject* button, PixelImage picture, bool hard, int levelNo);
  const std::vector<SpritePtr>& CellSprites();
  void ReleaseTextures();

  std::vector<SpritePtr> cellSprites_;
  std::vector<TextureId> textures_;  // the pictures shown, dropped with the map
};

}  // namespace pel
