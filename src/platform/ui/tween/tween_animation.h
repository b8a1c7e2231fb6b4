// Template tween components: a window's builder authors a list of steps (what moves, to what, for how
// long, with which ease and delay, after or together with the previous step) on an object; Play builds
// them into one sequence on the object (or on a target object) and runs it, restarting when it runs
// already. An animation with an id can be played by that id, from code that does not hold the component
// (the "out" animation of a window when its countdown ends). Copies of the object copy the steps.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/vec.h"
#include "platform/ui/color.h"
#include "platform/ui/tween/ease.h"
#include "platform/ui/tween/tween.h"
#include "platform/ui/ui_event.h"

namespace pel {

struct TweenStep {
  enum class Kind {
    AnchorPos,  // the rect's anchored position to `to` (x, y)
    LocalMove,  // the local position to `to`
    Scale,      // the local scale to `to`
    RotateZ,    // the local z rotation to `to.x` degrees, the shortest way
    Fade,       // the first graphic's alpha, or the group's, to `to.x`
    Color,      // the first graphic's colour to `color`
    SizeDelta,  // the rect's size delta to `to` (x, y)
    Interval,   // nothing, for `duration`
  };
  Kind kind = Kind::Scale;
  Vec3 to{1, 1, 1};
  Color color = Color::White();
  double duration = 0.3;
  double delay = 0.0;
  Ease ease = Ease::OutQuad;
  bool join = false;  // starts with the previous step instead of after it
};

class TweenAnimation final : public ComponentT<TweenAnimation> {
 public:
  TweenAnimation() = default;
  TweenAnimation(const TweenAnimation& other);

  std::string id;
  std::vector<TweenStep> steps;
  bool autoPlay = false;  // plays in Start
  int loops = 1;          // -1: forever
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  Handle<GameObject> target;  // null: this object
  UiEvent<> onComplete;

  // Builds the steps into a sequence and plays it; a running one is killed first (without completing).
  void Play();
  // Kills the running sequence (complete = true: every step jumps to its end and completion runs).
  void Stop(bool complete = false);
  bool isPlaying() const { return running_.isPlaying(); }

  void Start() override {
    if (autoPlay) Play();
  }
  void RemapReferences(const CloneMap& map) override;

 private:
  Tween MakeStep(GameObject* on, const TweenStep& step) const;
  Sequence running_;
};

// Plays every enabled animation with `id` on objects active in the hierarchy below and including `root`
// (or in every loaded scene and among the kept objects, when `root` is null); how many it played.
int PlayAnimationsById(const std::string& id, GameObject* root = nullptr);

}  // namespace pel
