// The world: loaded scenes and their objects, the frame loop (Step), scaled and real time, the
// schedule of routines and delayed calls, destruction at the end of the frame, scene loading, the
// registered stage systems and the settings commit. Headless: time and input are passed in; no
// clock reads, no window. Not responsible for UI, drawing or storage formats (their own layers).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/time.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_event.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

namespace pel {

class SettingsStore;

namespace detail {
struct RoutineState;
struct TimedItem;
}  // namespace detail

class Engine {
 public:
  // The longest frame scaled time moves by (a long pause or a stall does not fast-forward the game).
  static constexpr Micros kMaxScaledDelta = 333'000;
  // Frames an asynchronous scene load takes (progress steps of 1/kSceneLoadFrames).
  static constexpr int kSceneLoadFrames = 4;

  Engine();
  ~Engine();  // destroys every object (OnDisable/OnDestroy run), stops routines, commits settings
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The most recently constructed engine still alive (the free functions below use it).
  static Engine* Current();
  // The live engine with this serial number, or null (lets handles outlive their engine safely).
  static Engine* FromSerial(std::uint64_t serial);

  // --- The frame. One call = one frame, in this order: (1) start pass, (2) input + pause/focus +
  // main-thread queue + scene loads, (3) updates, (4) tweens, (5) due delayed calls and routine
  // resumptions (one queue, by due time then scheduling order), (6) animators, (7) contacts, (8) late
  // updates, (9) layout, (10) draw, (11) end-of-frame resumptions (FIFO), (12) destroy callbacks and
  // frees, (13) settings commit.
  void Step(Micros dt, std::span<const InputEvent> events = {});
  FrameStage stage() const { return stage_; }

  // --- Time. Scaled time moves by min(dt, kMaxScaledDelta) * timeScale per frame; real time by dt.
  Micros time() const { return scaledNow_; }
  Micros deltaTime() const { return scaledDelta_; }
  Micros unscaledTime() const { return realNow_; }
  Micros unscaledDeltaTime() const { return realDelta_; }
  double timeSeconds() const { return MicrosToSeconds(scaledNow_); }
  float deltaSeconds() const { return MicrosToSecondsF(scaledDelta_); }
  double realtimeSinceStartup() const { return MicrosToSeconds(realNow_); }
  float unscaledDeltaSeconds() const { return MicrosToSecondsF(realDelta_); }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale);
  // Index of the current frame (of the last one between steps); -1 before the first step.
  std::int64_t frameCount() const { return frame_; }
  // A hint for the presenter only; the engine steps whatever dt it is given.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // --- This frame's input and application state.
  const std::vector<InputEvent>& frameEvents() const { return frameEvents_; }
  bool backPressedThisFrame() const { return backPressed_; }
  bool paused() const { return paused_; }
  bool focused() const { return focused_; }
  bool quitRequested() const { return quitRequested_; }
  // Whether the game wants typed text (an input field has focus). The front end reads it after each
  // step and switches its text input (on-screen keyboard, IME) to match; TextInput events arrive only
  // while it is on.
  bool textInputRequested() const { return textInputRequested_; }
  void SetTextInputRequested(bool on) { textInputRequested_ = on; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height);
  Event<bool> applicationPause;    // true when paused, false on resume
  Event<bool> applicationFocus;
  Event<> applicationQuit;
  Event<int, int> screenResized;   // width, height
  Event<const std::string&> sceneLoaded;  // scene name

