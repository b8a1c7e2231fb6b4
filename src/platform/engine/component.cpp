// Component's own state changes (enabled flag) and the forwarding of routines and delayed calls to
// the engine that runs them. The lifecycle order itself is decided in engine.cpp.
#include "platform/engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/base/log.h"
#include "platform/engine/engine.h"

namespace pel {

// Implements the component side of enabling, routines and delayed calls. The engine is reached
// through the owning object, so a component without an object has none: its calls then do nothing,
// and starting a routine logs a warning and returns an empty handle. SetEnabled records the flag
// first and runs the hooks through the engine only for a living component.
Component::Component(const Component& other) : HandleTarget(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Engine* Component::engine() const { return object_ ? object_->engine() : nullptr; }

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && d) ? d : mangled;
  // The demangler allocates the buffer with malloc, so it is released with free; a null pointer is
  // fine here.
  std::free(d);
  // Drop the namespaces (outside template arguments): "pel::ui::Image" -> "Image".
  int depth = 0;
  std::size_t cut = 0;
  // For "pel::Box<pel::ui::Image>" cut becomes 5 and stays there, because the later "::" lie at
  // depth 1; the result is "Box<pel::ui::Image>".
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    else if (name[i] == '>') --depth;
    else if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i + 2;
  }
  return name.substr(cut);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Engine* e = engine();
  if (!e || !alive()) return;
  object_->MarkChanged();
  if (enabled) {
    // A component that has not had Awake yet is left to the activation pass, which runs Awake
    // first and then reads the flag set above.
    if (object_->activeInHierarchy() && awoken_) e->EnableComponent(this);
  } else {
    // No check is needed here: the engine ignores a component whose OnEnable has not run.
    e->DisableComponent(this);
  }
}

bool Component::isActiveAndEnabled() const {
  return alive() && enabled_ && object_ && object_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) { return StartRoutine(std::string(), std::move(routine)); }

RoutineHandle Component::StartRoutine(std::string name, Routine routine) {
  Engine* e = engine();
  if (!e) {
    LogWarning("Routine", "routine \"" + name + "\" not started: " + TypeName() + " is not in a scene");
    return {};
  }
  return e->StartRoutine(*this, std::move(name), std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (Engine* e = engine()) e->StopRoutine(handle);
}

void Component::StopRoutine(std::string_view name) {
  if (Engine* e = engine()) e->StopRoutines(*this, name);
}

void Component::StopAllRoutines() {
  if (Engine* e = engine()) e->StopAllRoutines(*this);
}

void Component::Invoke(std::string name, double delaySeconds, std::function<void()> fn) {
  if (Engine* e = engine()) e->Invoke(*this, std::move(name), delaySeconds, std::move(fn));
}

void Component::InvokeRepeating(std::string name, double firstDelaySeconds, double periodSeconds,
                                std::function<void()> fn) {
  if (Engine* e = engine()) e->InvokeRepeating(*this, std::move(name), firstDelaySeconds, periodSeconds, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
  if (Engine* e = engine()) e->CancelInvoke(*this, name);
}

void Component::CancelInvoke() {
  if (Engine* e = engine()) e->CancelAllInvokes(*this);
}

bool Component::IsInvoking(std::string_view name) const {
  Engine* e = engine();
  // The engine reads an empty name as "any call", so an empty name is answered with false here;
  // the overload without a name passes it on purpose.
  return e && !name.empty() && e->IsInvoking(*this, name);
}

bool Component::IsInvoking() const {
  Engine* e = engine();
  return e && e->IsInvoking(*this, std::string_view());
}

}  // namespace pel
