// Level pictures: the map's queue and jobs (thumbnails.h).
#include "map/thumbnails.h"

#include <filesystem>
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "kit/art/cell_art.h"
#include "state/levels/level_finder.h"
#include "map/episode_screen.h"
#include "map/map_rules.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "play/level_file_reader.h"
#include "state/config/remote_config.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Fills the map's level buttons with pictures. LoadlevelNo queues a level and starts
// LoadHexaPuzzle when no job runs; the job shows a cached picture if there is one, otherwise it
// waits for scrolling to stop, builds the board, has the rig draw a copy, then caches and shows
// the result. A job that reaches its end calls StartNext for the next waiting level. The flag
// isLoadHexaPuzzleCalled is the lock that keeps jobs from overlapping. Buttons, map and rig may
// vanish during a wait, so the job holds them by handles and checks them again afterwards.
constexpr const char* kTag = "LevelThumbnails";
constexpr int kRigLayer = 8;

}  // namespace

// ---------------------------------------------------------------- the map's pictures

void LevelThumbnails::LoadlevelNo(int levelNo) {
  EpisodeScreen* map = gameObject()->GetComponent<EpisodeScreen>();
  if (map == nullptr) return;
  const int after = RemoteConfig::Data().episode_level_icon_afterlastunlock;
  // Levels too far ahead are not queued: with the frontier at 20 and a setting of 5, level 24 is
  // the last accepted.
  if (!WantsPicture(levelNo, map->LastUnlockLevel, after)) return;
  LoadLevelNoList.Push(levelNo);
  if (!isLoadHexaPuzzleCalled) StartRoutine("LoadHexaPuzzle", LoadHexaPuzzle(LoadLevelNoList.levels().front()));
}

void LevelThumbnails::StartNext() {
  if (isLoadHexaPuzzleCalled) return;
  if (auto next = LoadLevelNoList.Next()) StartRoutine("LoadHexaPuzzle", LoadHexaPuzzle(*next));
}

const std::vector<SpritePtr>& LevelThumbnails::CellSprites() {
  // Empty means not built yet, so a call made without a UiSystem returns nothing and a later call
  // tries again.
  if (!cellSprites_.empty()) return cellSprites_;
  UiSystem* ui = UiSystem::Of(engine());
  if (ui == nullptr) return cellSprites_;
  cellSprites_ = MakeThumbnailCellSprites(*ui, textures_);
  return cellSprites_;
}

// The level is read across the waits, so the caller must keep it alive until this routine ends;
// LoadHexaPuzzle owns it meanwhile.
Routine LevelThumbnails::LoadGridFromXML(GameObject* grid, const GameplayLevelData* level) {
  Handle<GameObject> g(grid);
  const std::vector<SpritePtr>& sprites = CellSprites();
  std::size_t i = 0;
  for (const auto& piece : level->listOfPieces) {
    if (!g.Get()) co_return;
    AddThumbnailCell(g.Get(), *piece, sprites);
    // The index starts at 0, so the waits follow the 1st, 6th and 11th piece, spreading a large
    // board over several frames.
    if (i % 5 == 0) co_await WaitEndOfFrame{};
    ++i;
  }
}

bool LevelThumbnails::ShowPicture(GameObject* button, PixelImage picture, bool hard, int levelNo) {
  EpisodeScreen* map = gameObject()->GetComponent<EpisodeScreen>();
  UiSystem* ui = UiSystem::Of(engine());
  GameObject* frame = button ? button->Find("img_frame") : nullptr;
  Image* img = frame ? frame->GetComponent<Image>() : nullptr;
  if (map == nullptr || ui == nullptr || img == nullptr) return false;
  // The size is taken before the picture is moved into the texture store.
  const Vec2 size{static_cast<float>(picture.width), static_cast<float>(picture.height)};
  const TextureId t = ui->textures().Add(std::move(picture), TextureFilter::Bilinear);
  textures_.push_back(t);
  img->sprite = std::make_shared<Sprite>(Sprite{"thumb" + std::to_string(levelNo), t, {0, 0, 1, 1}, size});
  const int tint = TintIndex(levelNo, map->LastUnlockLevel, map->mode, static_cast<int>(GroupColor.size()));
  // A short or empty GroupColor can put the index out of range; the image then keeps its colour.
  if (tint >= 0 && tint < static_cast<int>(GroupColor.size())) img->color = GroupColor[static_cast<std::size_t>(tint)];
  if (hard) {
    if (GameObject* tag = button->Find("img_Hard")) tag->SetActive(true);
  }
  return true;
}