  // --- Objects. Main thread only.
  // A new active object: under `parent`, or a root of the active scene.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Copies `original` (a template or a live subtree) with every component and its state. The copy's
  // root is named "<name>(Clone)". Without a parent it becomes a root placed where the original is in
  // the world; with one, worldPositionStays keeps the original's world placement, else its locals.
  // Awake/OnEnable of the copy run (pre-order) before this returns.
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr, bool worldPositionStays = false);
  // Copies the object holding `component` and returns the copy's matching component.
  template <class T>
  T* Instantiate(const T& component, GameObject* parent = nullptr, bool worldPositionStays = false) {
    return static_cast<T*>(InstantiateComponent(component, parent, worldPositionStays));
  }
  // Dead and detached at once (handles read null, finds and counts no longer see it, its routines
  // and delayed calls end); OnDisable/OnDestroy run at the end of the frame, children first.
  void Destroy(GameObject* object);
  // Destroy after `delaySeconds` of scaled time (not cancelled by deactivation); <= 0: at once.
  void Destroy(GameObject* object, double delaySeconds);
  // Removes a component (the same rules as destroying an object). Refused, with a warning, while another
  // component of the object requires it (Component::Requires).
  void Destroy(Component* component);
  // First object with this exact name that is active in the hierarchy (scenes in load order, then
  // the survivors; pre-order).
  GameObject* FindObject(std::string_view name) const;
  // First component of type T on an object active in the hierarchy.
  template <class T>
  T* FindComponent() const {
    T* found = nullptr;
    ForEachRoot([&](const GameObject& root) {
      found = root.GetComponentInChildren<T>(false);
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    ForEachRoot([&](const GameObject& root) {
      for (T* t : root.GetComponentsInChildren<T>(false)) out.push_back(t);
      return true;
    });
    return out;
  }
  // Calls visit(root) for the roots of every loaded scene, then the survivors; false stops.
  template <class F>
  void ForEachRoot(F&& visit) const {
    for (const auto& s : scenes_)
      for (const auto& r : s->roots())
        if (!visit(*r)) return;
    for (const auto& r : survivors_->roots())
      if (!visit(*r)) return;
  }
  // Marks a root (or the root of `object`) to be kept across single scene loads.
  void SetSurvivesSceneLoad(GameObject* object, bool survives = true);

  // --- Scenes
  void RegisterScene(std::string name, SceneBuilder builder);
  // Destroys (single mode) every root not marked to survive, builds the scene, raises sceneLoaded.
  Scene* LoadScene(std::string_view name, SceneLoadMode mode = SceneLoadMode::Single);
  // The same, spread over kSceneLoadFrames frames (advanced in stage 2). Null for an unknown name.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name, SceneLoadMode mode = SceneLoadMode::Single);
  Scene* activeScene() const { return activeScene_; }
  void SetActiveScene(Scene* scene);
  Scene* GetScene(std::string_view name) const;
  const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return scenes_; }
  Scene& survivorScene() const { return *survivors_; }

  // --- Stage systems (not owned; remove before destroying them).
  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);

  // --- Settings: committed at the end of every frame, at pause and at quit.
  void SetSettingsStore(SettingsStore* store) { settings_ = store; }
  SettingsStore* settingsStore() const { return settings_; }
  // An extra commit step (runs after the settings store's commit), for stores of other kinds.
  void SetCommitHook(std::function<void()> hook) { commitHook_ = std::move(hook); }
  void CommitSettings();

  // --- Threads. Post is callable from any thread; the work runs in stage 2 of the next frame.
  void Post(std::function<void()> fn) { queue_->Post(std::move(fn)); }
  const std::shared_ptr<MainThreadQueue>& mainThreadQueue() const { return queue_; }

  // --- Routines and delayed calls (the Component methods forward here).
  RoutineHandle StartRoutine(Component& owner, std::string name, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutines(Component& owner, std::string_view name);
  void StopAllRoutines(Component& owner);
  bool IsRoutineRunning(RoutineHandle handle) const;
  void Invoke(Component& owner, std::string name, double delaySeconds, std::function<void()> fn);
  void InvokeRepeating(Component& owner, std::string name, double firstDelaySeconds, double periodSeconds,
                       std::function<void()> fn);
  void CancelInvoke(Component& owner, std::string_view name);
  void CancelAllInvokes(Component& owner);
  bool IsInvoking(const Component& owner, std::string_view name) const;

  // --- Diagnostics
  // The object tree, one object per line: indentation, name, flags, components.
  std::string DumpTree() const;
  // Running routines and pending delayed calls with their owners and due times.
  std::string DumpPending() const;
  std::size_t runningRoutineCount() const;
  std::size_t pendingCallCount() const;
  std::size_t objectCount() const;

 private:
  friend class GameObject;
  friend class Component;
  friend struct WaitSeconds;
  friend struct WaitRealSeconds;
  friend struct WaitNextFrame;
  friend struct WaitEndOfFrame;
  friend struct WaitUntil;
  friend struct WaitWhile;
  friend struct JoinAwaiter;
  friend class Routine;
  friend class RoutineHandle;
  struct Internals;

  Component* InstantiateComponent(const Component& c, GameObject* parent, bool worldPositionStays);
  GameObject* InstantiateImpl(const GameObject& original, GameObject* parent, bool worldPositionStays, CloneMap& map);
  std::unique_ptr<GameObject> CopyTree(const GameObject& src, CloneMap& map, std::vector<Component*>& copies);
  void AttachRoot(std::unique_ptr<GameObject> obj, Scene* scene);
  std::unique_ptr<GameObject> Detach(GameObject* obj);
  void RefreshActive(GameObject* obj);
  void RefreshActive(std::span<GameObject* const> objs);
  void RunEnableFor(GameObject* obj);
  void RunDisableFor(GameObject* obj);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void AwakeComponent(Component* c);
  void KillTree(GameObject* obj);
  void KillComponent(Component* c);
  void QueueStart(Component* c);
  void AddUpdater(Component* c);
  void RemoveUpdater(Component* c);
  void PauseUpdater(Component* c);
  void RunStartPass();
  void RunUpdatePass(bool late);
  void HandleInput(std::span<const InputEvent> events);
  void AdvanceSceneLoads();
  void RunTimers();
  void RunEndOfFrame();
  void RunDestroys();
  void FinishSceneLoad(SceneLoadOperation& op);
  void DestroyTreeCallbacks(GameObject* obj);
  void SendToActiveComponents(const std::function<void(Component&)>& fn);

  // Routine scheduling (used by the awaitables).
  detail::RoutineState* StateOf(std::coroutine_handle<> h) const;
  void ResumeRoutine(detail::RoutineState* s);
  void FinishRoutine(detail::RoutineState* s);
  void StopRoutineState(detail::RoutineState* s);
  void WaitTime(std::coroutine_handle<> h, double seconds, bool real);
  void WaitFrame(std::coroutine_handle<> h);
  void WaitEnd(std::coroutine_handle<> h);
  void WaitPredicate(std::coroutine_handle<> h, std::function<bool()> pred, bool whileTrue);
  void WaitJoin(std::coroutine_handle<> h, RoutineHandle target);
  RoutineHandle StartChild(std::coroutine_handle<> parent, Routine child);
  detail::TimedItem& PushItem();

  FrameStage stage_ = FrameStage::Idle;
  std::int64_t frame_ = -1;
  Micros scaledNow_ = 0;
  Micros scaledDelta_ = 0;
  Micros realNow_ = 0;
  Micros realDelta_ = 0;
  float timeScale_ = 1.0f;
  int targetFrameRate_ = 60;
  bool backPressed_ = false;
  bool paused_ = false;
  bool focused_ = true;
  bool quitRequested_ = false;
  bool textInputRequested_ = false;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  std::vector<InputEvent> frameEvents_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> survivors_;
  Scene* activeScene_ = nullptr;
  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::vector<std::shared_ptr<SceneLoadOperation>> loads_;

  std::vector<EngineSystem*> systems_;
  SettingsStore* settings_ = nullptr;
  std::function<void()> commitHook_;
  std::shared_ptr<MainThreadQueue> queue_;

  std::unique_ptr<Internals> in_;
  Engine* previousCurrent_ = nullptr;
  std::uint64_t serial_ = 0;
};

// --- Shorthands on the current engine (Engine::Current()), for game code.
inline GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr, bool worldPositionStays = false) {
  return Engine::Current()->Instantiate(original, parent, worldPositionStays);
}
inline void Destroy(GameObject* object) { Engine::Current()->Destroy(object); }
inline void Destroy(GameObject* object, double delaySeconds) { Engine::Current()->Destroy(object, delaySeconds); }
inline void Destroy(Component* component) { Engine::Current()->Destroy(component); }
inline GameObject* FindObject(std::string_view name) { return Engine::Current()->FindObject(name); }
template <class T>
T* FindComponent() {
  return Engine::Current()->FindComponent<T>();
}

}  // namespace pel
