// A scene object: name, tag, layer, active flags, a minimal local transform (position xyz, rotation
// about z in degrees, scale xyz), ordered children and components. Lookups by slash path, by type in
// children and parents. The object owns its children and components (std::unique_ptr); everything
// else holds Handle<>. Not responsible for scheduling or cloning (Engine) nor for rect layout (UI).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/vec.h"

namespace pel {

class Engine;
class Scene;

class GameObject final : public HandleTarget {
 public:
  ~GameObject() override;
  GameObject(const GameObject&) = delete;

  // A detached template tree (a resource): not in any scene, its components never run. Copy it into
  // the world with Engine::Instantiate.
  static std::unique_ptr<GameObject> MakeTemplate(std::string name);

  // --- Identity
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);            // 0..31
  void SetLayerRecursively(int layer);  // this object and every descendant
  Handle<GameObject> handle() const { return Handle<GameObject>(this); }
  // Null for templates (and their children).
  Engine* engine() const { return engine_; }
  bool isTemplate() const { return engine_ == nullptr; }
  // The scene of this object's root (null for templates and destroyed objects).
  Scene* scene() const;

  // --- Active flags. SetActive applies at once: enable/disable callbacks run, nested, pre-order.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // --- Hierarchy. Children are ordered; destroyed children leave the list at once.
  GameObject* parent() const { return parent_; }
  GameObject* root();
  // Moves under `parent` (null: a root of this object's scene), as last child. keepWorld keeps the
  // world position, rotation and scale (locals are recomputed); otherwise the locals are kept.
  void SetParent(GameObject* parent, bool keepWorld);
  std::size_t childCount() const { return children_.size(); }
  GameObject* GetChild(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  GameObject* firstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
  GameObject* lastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Index among the parent's children (or among the scene's roots).
  int siblingIndex() const;
  // Moves to `index` among its siblings (clamped), shifting the others.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Child by relative path "A/B/C": for each segment the first child of that name in sibling order,
  // inactive ones included. Null when a segment is missing. An empty path is this object.
  GameObject* Find(std::string_view path) const;
  // A new active child (for templates: a child of the template).
  GameObject* CreateChild(std::string name);
  // True when `ancestor` is this object or one of its ancestors.
  bool IsChildOf(const GameObject* ancestor) const;
  // "Root/A/B": the names from the root down, for logs and dumps.
  std::string Path() const;

  // --- Transform (local values; world values compose the parent chain: scale, then rotate about z,
  // then translate).
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    if (engine_) MarkMoved();
  }
  float localRotationZ() const { return localRotationZ_; }
  void SetLocalRotationZ(float degrees) {
    localRotationZ_ = degrees;
    if (engine_) MarkMoved();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    if (engine_) MarkMoved();
  }
  Vec3 position() const;  // world
  void SetPosition(Vec3 world);
  float rotationZ() const;  // world, degrees
  void SetRotationZ(float worldDegrees);
  Vec3 lossyScale() const;  // world scale (product of the chain)
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // A component that extends the transform (the UI's rect transform registers itself here so code
  // holding the object reaches it without a search). Copies get the copy's matching component.
  Component* transformExtension() const { return transformExtension_; }
  void SetTransformExtension(Component* c) { transformExtension_ = c; }

  // --- Change marks, for a system that keeps work between frames (the UI's layout pass reads and clears
  // them). A scene object is marked when its local transform, activity, parent, place among its siblings
  // or components (added, removed, enabled, disabled) change, or a child leaves it; every ancestor of a
  // marked object is marked as having a change below. New objects start marked.
  // A mark from local transform writes alone (position, rotation, scale) says the object moved: what
  // lies below it is placed against its rect, not against where it is, so a system may keep that work.
  bool changeMarked() const { return changeMarked_; }
  bool changeMarkedBelow() const { return changeMarkedBelow_; }
  bool changeMarkedMoveOnly() const { return changeMarked_ && !reshapeMarked_; }
  void ClearChangeMarks() { changeMarked_ = reshapeMarked_ = changeMarkedBelow_ = false; }
  void MarkChanged();
  void MarkMoved();
  // A second pair of the same marks for the draw pass (the layout pass clears its own before the draw
  // pass runs): set by every change, cleared by the draw pass where it has walked the whole subtree.
  bool drawMarked() const { return drawMarked_ || drawMarkedBelow_; }
  void ClearDrawMarks() { drawMarked_ = drawMarkedBelow_ = false; }
  void MarkDrawChanged();
  // Bits that system keeps about the object between its passes (the layout pass: whether the subtree
  // holds components it must run every pass).
  std::uint8_t passBits() const { return passBits_; }
  void SetPassBits(std::uint8_t bits) { passBits_ = bits; }

  // --- Components
  // Adds a component; on an object active in the hierarchy its Awake and OnEnable run before this
  // returns (Awake may destroy the object: the pointer stays valid until the end of the frame).
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AddComponent(std::unique_ptr<Component>(std::move(c)));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component);
  // First live component of type T (or derived) on this object.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object, then its descendants pre-order; objects inactive in the hierarchy are skipped
  // unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    WalkPreOrder(includeInactive, [&](const GameObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    WalkPreOrder(includeInactive, [&](const GameObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // This object, then its ancestors upward.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // Removes the first component of type T (destroy rules: gone at once, callbacks at frame end). False
  // when there is none, or when another component of the object requires it (Component::Requires).
  template <class T>
  bool RemoveComponent() {
    if (T* t = GetComponent<T>()) return RemoveComponent(t);
    return false;
  }
  bool RemoveComponent(Component* component);
  // A live component of this object that requires `component` to stay, or null.
  Component* RequirerOf(const Component& component) const;
  std::size_t componentCount() const { return components_.size(); }
  Component* GetComponentAt(std::size_t i) const { return i < components_.size() ? components_[i].get() : nullptr; }

  // Pre-order walk of the subtree; `visit(const GameObject&)` returns false to stop. Objects inactive
  // in the hierarchy (and their subtrees) are skipped unless includeInactive.
  template <class F>
  bool WalkPreOrder(bool includeInactive, F&& visit) const {
    // Templates never become active in a hierarchy; for them the activeSelf chain counts.
    const bool active = isTemplate() ? activeSelf_ : activeInHierarchy_;
    if (!includeInactive && !active) return true;
    if (!visit(*this)) return false;
    for (const auto& c : children_)
      if (!c->WalkPreOrder(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class Engine;
  friend class Component;
  friend class Scene;
  explicit GameObject(std::string name) : name_(std::move(name)) {}

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool survives_ = false;  // roots only: kept across scene loads
  Engine* engine_ = nullptr;
  Scene* scene_ = nullptr;  // roots only
  GameObject* parent_ = nullptr;
  Vec3 localPosition_;
  float localRotationZ_ = 0.0f;
  Vec3 localScale_{1.0f, 1.0f, 1.0f};
  Component* transformExtension_ = nullptr;
  bool changeMarked_ = true;
  bool reshapeMarked_ = true;
  bool changeMarkedBelow_ = false;
  bool drawMarked_ = true;
  bool drawMarkedBelow_ = false;
  std::uint8_t passBits_ = 0;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace pel