Routine LevelThumbnails::LoadHexaPuzzle(int levelNo) {
  isLoadHexaPuzzleCalled = true;
  LoadLevelNoList.Remove(levelNo);
  Handle<EpisodeScreen> map(gameObject()->GetComponent<EpisodeScreen>());
  Handle<GameObject> button(map.Get() ? map->ButtonOf(levelNo) : nullptr);
  const std::string persistent = ThumbnailPersistentFolder();
  const std::string folder = map.Get() ? map->IconFolderName : std::string("LevelsIcon");
  // Without a button, both the cache and the drawing are skipped and the job goes straight on to
  // the next level.
  bool done = button.Get() == nullptr;

  // A cached picture: the hard variant's first.
  for (const bool hard : {true, false}) {
    if (done) break;
    // Level 57 is tried as "57_h", then "57". The suffix alone tells that the hard tag is due,
    // without reading the level.
    const std::string name = std::to_string(levelNo) + (hard ? "_h" : "");
    std::optional<PixelImage> picture = ReadCachedPicture(CacheFilePath(persistent, folder, name));
    if (!picture) continue;
    ShowPicture(button.Get(), std::move(*picture), hard, levelNo);
    ++fromCache;
    co_await WaitEndOfFrame{};
    done = true;
  }

  if (!done) {
    // If the map is gone the condition is false, so the wait ends instead of hanging.
    auto scrolling = [map] { return map.Get() && map->isScrollEnable; };
    co_await WaitWhile{scrolling};
    co_await WaitEndOfFrame{};
    // The level document, from the same places the level window loads it from.
    LevelQuery q;
    q.mode = map.Get() ? map->mode : GameModes::ClassicMode;
    q.folder = map.Get() ? map->LevelFolderName : std::string("Levels");
    q.levelNo = q.currentLevel = levelNo;
    LevelSources src;
    src.persistentFolder = persistent;
    src.bundles = &ShippedLevelBundles();
    src.settings = engine() ? engine()->settingsStore() : nullptr;
    if (UserProfile* profile = UserProfile::Instance()) {
      src.classicSlotFolder = [profile, levelNo] { return profile->GetModeFolderName(levelNo, false, true); };
    }
    src.shippedText = [](std::string_view path) -> std::optional<std::string> {
      auto t = Resources::LoadText(path);
      if (!t) return std::nullopt;
      return std::move(t->text);
    };
    auto found = FindLevel(q, src);
    if (found && found->fromBundle) co_await WaitNextFrame{};
    pugi::xml_document doc;
    auto level = std::make_unique<GameplayLevelData>();
    Status read = found ? ReadLevelText(found->text, doc, *level) : Status::Fail(found.error());
    if (!read.ok()) {
      // A level that cannot be found or read only loses its own picture; the job still finishes
      // and the queue moves on.
      LogWarning(kTag, "no picture of level " + std::to_string(levelNo) + ": " + read.error());
    } else if (button.Get() && button->Find("img_frame/LevelGrid") && engine()) {
      const bool hard = found->isHardLevel;
      ThumbnailRig* rig = ThumbnailRig::Get(*engine());
      Handle<ThumbnailRig> rigHandle(rig);
      // Leftovers from an earlier picture are removed first, or they could appear in this one.
      rig->DeleteBoardCameraContent();
      rig->SwitchOn();
      co_await WaitSeconds{0.2};
      Handle<GameObject> grid(button.Get() ? button->Find("img_frame/LevelGrid") : nullptr);
      if (grid.Get()) {
        const ThumbnailFit fit = FitBoard(level->row, level->column);
        // Kept inactive while the cells are added, so the half-built board does not show on the
        // button.
        grid->SetActive(false);
        RectTransform* rt = RectTransform::Ensure(grid.Get());
        rt->SetSizeDelta({fit.width, fit.height});
        rt->SetAnchoredPosition({0, 0});
        rt->SetLocalScale({fit.scale, fit.scale, 1});
        co_await LoadGridFromXML(grid.Get(), level.get());
        co_await WaitSeconds{0.2};
      }
      GameObject* area = rigHandle.Get() ? rigHandle->drawingArea.Get() : nullptr;
      if (grid.Get() && area && engine()) {
        GameObject* copy = engine()->Instantiate(*grid, area);
        copy->SetActive(true);
        copy->SetLayerRecursively(kRigLayer);
        // The copy needs a rendered frame before its pixels can be read back.
        co_await WaitEndOfFrame{};
        // With the grid gone, a later job for this button can only show a cached picture.
        if (grid.Get()) engine()->Destroy(grid.Get());
        if (rigHandle.Get() && button.Get()) {
          PixelImage picture = rigHandle->toTexture2D();
          Whiten(picture);
          // Written before ShowPicture, which takes the pixels by move.
          WriteCachedPicture(persistent, folder, std::to_string(levelNo) + (hard ? "_h" : ""), picture);
          ShowPicture(button.Get(), std::move(picture), hard, levelNo);
          ++drawn;
        }
        co_await WaitEndOfFrame{};
      }
      // Runs even when the button or grid was lost on the way, so the rig is not left on.
      if (rigHandle.Get()) {
        rigHandle->SwitchOff();
        rigHandle->DeleteBoardCameraContent();
      }
      co_await WaitSeconds{0.5};
    }
  }
  // Cleared before StartNext, which returns at once while the flag is set.
  isLoadHexaPuzzleCalled = false;
  StartNext();
}

void LevelThumbnails::OnDisable() {
  // Leaving the map during a job: its routine stops here, so the rig is switched off and cleared now.
  if (isLoadHexaPuzzleCalled) {
    if (ThumbnailRig* rig = ThumbnailRig::Current()) {
      rig->SwitchOff();
      rig->DeleteBoardCameraContent();
    }
  }
  // The stopped routine never reaches its own reset, and a flag left set would block later jobs.
  isLoadHexaPuzzleCalled = false;
}

void LevelThumbnails::ReleaseTextures() {
  if (UiSystem* ui = UiSystem::Of(engine())) {
    for (TextureId t : textures_) ui->textures().Remove(t);
  }
  textures_.clear();
  // Dropped along with the textures, so CellSprites builds a new set if it is called again.
  cellSprites_.clear();
}

void LevelThumbnails::OnDestroy() { ReleaseTextures(); }

}  // namespace pel
