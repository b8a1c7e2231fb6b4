// The UI system's passes: pointer routing (down, up, click, begin-drag, drag, end-drag) through real hit
// testing, the layout pass (root canvases from the camera and scaler, fitters, grids, size hooks), and
// the draw pass (canvases by sorting layer and order, pre-order inside), plus the geometry queries.
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "platform/base/log.h"
#include "platform/ui/canvas.h"
#include "platform/render/rasterizer.h"
#include "platform/ui/clipper.h"
#include "platform/ui/layout/layout_driver.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_math.h"

namespace pel {

namespace {

std::map<const Engine*, UiSystem*>& Registry() {
  static std::map<const Engine*, UiSystem*> r;
  return r;
}

// The first object from `obj` upward that has an active, enabled component implementing T.
template <class T>
GameObject* FindHandlerObject(GameObject* obj) {
  for (GameObject* o = obj; o; o = o->parent())
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
      Component* c = o->GetComponentAt(i);
      if (c && c->isActiveAndEnabled() && dynamic_cast<T*>(c)) return o;
    }
  return nullptr;
}

// Calls `fn` on every active, enabled component of `obj` implementing T (a snapshot of handles).
template <class T, class F>
void SendTo(GameObject* obj, F&& fn) {
  if (!obj) return;
  std::vector<Handle<Component>> targets;
  for (std::size_t i = 0; i < obj->componentCount(); ++i) {
    Component* c = obj->GetComponentAt(i);
    if (c && c->isActiveAndEnabled() && dynamic_cast<T*>(c)) targets.emplace_back(c);
  }
  for (const auto& h : targets)
    if (Component* c = h.Get())
      if (c->isActiveAndEnabled()) fn(*dynamic_cast<T*>(c));
}

// What a component is to the passes, worked out once per component type (the passes run every frame
// over every object, so a type test per component and pass would cost more than the passes).
enum Kind : unsigned {
  kOther = 0,
  kCanvas = 1,
  kGroup = 2,
  kTester = 4,
  kGraphic = 8,
  kLayout = 16,
  kClipper = 32,
  kText = 64,
};

// The layout pass's bit on objects whose subtree holds a canvas or a layout driver.
constexpr std::uint8_t kHoldsLayout = 1;

unsigned KindOf(const Component* c) {
  // A direct-mapped table by type in front of the full list: the layout and collect passes ask this for
  // every component of every object each frame.
  struct Slot {
    const std::type_info* type = nullptr;
    unsigned kind = 0;
  };
  static Slot recent[64];
  static std::vector<std::pair<const std::type_info*, unsigned>> cache;
  const std::type_info* t = &typeid(*c);
  Slot& slot = recent[(reinterpret_cast<std::uintptr_t>(t) >> 4) & 63];
  if (slot.type == t) return slot.kind;
  for (const auto& [type, kind] : cache)
    if (type == t) {
      slot = {t, kind};
      return kind;
    }
  unsigned k = kOther;
  if (dynamic_cast<const Canvas*>(c)) k |= kCanvas;
  if (dynamic_cast<const CanvasGroup*>(c)) k |= kGroup;
  if (dynamic_cast<const HitTester*>(c)) k |= kTester;
  if (dynamic_cast<const Graphic*>(c)) k |= kGraphic;
  if (dynamic_cast<const LayoutDriver*>(c)) k |= kLayout;
  if (dynamic_cast<const Clipper*>(c)) k |= kClipper;
  if (dynamic_cast<const Text*>(c)) k |= kText;
  cache.emplace_back(t, k);
  slot = {t, k};
  return k;
}

// The corners of the on-screen bounds of `rect` (own space, mapped by `toScreen`): x0, y0, x1, y1.
std::array<float, 4> ScreenExtent(const Affine2D& toScreen, const Rect2& rect) {
  const Vec2 c[4] = {Apply(toScreen, {rect.xMin(), rect.yMin()}), Apply(toScreen, {rect.xMax(), rect.yMin()}),
                     Apply(toScreen, {rect.xMax(), rect.yMax()}), Apply(toScreen, {rect.xMin(), rect.yMax()})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1, y1};
}

// Whether the on-screen bounds of `rect` (own space, mapped by `toScreen`) overlap `area`.
bool Overlaps(const RectF& area, const Affine2D& toScreen, const Rect2& rect) {
  const auto [x0, y0, x1, y1] = ScreenExtent(toScreen, rect);
  return x1 > area.x && x0 < area.x + area.w && y1 > area.y && y0 < area.y + area.h;
}

// The on-screen bounds of `rect` (own space, mapped by `toScreen`).
RectF BoundsOnScreen(const Affine2D& toScreen, const Rect2& rect) {
  const auto [x0, y0, x1, y1] = ScreenExtent(toScreen, rect);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine), atlas_(textures_), tweens_(engine) {
  Registry()[&engine] = this;
  engine.AddSystem(this);
  resizeSubscription_ = engine.screenResized.Subscribe([this](int, int) {
    std::vector<Handle<Canvas>> roots;
    engine_.ForEachRoot([&](const GameObject& root) {
      root.WalkPreOrder(false, [&](const GameObject& o) {
        if (Canvas* c = o.GetComponent<Canvas>(); c && c->enabled() && c->isRootCanvas()) roots.emplace_back(c);
        return true;
      });
      return true;
    });
    for (const auto& c : roots)
      if (Canvas* canvas = c.Get()) UpdateRootCanvas(*canvas);
  });
}

UiSystem::~UiSystem() {
  engine_.screenResized.Unsubscribe(resizeSubscription_);
  engine_.RemoveSystem(this);
  engine_.SetTextInputRequested(false);
  auto it = Registry().find(&engine_);
  if (it != Registry().end() && it->second == this) Registry().erase(it);
}

UiSystem* UiSystem::Of(const Engine* engine) {
  if (!engine) return nullptr;
  auto it = Registry().find(engine);
  return it == Registry().end() ? nullptr : it->second;
}

Status UiSystem::LoadDefaultFont(const std::string& assetsDir) {
  Result<FontId> font = atlas_.LoadFont(assetsDir + "/fonts/DejaVuSans.ttf");
  if (!font.ok()) return Status::Fail(font.error());
  defaultFont_ = *font;
  return Status::Ok();
}

RectF UiSystem::safeArea() const {
  if (safeArea_) return *safeArea_;
  return {0, 0, static_cast<float>(screenWidth()), static_cast<float>(screenHeight())};
}

const ShaderEmitter* UiSystem::FindShader(const std::string& shader) const {
  auto it = shaders_.find(shader);
  return it == shaders_.end() ? nullptr : &it->second;
}

// --- Geometry

Affine2D UiSystem::WorldToScreenAffine() const {
  Camera cam = camera_;
  cam.screenWidth = screenWidth();
  cam.screenHeight = screenHeight();
  return WorldToScreenAffine(cam);
}

Affine2D UiSystem::WorldToScreenAffine(Camera cam) const {
  const RectF r = cam.pixelRect();
  const float k = cam.pixelsPerUnit();
  return Affine2D{k, 0, 0, k, r.x + r.w * 0.5f - cam.position.x * k, r.y + r.h * 0.5f - cam.position.y * k};
}

Affine2D UiSystem::LocalToScreen(const GameObject& object) const {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
  Affine2D m = WorldToScreenAffine();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    m = Multiply(m, LocalToParent((*it)->localPosition(), (*it)->localRotationZ(), (*it)->localScale()));
  return m;
}

RectF UiSystem::ScreenRect(const GameObject& object) const {
  const Affine2D m = LocalToScreen(object);
  const RectTransform* rt = RectTransform::Of(&object);
  if (!rt) {
    const Vec2 p = Apply(m, Vec2{0, 0});
    return {p.x, p.y, 0, 0};
  }
  const Rect2 r = rt->rect();
  const Vec2 c[4] = {Apply(m, {r.xMin(), r.yMin()}), Apply(m, {r.xMin(), r.yMax()}), Apply(m, {r.xMax(), r.yMax()}),
                     Apply(m, {r.xMax(), r.yMin()})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool UiSystem::RectContainsScreenPoint(const GameObject& object, Vec2 screenPoint) const {
  const RectTransform* rt = RectTransform::Of(&object);
  if (!rt) return false;
  const auto inv = Invert(LocalToScreen(object));
  return inv && rt->rect().Contains(Apply(*inv, screenPoint));
}

// --- Collecting what canvases show, in draw order

ScreenClip UiSystem::ViewportClip() const {
  Camera cam = camera_;
  cam.screenWidth = screenWidth();
  cam.screenHeight = screenHeight();
  const RectF r = cam.pixelRect();
  // A viewport over the whole screen limits nothing (and keeps the draw list's commands unclipped).
  if (r.x <= 0 && r.y <= 0 && r.x + r.w >= static_cast<float>(cam.screenWidth) &&
      r.y + r.h >= static_cast<float>(cam.screenHeight))
    return {};
  return ScreenClip::Of(r);
}

Camera UiSystem::ViewOf(const OffscreenCamera& camera) const {
  Camera cam;
  const Vec3 p = camera.gameObject()->position();
  cam.position = {p.x, p.y, p.z};
  cam.orthographicSize = camera.orthographicSize;
  cam.screenWidth = camera.targetTexture ? camera.targetTexture->width() : 1;
  cam.screenHeight = camera.targetTexture ? camera.targetTexture->height() : 1;
  return cam;
}

void UiSystem::AddOffscreenCamera(OffscreenCamera* camera) {
  for (const auto& h : offscreenCameras_)
    if (h.Get() == camera) return;
  std::erase_if(offscreenCameras_, [](const Handle<OffscreenCamera>& h) { return h.Get() == nullptr; });
  offscreenCameras_.emplace_back(camera);
}

void OffscreenCamera::OnEnable() {
  if (UiSystem* ui = UiSystem::Of(gameObject()->engine())) ui->AddOffscreenCamera(this);
}

void UiSystem::SubtreeArea::Add(const RectF& r) {
  if (!any) {
    area = r;
    any = true;
    return;
  }
  const float x0 = std::min(area.x, r.x), y0 = std::min(area.y, r.y);
  const float x1 = std::max(area.x + area.w, r.x + r.w), y1 = std::max(area.y + area.h, r.y + r.h);
  area = RectF{x0, y0, x1 - x0, y1 - y0};
}

void UiSystem::SubtreeArea::Add(const SubtreeArea& o) {
  known = known && o.known;
  plain = plain && o.plain;
  if (o.any) Add(o.area);
}

void UiSystem::Collect(BatchList& out, bool forHits) {
  out.Clear();
  // Only the screen's drawing keeps subtree areas (hit tests and off-screen cameras see other things).
  keepAreas_ = keepWork_ && !forHits && collectView_ == nullptr;
  // Runs are kept by the screen's collections only (CollectScreen); batches_ is the list they fill.
  keepRuns_ = keepAreas_ && &out == &batches_;
  areaTexts_.clear();
  runGroups_.clear();
  const Affine2D base = collectView_ ? WorldToScreenAffine(ViewOf(*collectView_)) : WorldToScreenAffine();
  const ScreenClip viewport = collectView_ ? ScreenClip{} : ViewportClip();
  engine_.ForEachRoot([&](const GameObject& root) {
    CollectNode(const_cast<GameObject&>(root), base, {0, 0}, 1.0f, -1, false, viewport, out, forHits);
    return true;
  });
  // By layer and order, in collection order among equals.
  std::sort(out.begin(), out.end(), [](const Batch& a, const Batch& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });
  out.slotOf.assign(out.size(), 0);
  for (std::size_t i = 0; i < out.size(); ++i) out.slotOf[static_cast<std::size_t>(out[i].sequence)] = static_cast<std::uint32_t>(i);
  keepRuns_ = false;
}

void UiSystem::CollectScreen() {
  std::swap(batches_, prevBatches_);
  ++serial_;
  Collect(batches_, false);
}

UiSystem::SubtreeArea UiSystem::CollectNode(GameObject& obj, const Affine2D& parentToScreen, Vec2 parentSize,
                                            float alpha, int batch, bool hittable, ScreenClip clip, BatchList& out,
                                            bool forHits) {
  SubtreeArea drawn;
  if (!obj.activeInHierarchy() || !obj.alive()) return drawn;
  RectTransform* rt = RectTransform::Of(&obj);
  // What the subtree's items are collected under, as a kept run compares it.
  float inputs[13] = {parentToScreen.a, parentToScreen.b, parentToScreen.c, parentToScreen.d, parentToScreen.tx,
                      parentToScreen.ty, parentSize.x, parentSize.y, alpha, 0, 0, 0, 0};
  std::uint32_t flags = 0;
  const bool runs = keepRuns_ && rt && batch >= 0;
  if (runs) {
    if (clip.on) {
      inputs[9] = clip.area.x;
      inputs[10] = clip.area.y;
      inputs[11] = clip.area.w;
      inputs[12] = clip.area.h;
    }
    flags = (clip.on ? 1u : 0u) | (hittable ? 2u : 0u);
    // A subtree where nothing was marked since its run was taken in the last collection, collected under
    // the same values, gives the same items: they are copied from that collection. Under a clip its
    // texts must also hold the values their areas came from (the area goes up to the kept bounds).
    RectTransform::KeptRun& run = rt->run_;
    if (!obj.drawMarked() && run.serial != 0 && run.serial + 1 == serial_ && run.flags == flags &&
        std::memcmp(run.inputs, inputs, sizeof inputs) == 0 && run.batch < prevBatches_.slotOf.size()) {
      const Batch& from = prevBatches_.pool[prevBatches_.slotOf[run.batch]];
      bool holds = run.begin <= run.end && run.end <= from.items.size();
      for (std::size_t i = 0; holds && i < run.groups.size(); ++i) {
        const float now = static_cast<const CanvasGroup*>(run.groups[i].first)->alpha;
        holds = std::memcmp(&now, &run.groups[i].second, sizeof now) == 0;
      }
      for (std::size_t i = 0; holds && i < run.texts.size(); ++i) {
        const auto* text = static_cast<const Text*>(run.texts[i].Get());
        holds = text && text->DrawBoundsHold(*this);
      }
      if (holds) {
        std::vector<DrawItem>& items = out[static_cast<std::size_t>(batch)].items;
        const auto begin = static_cast<std::uint32_t>(items.size());
        items.insert(items.end(), from.items.begin() + run.begin, from.items.begin() + run.end);
        run.serial = serial_;
        run.batch = static_cast<std::uint32_t>(batch);
        run.begin = begin;
        run.end = static_cast<std::uint32_t>(items.size());
        areaTexts_.insert(areaTexts_.end(), run.texts.begin(), run.texts.end());
        runGroups_.insert(runGroups_.end(), run.groups.begin(), run.groups.end());
        drawn.known = run.known;
        drawn.any = run.any;
        drawn.area = run.area;
        return drawn;
      }
    }
  }
  const int batchIn = batch;
  const std::size_t itemsFrom = runs ? out[static_cast<std::size_t>(batch)].items.size() : 0;
  const std::size_t textsFrom = areaTexts_.size();
  const std::size_t groupsFrom = runGroups_.size();
  const Affine2D m = Multiply(parentToScreen, LocalToParent(obj.localPosition(), obj.localRotationZ(), obj.localScale()));
  Canvas* canvas = nullptr;
  CanvasGroup* group = nullptr;
  HitTester* tester = nullptr;
  const Clipper* clippers[2];
  int clipperCount = 0;
  Graphic* graphics[4];
  bool isText[4];
  int graphicCount = 0;
  const Component* rectComponent = obj.transformExtension();  // the rect transform: nothing to the pass
  for (std::size_t i = 0; i < obj.componentCount(); ++i) {
    Component* c = obj.GetComponentAt(i);
    if (!c || c == rectComponent || !c->alive()) continue;
    const unsigned k = KindOf(c);
    if (k == kOther) continue;
    if ((k & kClipper) && clipperCount < 2 && c->enabled()) clippers[clipperCount++] = dynamic_cast<const Clipper*>(c);
    if (k & kGraphic) {
      if (graphicCount < 4) {
        isText[graphicCount] = (k & kText) != 0;
        graphics[graphicCount++] = static_cast<Graphic*>(c);
      }
    } else if (k & kCanvas) {
      if (!canvas) canvas = static_cast<Canvas*>(c);
    } else if (k & kGroup) {
      if (!group) group = static_cast<CanvasGroup*>(c);
    } else if (k & kTester) {
      if (!tester) tester = static_cast<HitTester*>(c);
    }
  }
  // Skipped parts make the area unknown: what they hold may show later with no mark (a group's alpha,
  // a canvas's binding).
  SubtreeArea unknown;
  unknown.known = false;
  unknown.plain = false;
  if (canvas) {
    drawn.plain = false;
    if (!canvas->enabled()) return unknown;
    // A root canvas shows in the view it is bound to only: the screen's or one off-screen camera's.
    if (batch < 0 && canvas->targetCamera.Get() != collectView_) return unknown;
    if (batch < 0 || canvas->overrideSorting) {
      const int sequence = static_cast<int>(out.size());
      Batch& b = out.Add();
      b.layer = SortingLayerIndex(canvas->sortingLayerName);
      b.order = canvas->sortingOrder;
      b.sequence = sequence;
      batch = sequence;
    }
    hittable = tester && tester->enabled();
  }
  if (group && group->enabled()) {
    alpha *= group->alpha;
    if (runs) runGroups_.emplace_back(group, group->alpha);
  }
  // Nothing below is drawn. A screen collection keeping runs still collects it: hit tests read its
  // items (hits land through transparency), the draw skips them.
  const bool hidden = alpha <= 0.0f;
  if (!forHits && !keepRuns_ && hidden) return unknown;
  const Rect2 rect = rt ? rt->RectIn(parentSize) : Rect2{};
  if (clipperCount > 0) drawn.plain = false;
  for (int i = 0; i < clipperCount; ++i)
    if (const std::optional<RectF> area = clippers[i]->ClipArea(m, rect)) clip = clip.Intersect(ScreenClip::Of(*area));
  // Under a clip, a subtree where nothing was marked since its area was taken, whose map to the screen
  // only moved and whose texts hold the values their layouts came from, can draw only in that area moved
  // along: wholly outside the clip (with a margin for pixel snapping), nothing of it is collected.
  const bool keeps = keepAreas_ && rt && clip.on && batch >= 0;
  if (keeps && !obj.drawMarked() && rt->kept_.valid) {
    RectTransform::KeptBounds& kept = rt->kept_;
    bool holds = kept.map[0] == m.a && kept.map[1] == m.b && kept.map[2] == m.c && kept.map[3] == m.d;
    for (std::size_t i = 0; holds && i < kept.texts.size(); ++i) {
      const auto* text = static_cast<const Text*>(kept.texts[i].Get());
      holds = text && text->DrawBoundsHold(*this);
    }
    if (holds) {
      constexpr float kMargin = 2.0f;
      const RectF a{kept.area.x + (m.tx - kept.map[4]), kept.area.y + (m.ty - kept.map[5]), kept.area.w, kept.area.h};
      const RectF& c = clip.area;
      if (!kept.any || a.x + a.w + kMargin <= c.x || a.x - kMargin >= c.x + c.w || a.y + a.h + kMargin <= c.y ||
          a.y - kMargin >= c.y + c.h) {
        areaTexts_.insert(areaTexts_.end(), kept.texts.begin(), kept.texts.end());
        drawn.any = kept.any;
        drawn.area = a;
        drawn.plain = drawn.plain && kept.plain;
        return drawn;
      }
    }
  }
  // An off-screen camera draws only the graphics on the layers of its culling mask.
  const bool culled = collectView_ && !forHits && (obj.layer() < 0 || obj.layer() > 31 ||
                                                   !((collectView_->cullingMask >> obj.layer()) & 1u));
  if (batch >= 0 && rt && !culled) {
    for (int i = 0; i < graphicCount; ++i) {
      Graphic* g = graphics[i];
      if (!g->enabled()) continue;
      // Keeping runs, every enabled graphic is collected: the draw and the hit tests pick from the items.
      if (keepRuns_ || (forHits ? (hittable && g->raycastTarget) : (g->color.a * alpha > 0.0f)))
        out[batch].items.push_back({g, m, rect, alpha, hittable, clip});
      if (!keepAreas_ || hidden) continue;
      // The area counts every enabled graphic, seen or not (a colour may turn visible with no mark).
      if (isText[i]) {
        auto* text = static_cast<Text*>(g);
        areaTexts_.emplace_back(text);
        if (const std::optional<Rect2> b = text->DrawBounds(*this, m, rect)) drawn.Add(BoundsOnScreen(m, *b));
        drawn.Add(BoundsOnScreen(m, rect));  // where it can be hit (hit tests read the same items)
      } else if (g->DrawsBeyondRect()) {
        drawn.known = false;
      } else {
        drawn.Add(BoundsOnScreen(m, rect));
      }
    }
  }
  for (const auto& child : obj.children())
    if (child->activeInHierarchy()) {
      const SubtreeArea below = CollectNode(*child, m, rect.size(), alpha, batch, hittable, clip, out, forHits);
      if (keepAreas_) drawn.Add(below);
    }
  if (keepAreas_) {
    if (hidden) drawn.known = false;  // its group's transparency may show it with no mark
    // The whole subtree was walked: its marks are read. Its area is kept where a clip can use it.
    obj.ClearDrawMarks();
    if (runs && batch == batchIn && drawn.plain) {
      RectTransform::KeptRun& run = rt->run_;
      run.serial = serial_;
      run.batch = static_cast<std::uint32_t>(batch);
      run.begin = static_cast<std::uint32_t>(itemsFrom);
      run.end = static_cast<std::uint32_t>(out[static_cast<std::size_t>(batch)].items.size());
      std::memcpy(run.inputs, inputs, sizeof inputs);
      run.flags = flags;
      run.known = drawn.known;
      run.any = drawn.any;
      run.area = drawn.area;
      if (flags & 1u)
        run.texts.assign(areaTexts_.begin() + static_cast<std::ptrdiff_t>(textsFrom), areaTexts_.end());
      else
        run.texts.clear();
      run.groups.assign(runGroups_.begin() + static_cast<std::ptrdiff_t>(groupsFrom), runGroups_.end());
    } else if (rt) {
      rt->run_.serial = 0;
    }
    if (rt) {
      RectTransform::KeptBounds& kept = rt->kept_;
      kept.valid = keeps && drawn.known;
      if (kept.valid) {
        kept.any = drawn.any;
        kept.area = drawn.area;
        const float map[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
        std::copy(map, map + 6, kept.map);
        kept.texts.assign(areaTexts_.begin() + static_cast<std::ptrdiff_t>(textsFrom), areaTexts_.end());
        kept.plain = drawn.plain;
      } else {
        kept.texts.clear();
      }
    }
  }
  return drawn;
}

// --- Hit testing

void UiSystem::CollectHits(Vec2 screenPoint, const std::function<bool(const DrawItem&)>& visit) {
  // Keeping work, a hit test reads the screen's collection, brought up to date through the kept runs;
  // otherwise, or when a hit test is already walking them (a graphic's test asking again), it collects
  // the hittable items on its own.
  BatchList local;
  const bool screen = keepWork_ && !hitBatchesBusy_ && collectView_ == nullptr;
  BatchList& batches = screen ? batches_ : hitBatchesBusy_ ? local : hitBatches_;
  const bool owner = !hitBatchesBusy_;
  hitBatchesBusy_ = true;
  if (screen)
    CollectScreen();
  else
    Collect(batches, true);
  for (Batch* b = batches.end(); b != batches.begin();) {
    --b;
    bool more = true;
    for (auto it = b->items.rbegin(); more && it != b->items.rend(); ++it) {
      if (screen && !(it->hittable && it->graphic->raycastTarget)) continue;
      if (!it->clip.Contains(screenPoint)) continue;  // masked out or outside the viewport
      const auto inv = Invert(it->toScreen);
      if (inv && it->graphic->HitTest(Apply(*inv, screenPoint))) more = visit(*it);
    }
    if (!more) break;
  }
  if (owner) hitBatchesBusy_ = false;
}

std::vector<GameObject*> UiSystem::HitTestAll(Vec2 screenPoint) {
  std::vector<GameObject*> hits;
  CollectHits(screenPoint, [&](const DrawItem& item) {
    hits.push_back(item.graphic->gameObject());
    return true;
  });
  return hits;
}

GameObject* UiSystem::HitTest(Vec2 screenPoint) {
  GameObject* hit = nullptr;
  CollectHits(screenPoint, [&](const DrawItem& item) {
    hit = item.graphic->gameObject();
    return false;
  });
  return hit;
}

// --- Pointer routing

void UiSystem::RouteInput(Engine& engine, std::span<const InputEvent> events) {
  (void)engine;
  scrollDelta_ = {0, 0};
  DropStaleTextFocus();
  // Moves are folded: a pointer's moves between its downs and ups count once, at the last position.
  std::map<int, Vec2> pendingMove;
  auto flush = [&](int id) {
    auto it = pendingMove.find(id);
    if (it == pendingMove.end()) return;
    const Vec2 p = it->second;
    pendingMove.erase(it);
    PointerMove(id, p);
  };
  for (const InputEvent& e : events) {
    const bool pointer = e.type == InputEventType::PointerDown || e.type == InputEventType::PointerMove ||
                         e.type == InputEventType::PointerUp;
    if (pointer && !e.touch) mousePosition_ = e.position;
    switch (e.type) {
      case InputEventType::PointerDown:
        flush(e.pointerId);
        PointerDown(e.pointerId, e.position, e.touch);
        break;
      case InputEventType::PointerMove:
        pendingMove[e.pointerId] = e.position;
        break;
      case InputEventType::PointerUp:
        flush(e.pointerId);
        PointerUp(e.pointerId, e.position);
        break;
      case InputEventType::Scroll:
        RouteScroll(e);
        break;
      case InputEventType::TextInput:
      case InputEventType::KeyDown:
        RouteText(e);
        break;
      default:
        break;
    }
  }
  while (!pendingMove.empty()) flush(pendingMove.begin()->first);
}

void UiSystem::RouteScroll(const InputEvent& e) {
  scrollDelta_ = scrollDelta_ + e.delta;
  mousePosition_ = e.position;
  PointerEventData d;
  d.position = d.pressPosition = e.position;
  d.scrollDelta = e.delta;
  GameObject* hit = HitTest(e.position);
  d.currentHit = d.pressHit = Handle<GameObject>(hit);
  SendTo<ScrollHandler>(FindHandlerObject<ScrollHandler>(hit), [&](ScrollHandler& h) { h.OnScroll(d); });
}

void UiSystem::RouteText(const InputEvent& e) {
  Component* focus = textFocus();
  auto* handler = dynamic_cast<TextInputHandler*>(focus);
  if (!handler) return;
  if (e.type == InputEventType::TextInput) {
    if (!e.text.empty()) handler->OnTextInput(e.text);
  } else if (e.key != KeyCode::Unknown) {
    handler->OnKeyDown(e.key, e.shift, e.ctrl);
  }
}

void UiSystem::SetTextFocus(Component* handler) {
  if (handler && (!handler->alive() || !dynamic_cast<TextInputHandler*>(handler))) {
    LogError("UiSystem", "SetTextFocus: the component is dead or takes no text; focus cleared");
    handler = nullptr;
  }
  Component* before = textFocus();
  textFocus_ = Handle<Component>(handler);
  if (before && before != handler)
    if (auto* h = dynamic_cast<TextInputHandler*>(before)) h->OnTextFocusLost();
  engine_.SetTextInputRequested(handler != nullptr);
}

void UiSystem::ClearTextFocus(const Component* handler) {
  if (handler != nullptr && textFocus_.Get() != handler) return;
  textFocus_ = Handle<Component>();
  engine_.SetTextInputRequested(false);
}

void UiSystem::DropStaleTextFocus() {
  if (engine_.textInputRequested() && !textFocus()) ClearTextFocus(nullptr);
}

Component* UiSystem::textFocus() const {
  Component* c = textFocus_.Get();
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

std::vector<UiSystem::Touch> UiSystem::touches() const {
  std::vector<Touch> out;
  for (const auto& [id, st] : pointers_)
    if (st.pressed && st.data.touch) out.push_back({id, st.data.position, st.data.pressPosition});
  return out;
}

void UiSystem::PointerDown(int id, Vec2 pos, bool touch) {
  // Multi-touch off: a finger that goes down while another is held raises nothing until it is up.
  if (!multiTouchEnabled && !pointers_.empty() && !pointers_.count(id)) return;
  // A press outside the object holding the text focus takes the focus away first.
  if (Component* focus = textFocus()) {
    bool inside = false;
    for (GameObject* o = HitTest(pos); o && !inside; o = o->parent()) inside = o == focus->gameObject();
    if (!inside) {
      ClearTextFocus(focus);
      if (auto* h = dynamic_cast<TextInputHandler*>(focus)) h->OnTextFocusLost();
    }
  }
  PointerState& st = pointers_[id];
  st = PointerState{};
  st.pressed = true;
  PointerEventData& d = st.data;
  d.pointerId = id;
  d.touch = touch;
  d.position = d.pressPosition = pos;
  GameObject* hit = HitTest(pos);
  d.currentHit = d.pressHit = Handle<GameObject>(hit);
  GameObject* down = FindHandlerObject<PointerDownHandler>(hit);
  GameObject* press = down ? down : FindHandlerObject<PointerClickHandler>(hit);
  d.pressTarget = Handle<GameObject>(press);
  GameObject* drag = FindHandlerObject<DragHandler>(hit);
  if (!drag) drag = FindHandlerObject<BeginDragHandler>(hit);
  d.dragTarget = Handle<GameObject>(drag);
  SendTo<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(d); });
}

void UiSystem::PointerMove(int id, Vec2 pos) {
  auto it = pointers_.find(id);
  if (it == pointers_.end() || !it->second.pressed) return;
  PointerEventData& d = it->second.data;
  d.delta = pos - d.position;
  if (d.delta == Vec2{0, 0}) return;
  d.position = pos;
  d.currentHit = Handle<GameObject>(HitTest(pos));
  if (!d.dragging) {
    const Vec2 off = pos - d.pressPosition;
    if (off.x * off.x + off.y * off.y >= dragThreshold * dragThreshold) {
      d.dragging = true;
      SendTo<BeginDragHandler>(d.dragTarget.Get(), [&](BeginDragHandler& h) { h.OnBeginDrag(d); });
      swipeStarted.Raise(SwipeData{id, d.pressPosition, pos});
    }
  }
  if (d.dragging) SendTo<DragHandler>(d.dragTarget.Get(), [&](DragHandler& h) { h.OnDrag(d); });
}

void UiSystem::PointerUp(int id, Vec2 pos) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  if (it->second.data.position != pos) PointerMove(id, pos);
  it = pointers_.find(id);
  if (it == pointers_.end()) return;
  PointerEventData d = it->second.data;  // a copy: the handlers below may press again
  pointers_.erase(it);
  d.position = pos;
  GameObject* hit = HitTest(pos);
  d.currentHit = Handle<GameObject>(hit);
  GameObject* press = d.pressTarget.Get();
  SendTo<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(d); });
  press = d.pressTarget.Get();
  if (press && !d.dragging && FindHandlerObject<PointerClickHandler>(hit) == press)
    SendTo<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(d); });
  if (d.dragging) SendTo<EndDragHandler>(d.dragTarget.Get(), [&](EndDragHandler& h) { h.OnEndDrag(d); });
  if (d.dragging) swipeEnded.Raise(SwipeData{id, d.pressPosition, pos});
}

