// The contact pass (collect shapes, sweep and prune over x, separating-axis test, pair records with
// the epochs that make forgotten pairs report again, ordered delivery) and the camera ray cast.
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <map>

#include "platform/base/log.h"
#include "platform/ui/ui_system.h"

namespace pel {

namespace {

std::map<const Engine*, PhysicsSystem*>& Registry() {
  static std::map<const Engine*, PhysicsSystem*> r;
  return r;
}

std::uint64_t PairKey(std::uint64_t a, std::uint64_t b) {
  if (a > b) std::swap(a, b);
  return (a << 32) | (b & 0xffffffffull);
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
  Registry()[&engine] = this;
  engine.AddSystem(this);
}

PhysicsSystem::~PhysicsSystem() {
  engine_.RemoveSystem(this);
  auto it = Registry().find(&engine_);
  if (it != Registry().end() && it->second == this) Registry().erase(it);
}

PhysicsSystem* PhysicsSystem::Of(const Engine* engine) {
  if (!engine) return nullptr;
  auto it = Registry().find(engine);
  return it == Registry().end() ? nullptr : it->second;
}

void PhysicsSystem::Register(BoxCollider* c) {
  // Enabled again before the next pass dropped it: its entry is still there.
  if (c->listedIn_ != this) colliders_.emplace_back(c);
  c->listedIn_ = this;
  registryChanged_ = true;
}

void PhysicsSystem::Unregister(BoxCollider* c) {
  // The entry stays until the next pass drops the entries of dead or disabled colliders (so disabling
  // many colliders in one frame costs no search).
  (void)c;
  registryChanged_ = true;
}

void PhysicsSystem::Register(KinematicBody* b) { bodies_[b->gameObject()].emplace_back(b); }

void PhysicsSystem::Unregister(KinematicBody* b) {
  auto it = bodies_.find(b->gameObject());
  if (it == bodies_.end()) return;
  auto& list = it->second;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Handle<KinematicBody>& h) {
               return !h.alive() || h.Get() == b;
             }),
             list.end());
  if (list.empty()) bodies_.erase(it);
}

