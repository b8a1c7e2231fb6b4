// Level pictures' shared part: the off-screen rig, the cell sprites and cells, the cache file (thumbnail_rig.h).
#include "kit/art/thumbnail_rig.h"

#include <filesystem>
#include <optional>
#include <string>

#include "kit/art/cell_art.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "play/piece.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Keeps one off-screen camera and canvas for drawing level pictures, and supplies the cells and
// cache files those pictures need. ThumbnailRig::Get finds or builds the rig; SwitchOn gives its
// camera an empty target, and toTexture2D reads that target back. The read has to come before
// DeleteBoardCameraContent, which drops the target and the drawn cells, while SwitchOff alone
// leaves both in place. The rig is shared through one static handle.
constexpr const char* kTag = "LevelThumbnails";

// A handle rather than a pointer, so that a destroyed rig reads as null and Get builds another.
Handle<ThumbnailRig>& TheRig() {
  static Handle<ThumbnailRig> rig;
  return rig;
}

}  // namespace

std::string ThumbnailPersistentFolder() {
  UserProfile* profile = UserProfile::Instance();
  if (profile && !profile->persistantPath.empty()) return profile->persistantPath;
  return Files::PersistentDataPath();
}

// Sprite i shows cell shape i, which lets AddThumbnailCell index the result with CellShapeFor. Ids
// are appended, so whatever `textures` already holds is kept.
std::vector<SpritePtr> MakeThumbnailCellSprites(UiSystem& ui, std::vector<TextureId>& textures) {
  std::vector<SpritePtr> sprites;
  for (int i = 0; i < kCellShapeCount; ++i) {
    const TextureId t = ui.textures().Add(RasterizeCellShape(i, 100), TextureFilter::Bilinear);
    textures.push_back(t);
    sprites.push_back(std::make_shared<Sprite>(Sprite{"thumbCell" + std::to_string(i), t, {0, 0, 1, 1}, {100, 100}}));
  }
  return sprites;
}

GameObject* AddThumbnailCell(GameObject* grid, const Piece& p, const std::vector<SpritePtr>& sprites) {
  GameObject* cell = grid->CreateChild(std::to_string(p.pieceId));
  RectTransform* rt = RectTransform::Ensure(cell);
  rt->SetSizeDelta({100, 100});
  rt->SetAnchoredPosition({p.originalPosition.x, p.originalPosition.y});
  Image* img = cell->AddComponent<Image>();
  img->raycastTarget = false;
  // An empty text still yields a cell, only inactive. Otherwise sprite number 1 with text "2"
  // gives shape 1 * 4 + 2 = 6; with no shape, or an index past the sprites, the image keeps its
  // default.
  if (p.VisibleNo.empty()) {
    cell->SetActive(false);
  } else if (auto shape = CellShapeFor(p.spriteNo, p.VisibleNo); shape && *shape < static_cast<int>(sprites.size())) {
    img->sprite = sprites[static_cast<std::size_t>(*shape)];
  }
  return cell;
}

std::optional<PixelImage> ReadCachedPicture(const std::string& path) {
  if (!Files::FileExists(path)) return std::nullopt;
  std::optional<std::string> bytes = Files::ReadBytes(path);
  // A file that exists but cannot be read becomes a failed result too, so it takes the same path
  // as a damaged one: logged, deleted, none returned.
  Result<PixelImage> picture = bytes ? DecodeCacheFile({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()})
                                     : Result<PixelImage>::Fail("unreadable");
  if (!picture) {
    // A picture that does not decode is drawn again.
    LogWarning(kTag, "the cached picture " + path + " does not decode (" + picture.error() + "); it is deleted");
    // The error_code overload does not throw; a failed delete is ignored and the caller still gets
    // none.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return std::nullopt;
  }
  return std::move(*picture);
}

void WriteCachedPicture(const std::string& persistent, const std::string& folder, const std::string& name,
                        const PixelImage& picture) {
  const std::string path = CacheFilePath(persistent, folder, name);
  const std::vector<std::uint8_t> bytes = EncodeCacheFile(picture);
  // A failure to make the folder is not examined here, because the write below then fails and is
  // logged. The caller is not told in either case.
  std::error_code ec;
  std::filesystem::create_directories(persistent + "/" + folder, ec);
  Status written = Files::WriteAtomic(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, false);
  if (!written.ok()) LogWarning(kTag, "the picture " + path + " is not kept: " + written.error());
}

