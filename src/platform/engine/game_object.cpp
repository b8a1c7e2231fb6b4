// Scene-object operations that need no scheduling: names and layers, the child list and sibling
// order, slash-path lookup, the local/world transform arithmetic and re-parenting. Activation,
// component lifecycle and destruction are delegated to the Engine.
#include "platform/engine/game_object.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/engine/affine.h"
#include "platform/engine/engine.h"

namespace pel {
namespace {

// The recursion climbs to the root first, so ancestors are composed outermost and this object's
// own transform comes last. Nothing is cached: each call walks the whole parent chain, and a null
// object ends it.
Affine WorldAffine(const GameObject* o) {
  if (!o) return {};
  return WorldAffine(o->parent()).Then(Affine::Local(o->localPosition(), o->localRotationZ(), o->localScale()));
}

}  // namespace

GameObject::~GameObject() = default;

std::unique_ptr<GameObject> GameObject::MakeTemplate(std::string name) {
  // The constructor leaves engine_ null, and that alone is what isTemplate() tests.
  return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

Scene* GameObject::scene() const {
  if (!alive()) return nullptr;
  // scene_ is kept on roots only, so a child has to climb to its root to find it.
  const GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return r->scene_;
}

GameObject* GameObject::root() {
  GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    LogWarning("Engine", "layer " + std::to_string(layer) + " out of 0..31 for " + Path());
    layer = std::clamp(layer, 0, 31);
  }
  layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  // Passes the clamped layer_, not the argument, so an out-of-range value is logged once and not
  // again for each descendant.
  for (auto& c : children_) c->SetLayerRecursively(layer_);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  if (engine_) AssertMainThread("GameObject::SetActive");
  activeSelf_ = active;
  if (engine_ && alive()) engine_->RefreshActive(this);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

GameObject* GameObject::CreateChild(std::string name) {
  if (engine_) return engine_->CreateObject(std::move(name), this);
  // The child's engine_ stays null as well, so everything built under a template is itself a
  // template.
  std::unique_ptr<GameObject> child(new GameObject(std::move(name)));
  child->parent_ = this;
  GameObject* raw = child.get();
  children_.push_back(std::move(child));
  return raw;
}

int GameObject::siblingIndex() const {
  // A template root has neither a parent nor a scene, so it has no sibling list and reports index
  // 0.
  const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return 0;
  for (std::size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == this) return static_cast<int>(i);
  return 0;
}

// reshapeMarked_ is what makes changeMarkedMoveOnly() false. MarkMoved leaves that flag alone, so
// a move that follows a reshape does not downgrade it.
void GameObject::MarkChanged() {
  reshapeMarked_ = true;
  MarkMoved();
}

void GameObject::MarkMoved() {
  changeMarked_ = true;
  drawMarked_ = true;
  // An ancestor already marked as having a change below (for both passes) has its own ancestors marked too.
  for (GameObject* o = parent_; o && !(o->changeMarkedBelow_ && o->drawMarkedBelow_); o = o->parent_)
    o->changeMarkedBelow_ = o->drawMarkedBelow_ = true;
}

// Leaves the change marks untouched, so an ancestor can be draw-marked below without being
// change-marked below. That is why MarkMoved stops climbing only where both flags are set, while
// this loop can stop at the draw flag alone.
void GameObject::MarkDrawChanged() {
  drawMarked_ = true;
  for (GameObject* o = parent_; o && !o->drawMarkedBelow_; o = o->parent_) o->drawMarkedBelow_ = true;
}

void GameObject::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list || list->empty()) return;
  const int from = siblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (from == to) return;
  auto owned = std::move((*list)[static_cast<std::size_t>(from)]);
  list->erase(list->begin() + from);
  // `to` is the final index, counted after the erase: moving A from 0 to 2 in A B C D leaves B C
  // D, then gives B C A D. The clamp to size - 1 keeps the insert position within the shortened
  // list.
  list->insert(list->begin() + to, std::move(owned));
  if (engine_) MarkChanged();
}

// The huge index is clamped to the last position by SetSiblingIndex.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty segments are skipped, so "/A//B/" finds the same object as "A/B".
    if (seg.empty()) continue;
    const GameObject* next = nullptr;
    // The first live match is final, with no backtracking: if two children are named A and only
    // the second has a B, "A/B" returns null.
    for (const auto& c : cur->children_)
      if (c->alive() && c->name_ == seg) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

// --- Transform

Vec3 GameObject::position() const { return WorldAffine(this).Apply({0, 0, 0}); }

void GameObject::SetPosition(Vec3 world) { SetLocalPosition(WorldAffine(parent_).ApplyInverse(world)); }

