// Test helpers for the engine tests: a component that writes each lifecycle call into a shared
// log ("name:Awake", "name:OnEnable", ...), and counters per call.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace pel::test {

struct CallLog {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
  std::size_t Count(const std::string& s) const {
    std::size_t n = 0;
    for (const auto& l : lines) n += l == s ? 1 : 0;
    return n;
  }
  void Clear() { lines.clear(); }
};

// Logs every lifecycle call as "<object name>:<call>". Optional hooks run inside a call.
class Probe : public ComponentT<Probe> {
 public:
  explicit Probe(CallLog* l = nullptr) : log(l) {}
  CallLog* log = nullptr;
  std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;
  int awakes = 0, enables = 0, starts = 0, updates = 0, lateUpdates = 0, disables = 0, destroys = 0;

  void Awake() override { Note("Awake", awakes, onAwake); }
  void OnEnable() override { Note("OnEnable", enables, onEnable); }
  void Start() override { Note("Start", starts, onStart); }
  void Update() override { Note("Update", updates, onUpdate); }
  void LateUpdate() override {
    ++lateUpdates;
    if (log) log->Add(Name() + ":LateUpdate");
  }
  void OnDisable() override { Note("OnDisable", disables, onDisable); }
  void OnDestroy() override { Note("OnDestroy", destroys, onDestroy); }

 private:
  std::string Name() const { return gameObject() ? gameObject()->name() : std::string("?"); }
  void Note(const char* what, int& counter, const std::function<void(Probe&)>& hook) {
    ++counter;
    if (log) log->Add(Name() + ":" + what);
    if (hook) hook(*this);
  }
};

}  // namespace pel::test
