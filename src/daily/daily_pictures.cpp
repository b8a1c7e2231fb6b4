// The daily challenge's pictures: a chain of one job per difficulty, in order, each drawing the puzzle
// completed in this window (the one before the difficulty's current number) on the shared off-screen
// rig, or reading it from the cache file "DailyChallengeLevelsIcon/<d>.png". A difficulty not completed
// gets no picture. The jobs never touch the input gate.
#include <string>

#include <pugixml.hpp>

#include "daily/daily_challenge.h"
#include "daily/daily_rules.h"
#include "state/levels/level_finder.h"
#include "kit/art/thumbnail_rig.h"
#include "kit/art/thumbnail_rules.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "play/level_file_reader.h"

namespace pel {
namespace {

constexpr const char* kTag = "DailyChallenge";
// Both folder names go into paths exactly as spelled, so a corrected spelling would look in
// another folder.
constexpr const char* kIconFolder = "DailyChallengeLevelsIcon";
constexpr const char* kLevelFolder = "DailyChallangeLevels";
constexpr int kRigLayer = 8;

}  // namespace

// Built when the first picture has to be drawn, then kept; an empty set is tried again at the next
// call. textures_ is passed in as well, the same list ShowPicture adds to, so one ReleaseTextures
// covers cells and pictures.
const std::vector<SpritePtr>& DailyChallenge::CellSprites() {
  if (!cellSprites_.empty()) return cellSprites_;
  if (UiSystem* ui = UiSystem::Of(engine())) cellSprites_ = MakeThumbnailCellSprites(*ui, textures_);
  return cellSprites_;
}

// The cell sprites refer to textures by id, so they are dropped together with the ids; the next
// CellSprites call then builds a new set instead of handing out removed textures.
void DailyChallenge::ReleaseTextures() {
  if (UiSystem* ui = UiSystem::Of(engine())) {
    for (TextureId t : textures_) ui->textures().Remove(t);
  }
  textures_.clear();
  cellSprites_.clear();
}

// The rig is shared, so it is left alone unless this window switched it on. Clearing rigInUse_
// makes a repeated call do nothing.
void DailyChallenge::SwitchRigOff() {
  if (!rigInUse_ || engine() == nullptr) return;
  ThumbnailRig* rig = ThumbnailRig::Get(*engine());
  rig->SwitchOff();
  rig->DeleteBoardCameraContent();
  rigInUse_ = false;
}

bool DailyChallenge::ShowPicture(int d, PixelImage picture, bool stillMarked) {
  UiSystem* ui = UiSystem::Of(engine());
  GameObject* frame = img_frame[static_cast<std::size_t>(d - 1)].Get();
  Image* img = frame ? frame->GetComponent<Image>() : nullptr;
  if (ui == nullptr || img == nullptr) return false;
  // The size is read before the picture is moved into the texture store.
  const Vec2 size{static_cast<float>(picture.width), static_cast<float>(picture.height)};
  const TextureId t = ui->textures().Add(std::move(picture), TextureFilter::Bilinear);
  textures_.push_back(t);
  img->sprite = std::make_shared<Sprite>(Sprite{"dailyThumb" + std::to_string(d), t, {0, 0, 1, 1}, size});
  if (!GroupColor.empty()) {
    // With four colours last is 3: difficulty 2 takes index 1 while still marked and index 3 once
    // the mark is gone. A shorter list is capped at its last colour.
    const std::size_t last = GroupColor.size() - 1;
    const std::size_t tint = stillMarked ? std::min(static_cast<std::size_t>(d - 1), last) : last;
    img->color = GroupColor[tint];
  }
  return true;
}

// Runs one link of the chain. Whatever happens to the picture, control reaches the step at the end
// that starts the next difficulty or clears chainRunning. The range test comes first because d - 1
// indexes img_frame.
Routine DailyChallenge::LoadHexaPuzzle(int levelNo) {
  const int d = levelNo;
  SettingsStore* s = Store();
  if (d >= 1 && d <= TotalLevels && s && DailyPlayed(*s, d) && img_frame[static_cast<std::size_t>(d - 1)].Get()) {
    const std::string persistent = ThumbnailPersistentFolder();
    const std::string name = std::to_string(d);
    if (std::optional<PixelImage> cached = ReadCachedPicture(CacheFilePath(persistent, kIconFolder, name))) {
      // Nothing has waited since DailyPlayed was tested above, so the mark still holds.
      ShowPicture(d, std::move(*cached), true);
      ++picturesFromCache;
    } else {
      co_await WaitEndOfFrame{};
      // Completing a puzzle has already moved the difficulty's number past it.
      const int k = s->GetInt(DailyLevelKey(d), 1) - 1;
      LevelQuery q;
      q.mode = GameModes::DailyChallangeMode;
      q.folder = kLevelFolder;
      // For difficulty 2 with stored number 8, k is 7 and the name is "2/7". A stored number of 1
      // gives k = 0, which fails below without a search.
      q.dailyName = std::to_string(d) + "/" + std::to_string(k);
      LevelSources src;
      src.persistentFolder = persistent;
      src.bundles = &ShippedLevelBundles();
      src.settings = s;
      src.shippedText = [](std::string_view path) -> std::optional<std::string> {
        auto t = Resources::LoadText(path);
        if (!t) return std::nullopt;
        return std::move(t->text);
      };
      auto found = k >= 1 ? FindLevel(q, src) : Result<FoundLevel>::Fail("no completed puzzle before number " + std::to_string(k + 1));
      // A puzzle taken from a bundle is parsed one frame later than it was found.
      if (found && found->fromBundle) co_await WaitNextFrame{};
      pugi::xml_document doc;
      GameplayLevelData level;
      Status read = found ? ReadLevelText(found->text, doc, level) : Status::Fail(found.error());
      // Held as a handle because the window can be destroyed during the waits below; grid, rig and
      // engine are tested again after them.
      Handle<GameObject> grid(img_frame[static_cast<std::size_t>(d - 1)].Get()
                                  ? img_frame[static_cast<std::size_t>(d - 1)]->Find("LevelGrid")
                                  : nullptr);
      if (!read.ok()) {
        // An unreadable or missing puzzle gives no picture; the chain goes on.
        LogWarning(kTag, "no picture of the daily puzzle " + q.dailyName + ": " + read.error());
      } else if (grid.Get() && engine()) {
        ThumbnailRig* rig = ThumbnailRig::Get(*engine());
        Handle<ThumbnailRig> rigHandle(rig);
        // Content left on the shared rig is removed first, or it would appear in this picture.
        rig->DeleteBoardCameraContent();
        rig->SwitchOn();
        rigInUse_ = true;
        const ThumbnailFit fit = FitBoard(level.row, level.column);
        // The cells are added while the grid is off, so the half-built board does not show in the
        // card. The copy made from it is switched on explicitly.
        grid->SetActive(false);
        RectTransform* rt = RectTransform::Ensure(grid.Get());
        rt->SetSizeDelta({fit.width, fit.height});
        rt->SetAnchoredPosition({0, 0});
        rt->SetLocalScale({fit.scale, fit.scale, 1});
        const std::vector<SpritePtr>& sprites = CellSprites();
        for (const auto& piece : level.listOfPieces) AddThumbnailCell(grid.Get(), *piece, sprites);
        co_await WaitSeconds{0.2};
        GameObject* area = rigHandle.Get() ? rigHandle->drawingArea.Get() : nullptr;
        if (grid.Get() && area && engine()) {
          Handle<GameObject> copy(engine()->Instantiate(*grid, area));
          copy->SetActive(true);
          copy->SetLayerRecursively(kRigLayer);
          co_await WaitEndOfFrame{};
          // The picture is taken from the copy under the rig's drawing area, so the grid in the
          // card can go.
          if (grid.Get()) engine()->Destroy(grid.Get());
          if (rigHandle.Get()) {
            PixelImage picture = rigHandle->toTexture2D();
            Whiten(picture);
            // Cached before it is shown, because ShowPicture takes the pixels over by move.
            WriteCachedPicture(persistent, kIconFolder, name, picture);
            // The mark is read again: the window may have changed during the waits, and the
            // picture then gets the last colour.
            ShowPicture(d, std::move(picture), DailyPlayed(*s, d));
            ++picturesDrawn;
          }
          co_await WaitEndOfFrame{};
          if (copy.Get() && engine()) engine()->Destroy(copy.Get());
        }
        SwitchRigOff();
      }
    }
  }
  // The step counts currntLevel, not levelNo: 1, 2, 3, then 4 ends the chain.
  ++currntLevel;
  if (currntLevel <= TotalLevels) {
    StartRoutine("LoadHexaPuzzle", LoadHexaPuzzle(currntLevel));
  } else {
    chainRunning = false;
  }
}

}  // namespace pel
