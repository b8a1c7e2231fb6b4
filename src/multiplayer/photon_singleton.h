// The one-per-run base of the relay's managers: Instance() returns the stored instance, else the first
// one found in the loaded scenes, else a new object (kept across scene loads) with one added; the
// result is stored. A manager keeps its object across scene loads when it starts.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

namespace pel {

template <class T>
class PhotonSingleton : public Component {
 public:
  static T* Instance() {
    if (T* t = instance.Get()) return t;
    Engine* engine = Engine::Current();
    if (engine == nullptr) return nullptr;
    T* found = engine->FindComponent<T>();
    if (found == nullptr) {
      GameObject* o = engine->CreateObject(T::kObjectName);
      engine->SetSurvivesSceneLoad(o);
      found = o->AddComponent<T>();
    }
    instance = Handle<T>(found);
    return found;
  }
  // The stored instance, without finding or making one.
  static T* Existing() { return instance.Get(); }

 protected:
  // The base start-up of these managers: only keep the object across scene loads.
  void KeepAcrossSceneLoads() {
    if (Engine* e = engine()) e->SetSurvivesSceneLoad(gameObject());
  }
  static inline Handle<T> instance;
};

}  // namespace pel