// ---------------------------------------------------------------- the rig

ThumbnailRig* ThumbnailRig::Get(Engine& engine) {
  // A rig of another engine is not reused: a new one is built and takes over the shared handle.
  if (ThumbnailRig* rig = TheRig().Get()) {
    if (rig->engine() == &engine) return rig;
  }
  GameObject* cameraObject = engine.CreateObject("RTCamera");
  auto* camera = cameraObject->AddComponent<OffscreenCamera>();
  // A bit mask, not a layer number: layer 8 becomes 1 << 8 = 256, so the camera draws that layer
  // alone.
  camera->cullingMask = 1u << kThumbnailRigLayer;
  camera->orthographicSize = 1.0f;
  // Alpha 0 leaves pixels no cell covers transparent, and Whiten relies on that to tell cells from
  // background.
  camera->backgroundColor = Rgba8{0, 0, 0, 0};
  GameObject* canvasObject = engine.CreateObject("RTCanvas");
  RectTransform::Ensure(canvasObject);
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->targetCamera = camera;
  GameObject* area = canvasObject->CreateChild("DrawingArea");
  RectTransform* rt = RectTransform::Ensure(area);
  // Anchors at opposite corners with no size difference stretch the area over the whole canvas.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  // The rig must sit on the canvas object, because the switches look for the Canvas there.
  // RTCamera has to be set before SwitchOff, or the camera would stay enabled.
  auto* rig = canvasObject->AddComponent<ThumbnailRig>();
  rig->RTCamera = camera;
  rig->drawingArea = area;
  rig->SwitchOff();
  TheRig() = Handle<ThumbnailRig>(rig);
  return rig;
}

bool ThumbnailRig::isOn() const {
  const OffscreenCamera* cam = RTCamera.Get();
  return cam != nullptr && cam->enabled();
}

void ThumbnailRig::SwitchOn() {
  if (auto* canvas = gameObject()->GetComponent<Canvas>()) canvas->SetEnabled(true);
  if (OffscreenCamera* cam = RTCamera.Get()) {
    // The target is set before the camera is enabled, so it has somewhere to draw, and nothing of
    // an earlier job shows in it.
    cam->targetTexture = std::make_shared<RenderTexture>(kThumbnailWidth, kThumbnailHeight);
    cam->SetEnabled(true);
  }
}

void ThumbnailRig::SwitchOff() {
  if (auto* canvas = gameObject()->GetComponent<Canvas>()) canvas->SetEnabled(false);
  if (OffscreenCamera* cam = RTCamera.Get()) cam->SetEnabled(false);
}

void ThumbnailRig::DeleteBoardCameraContent() {
  if (OffscreenCamera* cam = RTCamera.Get()) {
    cam->targetTexture.reset();
    cam->backgroundColor = Rgba8{0, 0, 0, 0};
  }
  GameObject* area = drawingArea.Get();
  if (area == nullptr || engine() == nullptr) return;
  // The children are collected first, so that Destroy cannot disturb the list being walked. Those
  // already dead are skipped.
  std::vector<GameObject*> kids;
  for (const auto& c : area->children())
    if (c->alive()) kids.push_back(c.get());
  for (GameObject* c : kids) engine()->Destroy(c);
}

PixelImage ThumbnailRig::toTexture2D() const {
  const OffscreenCamera* cam = RTCamera.Get();
  if (cam == nullptr || !cam->targetTexture) {
    // Callers get a full-size picture even without a target: 244 * 200 * 4 = 195200 zero bytes.
    PixelImage blank;
    blank.width = kThumbnailWidth;
    blank.height = kThumbnailHeight;
    blank.pixels.assign(static_cast<std::size_t>(kThumbnailWidth * kThumbnailHeight * 4), 0);
    return blank;
  }
  return cam->targetTexture->ReadPixels();
}

void ThumbnailRig::RemapReferences(const CloneMap& map) {
  map.Remap(RTCamera);
  map.Remap(drawingArea);
}

ThumbnailRig* ThumbnailRig::Current() { return TheRig().Get(); }

}  // namespace pel
