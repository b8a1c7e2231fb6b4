// The UI system: the engine stage system that routes pointer input to widgets (stage 2), advances
// tweens (4), lays out canvases, layout groups and fitters and reports rect size changes (9) and emits
// the draw list (10). It owns the camera, the safe area, the texture store, the glyph atlas and the
// pointer state. One per engine, destroyed before it; components reach it with UiSystem::Of(engine).
// Not responsible for the input gate or the window stack (the shell), nor for presenting (render, sdl).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_system.h"
#include "platform/render/draw_list.h"
#include "platform/render/glyph_atlas.h"
#include "platform/render/texture_store.h"
#include "platform/ui/camera.h"
#include "platform/ui/clipper.h"
#include "platform/ui/graphic.h"
#include "platform/ui/offscreen_camera.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/tween/tween.h"

namespace pel {

class Canvas;
class RectTransform;

// Portrait exactly when the screen is at least as high as it is wide.
inline bool IsPortrait(int width, int height) { return height >= width; }

class UiSystem final : public EngineSystem {
 public:
  // Registers itself with `engine` (and removes itself in the destructor).
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem* Of(const Engine* engine);
  static UiSystem* Current() { return Of(Engine::Current()); }

  Engine& engine() const { return engine_; }
  TextureStore& textures() { return textures_; }
  GlyphAtlas& atlas() { return atlas_; }
  TweenManager& tweens() { return tweens_; }
  Camera& camera() { return camera_; }

  // The font texts use when theirs is unset. LoadDefaultFont reads assets/fonts/DejaVuSans.ttf below
  // `assetsDir`.
  Status LoadDefaultFont(const std::string& assetsDir);
  void SetDefaultFont(FontId font) { defaultFont_ = font; }
  FontId defaultFont() const { return defaultFont_; }

  // Screen size (pixels) comes from the engine; the safe area is a rectangle in pixels, origin bottom-left
  // (the whole screen until the front end says otherwise).
  int screenWidth() const { return engine_.screenWidth(); }
  int screenHeight() const { return engine_.screenHeight(); }
  RectF safeArea() const;
  void SetSafeArea(std::optional<RectF> area) { safeArea_ = area; }
  bool portrait() const { return IsPortrait(screenWidth(), screenHeight()); }

  // --- Pointer input
  // Pixels the pointer must move from its press before a drag begins.
  float dragThreshold = 10.0f;
  // Off: while a pointer is held, other pointers that go down raise nothing (until they go up and down
  // again after it is released).
  bool multiTouchEnabled = true;
  // The object under a screen point (origin bottom-left): the topmost hit graphic's object, or null.
  GameObject* HitTest(Vec2 screenPoint);
  // Every hit graphic's object under the point, topmost first.
  std::vector<GameObject*> HitTestAll(Vec2 screenPoint);
  // The current selection: the last pressed button (during its click, the clicked button).
  GameObject* currentSelection() const { return selection_.Get(); }
  void SetCurrentSelection(GameObject* object) { selection_ = Handle<GameObject>(object); }
  // Pointers currently down.
  std::size_t pressedPointerCount() const { return pointers_.size(); }

  // --- Polled input (this frame's state, at any time scale)
  struct Touch {
    int pointerId = 0;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 pressPosition;
  };
  // The fingers held now that the routing tracks (with multi-touch off, the first one only), by id.
  std::vector<Touch> touches() const;
  // The mouse's last known position (screen pixels, origin bottom-left).
  Vec2 mousePosition() const { return mousePosition_; }
  // The wheel's movement this frame (the sum of this frame's wheel events; +y away from the user).
  Vec2 scrollDelta() const { return scrollDelta_; }
  // Raised when a pointer first moves the drag threshold away from its press, and at its release
  // after that (whatever lies under it).
  Event<const SwipeData&> swipeStarted;
  Event<const SwipeData&> swipeEnded;

  // --- Text focus: the component (a TextInputHandler) that receives typed text and editing keys.
  // While one holds the focus the engine asks the front end for text input. The focus is dropped when
  // its component dies or is no longer active and enabled.
  void SetTextFocus(Component* handler);
  // Drops the focus if `handler` holds it.
  void ClearTextFocus(const Component* handler);
  Component* textFocus() const;

