// The base of the manager components reached through T::Instance(): one stored instance per type,
// found in the loaded scenes or created on first use, and the first-instance rule for copies placed in
// scenes. Not responsible for keeping the manager across scene loads (a manager asks for that itself).
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

namespace pel {

// Use as `class InputController : public Singleton<InputController> { ... };`. A derived class that
// defines Awake calls Singleton<T>::Awake() first; when that destroyed the object (a second copy),
// `instance` is not this component and the rest of Awake should do nothing.
template <class T>
class Singleton : public ComponentT<T> {
 public:
  // The one component of type T; reads absent the moment it is destroyed.
  static inline Handle<T> instance;

  // The stored instance while it lives; else the first T on an object active in the loaded scenes
  // (even one whose Awake has not run yet); else a new object holding a new T. Null without an engine.
  static T* Instance() {
    if (T* stored = instance.Get()) return stored;
    Engine* engine = Engine::Current();
    if (engine == nullptr) return nullptr;
    if (T* found = engine->template FindComponent<T>()) {
      instance = found;
      return found;
    }
    GameObject* holder = engine->CreateObject("Singleton");
    T* created = holder->template AddComponent<T>();  // its Awake stores it
    holder->SetName(created->TypeName());
    instance = created;
    return created;
  }

  // Creation step: the first instance wins. Stored elsewhere -> this copy's object is destroyed.
  void Awake() override {
    T* self = static_cast<T*>(this);
    T* stored = instance.Get();
    if (stored == nullptr) {
      instance = self;
    } else if (stored != self) {
      this->engine()->Destroy(this->gameObject());
    }
  }
};

}  // namespace pel
