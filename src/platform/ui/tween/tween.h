// Tweens: a target's value (position, scale, rotation, colour, transparency, fill, size, offsets, any
// float through a setter) moved over time with an ease, delay, loops (restart or yoyo), an id and
// callbacks. Bound to a target: killed without callbacks when it dies, runs on while it is inactive.
// Advanced in the tween stage (scaled time unless unscaled); made in frame N, first moves in N+1.
// Sequences put tweens and callbacks on one timeline that loops, pauses and dies as one.
// Not responsible for animators.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/time.h"
#include "platform/engine/handle.h"
#include "platform/engine/vec.h"
#include "platform/ui/color.h"
#include "platform/ui/tween/ease.h"

namespace pel {

class Engine;
class GameObject;
class Graphic;
class Image;
class CanvasGroup;
class RectTransform;
class LayoutElement;
class Material;
class TweenManager;

enum class LoopType { Restart, Yoyo };
// Rotation tweens: Shortest turns by the smallest angle (in (-180, 180]); Beyond360 uses the raw
// difference, so 90 -> -270 turns a whole -360.
enum class RotateMode { Shortest, Beyond360 };

// Refers to a tween; every setter returns the same reference so calls chain. Reads "not alive" once the
// tween completed or was killed.
class Tween {
 public:
  Tween() = default;
  bool alive() const;
  bool isPlaying() const;  // alive and not paused

  Tween& SetEase(Ease ease);
  Tween& SetDelay(double seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever (never completes)
  Tween& SetId(std::string id);
  Tween& SetUnscaled(bool unscaled = true);  // real time, not the scaled game time
  // The value given at creation is a speed (units per second): duration = |end - start| / speed, fixed
  // when the tween starts.
  Tween& SetSpeedBased(bool speedBased = true);
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);

  void Pause();
  void Play();
  // complete = true jumps to the end value and fires OnComplete; false stops silently.
  void Kill(bool complete = false);

 protected:
  friend class TweenManager;
  friend class Sequence;
  Tween(TweenManager* m, std::uint32_t slot, std::uint32_t gen) : manager_(m), slot_(slot), gen_(gen) {}
  TweenManager* manager_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

// A timeline of tweens and callbacks, itself a tween (delay, loops, id, callbacks, kills as above). A
// tween put in a sequence is stepped by it from then on, at its place on the timeline (its own delay and
// loops included; an endless one counts once). Append puts it after everything so far, Join at the start
// of the last one appended, Insert at a time. Callbacks run when the timeline passes their time going
// forward (yoyo passes back run none). A restart loop puts every tween back to its start value first.
// The sequence completes when its last loop ends; killing it ends its tweens too (with completion: each
// jumps to its end and completes, in timeline order, then the sequence).
class Sequence : public Tween {
 public:
  Sequence() = default;
  Sequence& Append(Tween t);
  Sequence& Join(Tween t);
  Sequence& Insert(double atSeconds, Tween t);
  Sequence& AppendInterval(double seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(double atSeconds, std::function<void()> fn);
  // One loop's length in seconds (0 once dead).
  double duration() const;

 private:
  friend class TweenManager;
  explicit Sequence(const Tween& t) : Tween(t) {}
};

class TweenManager {
 public:
  // Up to four float channels; the getter is read when the delay ends, the setter writes each step.
  using Getter = std::function<std::array<float, 4>()>;
  using Setter = std::function<void(const std::array<float, 4>&)>;
  // Optional: the end value computed from the start value (rotations turning the shortest way).
  using EndResolver = std::function<std::array<float, 4>(const std::array<float, 4>&)>;

  explicit TweenManager(Engine& engine);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The generic tween: `channels` floats from the getter's value (read at start) to `to`.
  Tween Make(const HandleTarget* target, int channels, Getter get, Setter set, std::array<float, 4> to,
             double durationSeconds, EndResolver resolveTo = nullptr);
  // An empty sequence, bound to `owner` when given (it and its tweens end silently when the owner dies).
  Sequence MakeSequence(const HandleTarget* owner = nullptr);
  // The tween stage: advances every tween made before this frame.
  void Step();

  // By id: pause, resume, kill (complete as for Tween::Kill). Return how many tweens they touched.
  int Pause(const std::string& id);
  int Play(const std::string& id);
  int Kill(const std::string& id, bool complete = false);
  // Every tween bound to `target`; when `target` is an object, also those bound to its components.
  int KillTarget(const HandleTarget* target, bool complete = false);
  int KillAll(bool complete = false);
  int activeCount() const;
  // Whether `m` is a manager that still exists.
  static bool IsLive(const TweenManager* m);