  // --- Geometry
  // Local (own rect space) -> screen pixels (origin bottom-left), through the transform chain and camera.
  Affine2D LocalToScreen(const GameObject& object) const;
  // Axis-aligned bounds of the object's rect on screen (pixels, origin bottom-left); a plain object
  // without a rect gives a zero-size rect at its position.
  RectF ScreenRect(const GameObject& object) const;
  bool RectContainsScreenPoint(const GameObject& object, Vec2 screenPoint) const;

  // --- Drawing
  // The list emitted by the last draw stage (screen pixels, y down).
  const DrawList& drawList() const { return drawList_; }
  Rgba8 clearColor{0, 0, 0, 255};
  void RegisterShader(const std::string& shader, ShaderEmitter emitter) {
    shaders_[shader] = std::move(emitter);
    ++shaderVersion_;
  }
  const ShaderEmitter* FindShader(const std::string& shader) const;
  // Moves with every registration (images keep their lookup until it does).
  std::uint64_t shaderVersion() const { return shaderVersion_; }
  // Off-screen cameras announce themselves when enabled; the draw stage draws every live, active and
  // enabled one with a target, in the order they were first enabled.
  void AddOffscreenCamera(OffscreenCamera* camera);

  // --- Stages (the engine calls these).
  void RouteInput(Engine& engine, std::span<const InputEvent> events) override;
  void RunTweens(Engine& engine) override;
  void RunLayout(Engine& engine) override;
  void RunDraw(Engine& engine) override;

  // Sizes and places a root canvas from the camera, the screen and its scaler now. The layout pass does it
  // every frame; a root canvas also does it when it is enabled, and every root canvas when the screen
  // changes size, so code running before the next layout pass reads the right size.
  void PlaceRootCanvas(Canvas& canvas) { UpdateRootCanvas(canvas); }

  // The layout pass and the draw pass on demand (tests, benchmarks, screenshots between frames).
  void LayoutNow();
  void DrawNow();

  // On (the default), the passes keep work between frames: the layout pass skips subtrees where nothing
  // was marked changed (GameObject change marks) and that hold no canvas or layout driver, the screen's
  // draw pass copies the items of such subtrees (holding no canvas or clipper, their groups' transparency
  // the same) from its last collection, hit tests read that collection, and each image keeps its
  // triangles until what they are built from changes. Off, every pass starts from scratch; the results
  // are the same (tests compare the two).
  void SetKeepWork(bool on) { keepWork_ = on; }
  bool keepWork() const { return keepWork_; }

  // On (the default), the draw stage builds the screen's draw list every frame. A host that presents
  // nothing (a headless run that only plays) turns it off: the stage then draws the off-screen cameras
  // alone (their pictures are game data, e.g. level pictures saved to files), the screen's list keeps its
  // last contents, and DrawNow() still builds it when asked.
  void SetDrawScreen(bool on) { drawScreen_ = on; }
  bool drawScreen() const { return drawScreen_; }

