// Shared set-up for the contact and ray-cast tests: an engine on the harness clock with a UI system
// (for the camera) and a physics system, a probe component that logs the reports it gets, and helpers
// that build boxes. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/ui_system.h"
#include "support/engine_harness.h"

namespace pel::test {

// Logs "<own name><-<other name>" for every report, and the frame and stage it came in.
class ContactProbe : public ComponentT<ContactProbe>, public ContactHandler {
 public:
  std::vector<std::string>* log = nullptr;
  std::vector<std::int64_t>* frames = nullptr;
  // Optional reaction, run after logging.
  std::function<void(ContactProbe&, BoxCollider&)> react;
  void OnContactBegin(BoxCollider& other) override {
    if (log) log->push_back(gameObject()->name() + "<-" + other.gameObject()->name());
    if (frames) frames->push_back(engine()->stage() == FrameStage::Contacts ? engine()->frameCount() : -1);
    if (react) react(*this, other);
  }
};

class PhysicsTest : public ::testing::Test {
 public:
  PhysicsTest() { h.engine().SetScreenSize(1080, 1920); }

  Engine& engine() { return h.engine(); }

  // An object at `pos` (local to `parent`) with a box collider of `size` centred on it, a probe and,
  // when asked, a kinematic body.
  GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, bool body, GameObject* parent = nullptr) {
    GameObject* o = engine().CreateObject(name, parent);
    o->SetLocalPosition(pos);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    if (body) o->AddComponent<KinematicBody>();
    Probe(o);
    return o;
  }
  ContactProbe* Probe(GameObject* o) {
    if (auto* p = o->GetComponent<ContactProbe>()) return p;
    auto* p = o->AddComponent<ContactProbe>();
    p->log = &log;
    p->frames = &frames;
    return p;
  }
  // The reports so far, then cleared.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    frames.clear();
    return out;
  }

  std::vector<std::string> log;
  std::vector<std::int64_t> frames;
  EngineHarness h;
  UiSystem ui{h.engine()};
  PhysicsSystem physics{h.engine()};
};

using Reports = std::vector<std::string>;

}  // namespace pel::test