 private:
  friend class Tween;
  friend class Sequence;
  struct Data;
  struct Entry;
  Data* Find(std::uint32_t slot, std::uint32_t gen) const;
  void Finish(std::uint32_t slot);
  void KillData(std::uint32_t slot, bool complete);
  // Pauses or resumes every tween with `id`; how many.
  int SetPaused(const std::string& id, bool paused);
  // Kills every tween `match` picks (chosen first, so kills from completion callbacks are safe); how many.
  int KillWhere(const std::function<bool(const Data&)>& match, bool complete);
  static void ApplyAt(Data& d, float elapsedFraction);
  // Reads the start value (when the delay ends) and runs OnStart; false when that killed the tween.
  bool StartTween(std::uint32_t slot);
  // Sequences: add an entry; one loop's length; move the timeline to `t` (false when a callback killed
  // the sequence); put the tweens back to their start values.
  void AddEntry(std::uint32_t seqSlot, std::uint32_t seqGen, Entry entry, int where);
  static Micros ChildLength(const Data& d);
  Micros SequenceLength(const Data& seq) const;
  bool SeekSequence(std::uint32_t slot, Micros t, bool forward);
  bool SeekChild(std::uint32_t slot, std::uint32_t gen, Micros local, bool forward);
  void RewindSequence(Data& seq);
  void StepSequence(std::uint32_t slot, Micros dt);
  void FinishSequenceChildren(Data& seq);

  Engine& engine_;
  std::vector<std::unique_ptr<Data>> slots_;
  std::vector<std::uint32_t> free_;
  // Live tweens in the order they were made (slot, generation): the stage steps them in this order, so a
  // tween reusing a freed slot never runs before one made earlier.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> order_;
};

// --- Typed tweens on the current engine's UI system (Engine::Current()). Durations in seconds.
Sequence TweenSequence(const HandleTarget* owner = nullptr);
Tween TweenLocalMove(GameObject* target, Vec3 to, double duration);
Tween TweenMove(GameObject* target, Vec3 worldTo, double duration);
Tween TweenLocalMoveX(GameObject* target, float to, double duration);
Tween TweenLocalMoveY(GameObject* target, float to, double duration);
Tween TweenAnchorPos(RectTransform* target, Vec2 to, double duration);
Tween TweenAnchorPosX(RectTransform* target, float to, double duration);
Tween TweenAnchorPosY(RectTransform* target, float to, double duration);
Tween TweenSizeDelta(RectTransform* target, Vec2 to, double duration);
Tween TweenOffsetMin(RectTransform* target, Vec2 to, double duration);
Tween TweenOffsetMax(RectTransform* target, Vec2 to, double duration);
Tween TweenScale(GameObject* target, Vec3 to, double duration);
Tween TweenScale(GameObject* target, float to, double duration);
Tween TweenLocalRotateZ(GameObject* target, float toDegrees, double duration, RotateMode mode = RotateMode::Shortest);
Tween TweenRotateZ(GameObject* target, float toWorldDegrees, double duration, RotateMode mode = RotateMode::Shortest);
Tween TweenColor(Graphic* target, Color to, double duration);
Tween TweenFade(Graphic* target, float toAlpha, double duration);
Tween TweenFade(CanvasGroup* target, float toAlpha, double duration);
Tween TweenFill(Image* target, float to, double duration);
// A layout element's preferred size (both axes, or one); an unstated size (negative) starts from 0.
Tween TweenPreferredSize(LayoutElement* target, Vec2 to, double duration);
Tween TweenPreferredWidth(LayoutElement* target, float to, double duration);
Tween TweenPreferredHeight(LayoutElement* target, float to, double duration);
// A material colour: bound to `owner` (the tween dies with it); the material is shared, not owned.
Tween TweenMaterialColor(const HandleTarget* owner, std::shared_ptr<Material> material, std::string property,
                         Color to, double duration);
// A number from `from` to `to`, handed to `setter` each step; bound to `owner` (may be null: unbound).
Tween TweenFloat(const HandleTarget* owner, float from, float to, double duration, std::function<void(float)> setter);

// Shorthands on the current engine's tween manager.
int KillTweens(const HandleTarget* target, bool complete = false);
int KillTweens(const std::string& id, bool complete = false);
int PauseTweens(const std::string& id);
int PlayTweens(const std::string& id);

}  // namespace pel