 private:
  struct PointerState {
    PointerEventData data;
    bool pressed = false;
  };
  void RouteScroll(const InputEvent& e);
  void RouteText(const InputEvent& e);
  void DropStaleTextFocus();
  struct DrawItem {
    Graphic* graphic;
    Affine2D toScreen;  // own rect space -> screen pixels, y up
    Rect2 rect;
    float alpha;
    bool hittable;
    ScreenClip clip;  // the viewport and the clippers above (and on) the graphic's object
  };
  struct Batch {
    int layer = 0, order = 0, sequence = 0;
    std::vector<DrawItem> items;
  };
  // Batches in use first; the rest are kept with their storage for the next collection.
  struct BatchList {
    std::vector<Batch> pool;
    std::size_t count = 0;
    // After a screen collection keeping runs: the place of each batch (by sequence) after the sort.
    std::vector<std::uint32_t> slotOf;
    void Clear() {
      for (std::size_t i = 0; i < count; ++i) pool[i].items.clear();
      count = 0;
    }
    Batch& Add() {
      if (count == pool.size()) pool.emplace_back();
      return pool[count++];
    }
    std::size_t size() const { return count; }
    Batch& operator[](std::size_t i) { return pool[i]; }
    Batch* begin() { return pool.data(); }
    Batch* end() { return pool.data() + count; }
  };
  void Collect(BatchList& out, bool forHits);
  // The screen's collection into batches_: the last one's batches are kept aside (prevBatches_), and
  // subtrees whose kept runs still hold copy their items from them instead of being walked.
  void CollectScreen();
  // Calls `visit` on every hittable item under the point, topmost first, until it returns false.
  void CollectHits(Vec2 screenPoint, const std::function<bool(const DrawItem&)>& visit);
  // What a subtree can draw on the screen (pixels, y up): `known` is false where it cannot be told
  // (a part skipped for transparency, a switched-off canvas, a graphic drawing beyond its rect).
  struct SubtreeArea {
    bool known = true;
    bool any = false;
    bool plain = true;  // nothing in it holds a canvas or an enabled clipper
    RectF area;
    void Add(const RectF& r);
    void Add(const SubtreeArea& o);
  };
  SubtreeArea CollectNode(GameObject& obj, const Affine2D& parentToScreen, Vec2 parentSize, float alpha, int batch,
                          bool hittable, ScreenClip clip, BatchList& out, bool forHits);
  ScreenClip ViewportClip() const;
  Camera ViewOf(const OffscreenCamera& camera) const;
  Affine2D WorldToScreenAffine(Camera cam) const;
  void DrawOffscreen(OffscreenCamera& camera);
  void DrawOffscreenCameras();
  void EmitBatches(const BatchList& batches, DrawList& list, int targetHeight);
  // Lays out the subtree (all of it when `whole`); true when it holds a canvas or a layout driver.
  bool LayoutNode(GameObject& obj, bool parentHasRect, Vec2 parentSize, Vec2 parentPivot, bool whole,
                  std::vector<Handle<RectTransform>>& changed);
  void UpdateRootCanvas(Canvas& canvas);
  Affine2D WorldToScreenAffine() const;

  void PointerDown(int id, Vec2 pos, bool touch);
  void PointerMove(int id, Vec2 pos);
  void PointerUp(int id, Vec2 pos);

  Engine& engine_;
  TextureStore textures_;
  GlyphAtlas atlas_;
  TweenManager tweens_;
  Camera camera_;
  FontId defaultFont_ = -1;
  std::optional<RectF> safeArea_;
  std::map<int, PointerState> pointers_;
  Handle<GameObject> selection_;
  Handle<Component> textFocus_;
  Vec2 mousePosition_;
  Vec2 scrollDelta_;
  DrawList drawList_;
  std::map<std::string, ShaderEmitter, std::less<>> shaders_;
  std::uint64_t shaderVersion_ = 1;
  bool keepWork_ = true;
  bool drawScreen_ = true;
  BatchList batches_;     // the screen's, reused between frames
  BatchList prevBatches_;  // the screen's collection before the last (kept runs point into it)
  BatchList offscreenBatches_;
  BatchList hitBatches_;  // reused between hit tests that collect on their own
  std::uint64_t serial_ = 0;  // screen collections so far
  bool keepRuns_ = false;     // this collection keeps and uses subtree runs (the screen's)
  bool hitBatchesBusy_ = false;
  bool keepAreas_ = false;                     // this collection keeps and uses subtree areas (the screen's)
  std::vector<Handle<Component>> areaTexts_;  // the texts of the subtrees walked so far in this collection
  // The enabled groups met so far in this collection keeping runs, with their transparency.
  std::vector<std::pair<const Component*, float>> runGroups_;
  SubscriptionId resizeSubscription_{};
  const OffscreenCamera* collectView_ = nullptr;  // the off-screen camera being collected for, or null
  std::vector<Handle<OffscreenCamera>> offscreenCameras_;
  std::vector<std::pair<std::weak_ptr<RenderTexture>, TextureId>> renderTextures_;  // ids given out
};

}  // namespace pel