// Angles are summed without wrapping, so 200 under a parent at 200 reads as 400.
float GameObject::rotationZ() const {
  float r = localRotationZ_;
  for (const GameObject* p = parent_; p; p = p->parent_) r += p->localRotationZ_;
  return r;
}

void GameObject::SetRotationZ(float worldDegrees) {
  // Under a parent whose world rotation is 30, asking for 90 stores a local 60.
  SetLocalRotationZ(worldDegrees - (parent_ ? parent_->rotationZ() : 0.0f));
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

Vec3 GameObject::TransformPoint(Vec3 local) const { return WorldAffine(this).Apply(local); }

Vec3 GameObject::InverseTransformPoint(Vec3 world) const { return WorldAffine(this).ApplyInverse(world); }

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
  if (!alive() || parent == parent_) {
    if (parent == parent_ && parent_) SetAsLastSibling();
    return;
  }
  // IsChildOf also matches the object itself, so this refuses self-parenting as well as cycles.
  if (parent && (parent->IsChildOf(this) || !parent->alive())) {
    LogError("Engine", "SetParent refused: " + (parent->alive() ? parent->Path() : std::string("a destroyed object")) +
                           " cannot become the parent of " + Path());
    return;
  }
  if (parent && parent->isTemplate() != isTemplate()) {
    LogError("Engine", "SetParent refused: templates and scene objects do not mix (" + Path() + ")");
    return;
  }
  // World values and the scene are read before detaching, because they all depend on the parent
  // chain that is about to change.
  const Vec3 worldPos = position();
  const float worldRot = rotationZ();
  const Vec3 worldScale = lossyScale();
  Scene* scene = this->scene();

  std::unique_ptr<GameObject> owned;
  if (engine_) {
    owned = engine_->Detach(this);
  } else if (parent_) {
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == this; });
    // Ownership is moved out before the erase; erasing a slot that still owned this object would
    // delete it in the middle of the call.
    owned = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
  } else {
    LogError("Engine", "SetParent refused: a template root stays owned by its holder (" + name_ + ")");
    return;
  }
  if (!owned) return;
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else if (engine_) {
    engine_->AttachRoot(std::move(owned), scene ? scene : engine_->activeScene());
  }
  if (keepWorld) {
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // A world scale of 6 under a parent scale of 2 gives a local 3. A zero parent scale cannot be
    // divided out, so the world value is stored as it is.
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    // localScale_ was written directly, without marking; these two setters do the marking for a
    // scene object.
    SetRotationZ(worldRot);
    SetPosition(worldPos);
  }
  if (engine_) {
    engine_->RefreshActive(this);
    // Handles are collected before any callback runs, since a callback may destroy components or
    // reshape the tree during the walk. Inactive objects are included.
    std::vector<Handle<Component>> comps;
    WalkPreOrder(true, [&](const GameObject& o) {
      for (const auto& c : o.components_) comps.emplace_back(c.get());
      return true;
    });
    for (auto& h : comps)
      if (Component* c = h.Get()) c->OnTransformParentChanged();
  }
}

// --- Components

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  Component* raw = component.get();
  // The back pointer is set and the component stored before OnAttached, so that callback can
  // already reach its object.
  raw->object_ = this;
  components_.push_back(std::move(component));
  if (engine_) MarkChanged();
  raw->OnAttached();
  // OnAttached may have destroyed this object; the component is then returned without being
  // awakened.
  if (!alive()) {
    if (engine_) raw->KillHandles();
    return raw;
  }
  if (engine_ && activeInHierarchy_ && raw->alive()) {
    engine_->AwakeComponent(raw);
    // Awake can deactivate the object or destroy the component, so the conditions are tested again
    // before enabling.
    if (activeInHierarchy_ && raw->alive() && raw->enabled_) engine_->EnableComponent(raw);
  }
  return raw;
}

bool GameObject::RemoveComponent(Component* component) {
  if (!component || component->object_ != this || !component->alive()) return false;
  if (engine_) {
    engine_->Destroy(component);
    // Success is read from the state Destroy leaves behind: a component still alive and still
    // attached here means the removal did not happen.
    return !component->alive() || component->object_ != this;
  }
  if (Component* needs = RequirerOf(*component)) {
    LogWarning("GameObject", "cannot remove " + component->TypeName() + " from '" + name() + "': its " +
                                 needs->TypeName() + " needs it (remove that first)");
    return false;
  }
  // On a template the component is freed right here, so the caller's pointer dangles once this
  // returns true.
  std::erase_if(components_, [&](const auto& c) { return c.get() == component; });
  return true;
}

// Destroyed components no longer count as requirers, so removing the dependent one first unblocks
// the other.
Component* GameObject::RequirerOf(const Component& component) const {
  for (const auto& other : components_)
    if (other.get() != &component && other->alive() && other->Requires(component)) return other.get();
  return nullptr;
}

}  // namespace pel