const KinematicBody* PhysicsSystem::BodyOf(const BoxCollider& c) const {
  if (bodies_.empty()) return nullptr;
  for (const GameObject* o = c.gameObject(); o; o = o->parent()) {
    auto it = bodies_.find(o);
    if (it == bodies_.end()) continue;
    for (const auto& h : it->second)
      if (const KinematicBody* b = h.Get(); b && b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

void PhysicsSystem::Collect(std::vector<Entry>& out) const {
  out.clear();
  // Colliders enabled together mostly share a parent: its world map is worked out once per run.
  const GameObject* lastParent = nullptr;
  bool haveParent = false;
  WorldMap parentMap;
  for (const auto& h : colliders_) {
    BoxCollider* c = h.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    const GameObject* o = c->gameObject();
    const GameObject* parent = o->parent();
    if (!haveParent || parent != lastParent) {
      parentMap = parent ? WorldMapOf(*parent) : WorldMap{};
      lastParent = parent;
      haveParent = true;
    }
    const WorldMap map = parentMap.Then(Affine::Local(o->localPosition(), o->localRotationZ(), o->localScale()));
    out.push_back({c, BodyOf(*c), WorldBox::Make(map, c->center, c->size)});
  }
}

void PhysicsSystem::TestPair(std::uint32_t i, std::uint32_t j) {
  const Bounds& ba = bounds_[i];
  const Bounds& bb = bounds_[j];
  if (bb.minY >= ba.maxY || ba.minY >= bb.maxY) return;
  const Entry& a = entries_[keys_[i].index];
  const Entry& b = entries_[keys_[j].index];
  if (a.body == b.body) return;  // colliders of one body never meet each other
  if (!InContact(a.box, b.box)) return;
  // Recorded in the lower-sequence-first orientation.
  const Entry& lo = a.collider->creationSequence() < b.collider->creationSequence() ? a : b;
  const Entry& hi = &lo == &a ? b : a;
  const std::uint64_t key = PairKey(lo.collider->creationSequence(), hi.collider->creationSequence());
  PairRecord rec{key,
                 lo.collider->epoch_,
                 hi.collider->epoch_,
                 Handle<KinematicBody>(lo.body),
                 Handle<KinematicBody>(hi.body),
                 lo.body ? lo.body->epoch_ : 0u,
                 hi.body ? hi.body->epoch_ : 0u};
  auto old = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                              [](const PairRecord& r, std::uint64_t k) { return r.key < k; });
  const bool known = old != pairs_.end() && old->key == key && old->epochA == rec.epochA && old->epochB == rec.epochB &&
                     old->bodyA == rec.bodyA && old->bodyB == rec.bodyB && old->bodyEpochA == rec.bodyEpochA &&
                     old->bodyEpochB == rec.bodyEpochB;
  next_.push_back(rec);
  if (known) return;
  for (int side = 0; side < 2; ++side) {
    const Entry& r = side == 0 ? lo : hi;
    const Entry& o = side == 0 ? hi : lo;
    reports_.push_back({Handle<BoxCollider>(r.collider), Handle<BoxCollider>(o.collider), r.collider->creationSequence(),
                        o.collider->creationSequence(), r.collider->epoch_, o.collider->epoch_});
  }
}

void PhysicsSystem::RunContacts(Engine& engine) {
  (void)engine;
  if (std::erase_if(colliders_, [](const Handle<BoxCollider>& h) {
        BoxCollider* c = h.Get();
        if (c && c->isActiveAndEnabled()) return false;
        if (c) c->listedIn_ = nullptr;
        return true;
      }) > 0)
    registryChanged_ = true;
  Collect(entries_);
  // Sweep over x. While the same colliders take part, last frame's order is nearly right and an
  // insertion sort finishes it (giving up for a full sort when things moved far); otherwise a full sort.
  const std::size_t n = entries_.size();
  auto before = [](const SortKey& x, const SortKey& y) { return x.minX != y.minX ? x.minX < y.minX : x.index < y.index; };
  bool sorted = false;
  if (!registryChanged_ && keys_.size() == n) {
    for (SortKey& k : keys_) k.minX = entries_[k.index].box.minX;
    std::size_t moves = 0;
    const std::size_t budget = 8 * n + 64;
    for (std::size_t i = 1; i < n && moves <= budget; ++i) {
      const SortKey k = keys_[i];
      std::size_t j = i;
      for (; j > 0 && before(k, keys_[j - 1]); --j) keys_[j] = keys_[j - 1];
      keys_[j] = k;
      moves += i - j;
    }
    if (moves > budget) std::sort(keys_.begin(), keys_.end(), before);
    sorted = true;
  }
  if (!sorted) {
    keys_.clear();
    for (std::size_t i = 0; i < n; ++i) keys_.push_back({entries_[i].box.minX, static_cast<std::uint32_t>(i)});
    std::sort(keys_.begin(), keys_.end(), before);
  }
  registryChanged_ = false;
  bounds_.clear();
  for (const SortKey& k : keys_) {
    const Entry& e = entries_[k.index];
    bounds_.push_back({e.box.minX, e.box.maxX, e.box.minY, e.box.maxY, e.body != nullptr});
  }

  next_.clear();
  reports_.clear();
  // Bodied and static colliders in x order; static pairs are never visited.
  moving_.clear();
  static_.clear();
  for (std::uint32_t i = 0; i < n; ++i) (bounds_[i].hasBody ? moving_ : static_).push_back(i);
  // Bodied with bodied: the plain sweep.
  for (std::size_t x = 0; x < moving_.size(); ++x)
    for (std::size_t y = x + 1; y < moving_.size(); ++y) {
      if (bounds_[moving_[y]].minX >= bounds_[moving_[x]].maxX) break;
      TestPair(moving_[x], moving_[y]);
    }
  // Bodied with static: each pair is found from the one that starts first in x (ties: from the bodied).
  for (std::size_t x = 0, p = 0; x < moving_.size(); ++x) {
    const Bounds& m = bounds_[moving_[x]];
    while (p < static_.size() && bounds_[static_[p]].minX < m.minX) ++p;
    for (std::size_t y = p; y < static_.size() && bounds_[static_[y]].minX < m.maxX; ++y) TestPair(moving_[x], static_[y]);
  }
  for (std::size_t y = 0, q = 0; y < static_.size(); ++y) {
    const Bounds& st = bounds_[static_[y]];
    while (q < moving_.size() && bounds_[moving_[q]].minX <= st.minX) ++q;
    for (std::size_t x = q; x < moving_.size() && bounds_[moving_[x]].minX < st.maxX; ++x) TestPair(moving_[x], static_[y]);
  }
  std::sort(next_.begin(), next_.end(), [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });
  pairs_.swap(next_);

  std::sort(reports_.begin(), reports_.end(), [](const Report& x, const Report& y) {
    if (x.reporterSeq != y.reporterSeq) return x.reporterSeq < y.reporterSeq;
    return x.otherSeq < y.otherSeq;
  });
  // Handlers may change anything; the list is a snapshot and each report checks that both sides are
  // still there and still the ones that met.
  std::vector<Report> reports;
  reports.swap(reports_);
  for (const Report& r : reports) Deliver(r);
  reports.clear();
  if (reports_.empty()) reports_.swap(reports);  // keep the capacity
}

void PhysicsSystem::Deliver(const Report& r) {
  BoxCollider* reporter = r.reporter.Get();
  BoxCollider* other = r.other.Get();
  if (!reporter || !other || !reporter->isActiveAndEnabled() || !other->isActiveAndEnabled()) return;
  if (reporter->epoch_ != r.reporterEpoch || other->epoch_ != r.otherEpoch) return;
  GameObject* obj = reporter->gameObject();
  std::vector<Handle<Component>> targets;
  for (std::size_t i = 0; i < obj->componentCount(); ++i) {
    Component* c = obj->GetComponentAt(i);
    if (c && c->isActiveAndEnabled() && dynamic_cast<ContactHandler*>(c)) targets.emplace_back(c);
  }
  for (const auto& h : targets) {
    Component* c = h.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    BoxCollider* o = r.other.Get();
    if (!o || !o->isActiveAndEnabled() || o->epoch_ != r.otherEpoch) return;
    dynamic_cast<ContactHandler*>(c)->OnContactBegin(*o);
  }
}

std::optional<RaycastHit> PhysicsSystem::Raycast(const Camera& camera, Vec2 screenPoint, float maxDistance) const {
  const Vec3 origin = camera.ScreenToWorld({screenPoint.x, screenPoint.y, 0.0f});
  std::optional<RaycastHit> best;
  std::uint64_t bestSeq = 0;
  for (const auto& h : colliders_) {
    BoxCollider* c = h.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    const WorldBox box = c->WorldShape();
    if (box.zMin < origin.z || !box.ContainsXY({origin.x, origin.y}, c->rayCut)) continue;
    const float distance = box.zMin - origin.z;
    if (distance > maxDistance) continue;
    const std::uint64_t seq = c->creationSequence();
    if (!best || distance < best->distance || (distance == best->distance && seq < bestSeq)) {
      best = RaycastHit{c, {origin.x, origin.y, box.zMin}, distance};
      bestSeq = seq;
    }
  }
  return best;
}

std::optional<RaycastHit> PhysicsSystem::RaycastFromCamera(Vec2 screenPoint, float maxDistance) const {
  UiSystem* ui = UiSystem::Of(&engine_);
  if (!ui) {
    LogWarning("Physics", "ray cast from the camera without a UI system (no camera): nothing hit");
    return std::nullopt;
  }
  Camera cam = ui->camera();
  cam.screenWidth = engine_.screenWidth();
  cam.screenHeight = engine_.screenHeight();
  return Raycast(cam, screenPoint, maxDistance);
}

}  // namespace pel
