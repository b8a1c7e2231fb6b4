// Pictures of the levels on the map's buttons: a white silhouette of the level's board, drawn once by
// the off-screen rig (kit/art/thumbnail_rig.h, shared by every screen that makes pictures), kept in the
// mode's thumbnail folder as a cache file and shown tinted by the level's state. The map's part
// (LevelThumbnails, on the map window) queues the buttons that came into view, serves the newest first,
// one job at a time, never draws while the map scrolls, and never touches the input gate. Not responsible for finding buttons (the map) or levels (the finder).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/art/thumbnail_rig.h"
#include "kit/art/thumbnail_rules.h"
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