// --- Tweens

void UiSystem::RunTweens(Engine& engine) {
  (void)engine;
  tweens_.Step();
}

// --- Layout

void UiSystem::UpdateRootCanvas(Canvas& canvas) {
  GameObject* obj = canvas.gameObject();
  RectTransform* rt = RectTransform::Ensure(obj);
  if (!canvas.placedAsRoot_) {
    canvas.placedAsRoot_ = true;
    canvas.ownPlacement_ = {rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->sizeDelta(), rt->anchoredPosition3D(),
                            obj->localScale(), obj->localRotationZ()};
  }
  Camera cam = camera_;
  cam.screenWidth = screenWidth();
  cam.screenHeight = screenHeight();
  if (const OffscreenCamera* view = canvas.targetCamera.Get()) cam = ViewOf(*view);
  const RectF px = cam.pixelRect();
  float s = 1.0f;
  if (const CanvasScaler* scaler = obj->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    s = CanvasScaler::ScaleFor(px.w, px.h, scaler->referenceResolution, scaler->matchWidthOrHeight);
  if (!(s > 0.0f) || !std::isfinite(s)) s = 1.0f;
  canvas.scaleFactor_ = s;
  const float k = cam.pixelsPerUnit();
  const float world = k > 0 ? s / k : 1.0f;
  // Only what differs is written: every write marks the canvas changed, and its whole tree would be laid
  // out again at the next pass.
  if (!(obj->localScale() == Vec3{world, world, world})) obj->SetLocalScale({world, world, world});
  if (obj->localRotationZ() != 0.0f) obj->SetLocalRotationZ(0.0f);
  if (rt->pivot() != Vec2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
  const Vec3 anchored{cam.position.x, cam.position.y, cam.position.z + canvas.planeDistance};
  const Vec2 ref = rt->AnchorReference(rt->ParentSize(), rt->ParentPivot());
  if (!(rt->anchoredPosition3D() == anchored) || !(obj->localPosition() == Vec3{ref.x + anchored.x, ref.y + anchored.y, anchored.z}))
    rt->SetAnchoredPosition3D(anchored);
  const Vec2 size{px.w / s, px.h / s};
  if (rt->sizeDelta() != size || rt->anchorMin() != rt->anchorMax()) {
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta(size);
  }
}

bool UiSystem::LayoutNode(GameObject& obj, bool parentHasRect, Vec2 parentSize, Vec2 parentPivot, bool whole,
                          std::vector<Handle<RectTransform>>& changed) {
  if (!obj.activeInHierarchy() || !obj.alive()) return false;
  // A subtree where nothing changed since the last pass, and that holds no canvas or layout component
  // (they run every pass: they read values that mark nothing), would be laid out exactly as it is.
  const bool own = whole || obj.changeMarked();
  if (!own && !obj.changeMarkedBelow() && !(obj.passBits() & kHoldsLayout)) return false;
  // An object that only moved (its position, rotation or scale written) keeps its children's layout:
  // they are placed against its rect's size and pivot, which the checks below compare.
  const bool reshaped = whole || (obj.changeMarked() && !obj.changeMarkedMoveOnly());
  const bool belowUnchanged = !reshaped && !obj.changeMarkedBelow();
  obj.ClearChangeMarks();  // before the work below: what it changes is marked again
  Canvas* canvas = nullptr;
  // The object's layout drivers by phase (sizing its own rect, then placing its children), in component
  // order within a phase.
  LayoutDriver* drivers[8];
  int driverCount = 0;
  for (std::size_t i = 0; i < obj.componentCount(); ++i) {
    Component* c = obj.GetComponentAt(i);
    if (!c || !c->alive() || !c->enabled()) continue;
    const unsigned k = KindOf(c);
    if ((k & kCanvas) && !canvas) canvas = static_cast<Canvas*>(c);
    if ((k & kLayout) && driverCount < 8) drivers[driverCount++] = dynamic_cast<LayoutDriver*>(c);
  }
  if (driverCount > 1)
    std::stable_sort(drivers, drivers + driverCount,
                     [](const LayoutDriver* a, const LayoutDriver* b) { return a->layoutPhase() < b->layoutPhase(); });
  if (canvas && canvas->isRootCanvas()) UpdateRootCanvas(*canvas);
  RectTransform* rt = RectTransform::Of(&obj);
  Vec2 size{0, 0}, pivot{0.5f, 0.5f};
  // The children are laid out whole when this object changed other than by moving, or its rect's size
  // or pivot did.
  bool childrenWhole = reshaped;
  if (rt) {
    rt->ApplyAgainst(parentHasRect ? parentSize : Vec2{0, 0}, parentHasRect ? parentPivot : Vec2{0.5f, 0.5f});
    // While its drivers run, the object says whether anything on or below it changed (they may keep work).
    if (belowUnchanged) obj.SetPassBits(static_cast<std::uint8_t>(obj.passBits() | kLayoutBelowUnchanged));
    for (int i = 0; i < driverCount; ++i) drivers[i]->ApplyLayout(*this);
    obj.SetPassBits(static_cast<std::uint8_t>(obj.passBits() & ~kLayoutBelowUnchanged));
    // The parent's size is known here; rect() would walk up the chain to find it again.
    size = rt->RectIn(parentHasRect ? parentSize : Vec2{0, 0}).size();
    pivot = rt->pivot();
    if (size != rt->reportedSize_) {
      const bool seen = rt->reportedSize_.x >= 0;
      rt->reportedSize_ = size;
      childrenWhole = true;
      obj.MarkDrawChanged();  // the rect changed with no write the marks see
      if (seen) changed.emplace_back(rt);
    }
    if (pivot != rt->passPivot_) {
      rt->passPivot_ = pivot;
      childrenWhole = true;
      obj.MarkDrawChanged();
    }
  }
  bool holds = canvas != nullptr || driverCount > 0;
  for (const auto& child : obj.children())
    if (child->activeInHierarchy()) holds |= LayoutNode(*child, rt != nullptr, size, pivot, childrenWhole, changed);
  obj.SetPassBits(holds ? static_cast<std::uint8_t>(obj.passBits() | kHoldsLayout)
                        : static_cast<std::uint8_t>(obj.passBits() & ~kHoldsLayout));
  return holds;
}

void UiSystem::LayoutNow() {
  // Parents first; rects whose size changed are collected, then their listeners called (they may change
  // the tree).
  std::vector<Handle<RectTransform>> changed;
  engine_.ForEachRoot([&](const GameObject& root) {
    LayoutNode(const_cast<GameObject&>(root), false, {0, 0}, {0.5f, 0.5f}, !keepWork_, changed);
    return true;
  });
  for (const auto& h : changed)
    if (RectTransform* rt = h.Get())
      SendTo<RectSizeListener>(rt->gameObject(), [](RectSizeListener& l) { l.OnRectSizeChanged(); });
}

void UiSystem::RunLayout(Engine& engine) {
  (void)engine;
  LayoutNow();
}

// --- Drawing

void UiSystem::EmitBatches(const BatchList& batches, DrawList& list, int targetHeight) {
  const Affine2D flip{1, 0, 0, -1, 0, static_cast<float>(targetHeight)};
  for (std::size_t i = 0; i < batches.size(); ++i)
    for (const DrawItem& item : batches.pool[i].items) {
      if (!(item.graphic->color.a * item.alpha > 0.0f)) continue;  // collected for hit tests only
      const ClipRect clip = item.clip.ToDrawClip(targetHeight);
      if (!clip.IsFull() && (clip.w == 0 || clip.h == 0)) continue;  // clipped away entirely
      if (item.clip.on && !item.graphic->DrawsBeyondRect() && !Overlaps(item.clip.area, item.toScreen, item.rect))
        continue;  // wholly outside its clip area (a scroll view's far items)
      DrawContext ctx{list, *this, Multiply(flip, item.toScreen), item.rect, item.alpha, clip};
      item.graphic->Emit(ctx);
    }
  atlas_.Flush();
}

void UiSystem::DrawOffscreen(OffscreenCamera& camera) {
  RenderTexture& target = *camera.targetTexture;
  DrawList list;
  list.Reset(target.width(), target.height(), camera.backgroundColor);
  collectView_ = &camera;
  Collect(offscreenBatches_, false);
  collectView_ = nullptr;
  EmitBatches(offscreenBatches_, list, target.height());
  Rasterize(list, textures_, target.pixels_);
  if (target.texture_ == kWhiteTexture || !textures_.Update(target.texture_, target.pixels_)) {
    target.texture_ = textures_.Add(target.pixels_, TextureFilter::Bilinear);
    renderTextures_.emplace_back(camera.targetTexture, target.texture_);
  }
}

void UiSystem::DrawOffscreenCameras() {
  // The store's copies of render textures that no longer exist are dropped.
  std::erase_if(renderTextures_, [this](const auto& entry) {
    if (!entry.first.expired()) return false;
    textures_.Remove(entry.second);
    return true;
  });
  std::erase_if(offscreenCameras_, [](const Handle<OffscreenCamera>& c) { return c.Get() == nullptr; });
  const std::vector<Handle<OffscreenCamera>> cameras = offscreenCameras_;
  for (const auto& c : cameras)
    if (OffscreenCamera* cam = c.Get(); cam && cam->isActiveAndEnabled() && cam->targetTexture) DrawOffscreen(*cam);
}

void UiSystem::DrawNow() {
  // Off-screen cameras first, so the screen can show their pictures in the same frame.
  DrawOffscreenCameras();
  const int h = screenHeight();
  drawList_.Reset(screenWidth(), h, clearColor);
  CollectScreen();
  EmitBatches(batches_, drawList_, h);
}

void UiSystem::RunDraw(Engine& engine) {
  (void)engine;
  DropStaleTextFocus();  // the front end reads the request after this frame
  if (drawScreen_)
    DrawNow();
  else
    DrawOffscreenCameras();
}

}  // namespace pel

namespace pel {

RenderTexture::RenderTexture(int width, int height)
    : pixels_(std::clamp(width, 1, 4096), std::clamp(height, 1, 4096)) {}

}  // namespace pel
