// Template tween components: each authored step becomes a typed tween on the target, the steps one
// sequence; playing by id looks the components up among active objects.
#include "platform/ui/tween/tween_animation.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace pel {

// Turns authored steps into one running sequence and keeps it in running_, so that a restart or a
// stop can kill it. Play picks the target, has MakeStep build a tween for each step, and appends
// or joins it; completion comes back to onComplete through a handle. PlayAnimationsById gathers
// the matches first and only then calls Play on them. A copy takes the authored values but not
// running_, so it starts with no sequence.
TweenAnimation::TweenAnimation(const TweenAnimation& o)
    : ComponentT<TweenAnimation>(o), id(o.id), steps(o.steps), autoPlay(o.autoPlay), loops(o.loops),
      loopType(o.loopType), unscaled(o.unscaled), target(o.target), onComplete(o.onComplete) {}

void TweenAnimation::RemapReferences(const CloneMap& map) {
  map.Remap(target);
  onComplete.Remap(map);
}

Tween TweenAnimation::MakeStep(GameObject* on, const TweenStep& s) const {
  using K = TweenStep::Kind;
  switch (s.kind) {
    case K::AnchorPos:
      if (RectTransform* rt = RectTransform::Of(on)) return TweenAnchorPos(rt, {s.to.x, s.to.y}, s.duration);
      break;
    case K::LocalMove:
      return TweenLocalMove(on, s.to, s.duration);
    case K::Scale:
      return TweenScale(on, s.to, s.duration);
    case K::RotateZ:
      return TweenLocalRotateZ(on, s.to.x, s.duration);
    case K::Fade:
      // A Graphic is tried before a CanvasGroup: on an object with both, only the graphic fades
      // and the group's alpha stays.
      if (Graphic* g = on->GetComponent<Graphic>()) return TweenFade(g, s.to.x, s.duration);
      if (CanvasGroup* g = on->GetComponent<CanvasGroup>()) return TweenFade(g, s.to.x, s.duration);
      break;
    case K::Color:
      if (Graphic* g = on->GetComponent<Graphic>()) return TweenColor(g, s.color, s.duration);
      break;
    case K::SizeDelta:
      if (RectTransform* rt = RectTransform::Of(on)) return TweenSizeDelta(rt, {s.to.x, s.to.y}, s.duration);
      break;
    case K::Interval:
      break;
  }
  // Nothing to move (an interval, or a step whose part is missing): time passes all the same.
  return TweenFloat(on, 0, 1, s.duration, [](float) {});
}

void TweenAnimation::Play() {
  // Killed before the target is checked, so a run already under way ends even when nothing new can
  // start.
  running_.Kill();
  GameObject* on = target ? target.Get() : gameObject();
  if (!on || !on->alive()) return;
  Sequence seq = TweenSequence(on);
  for (const TweenStep& s : steps) {
    Tween t = MakeStep(on, s);
    t.SetEase(s.ease).SetDelay(s.delay);
    // Steps with join false, true, false start the first two together and the third after them.
    if (s.join) seq.Join(t);
    else seq.Append(t);
  }
  seq.SetLoops(loops, loopType).SetUnscaled(unscaled);
  if (!id.empty()) seq.SetId(id);
  // The sequence runs on the target, which may outlive this component; the handle then yields null
  // and the callback does nothing.
  const Handle<TweenAnimation> self(this);
  seq.OnComplete([self] {
    if (TweenAnimation* a = self.Get()) a->onComplete.Invoke();
  });
  running_ = seq;
}

void TweenAnimation::Stop(bool complete) { running_.Kill(complete); }

int PlayAnimationsById(const std::string& id, GameObject* root) {
  std::vector<TweenAnimation*> found;
  auto collect = [&](const GameObject& r) {
    for (TweenAnimation* a : r.GetComponentsInChildren<TweenAnimation>(false))
      if (a->id == id && a->isActiveAndEnabled()) found.push_back(a);
    return true;
  };
  if (root) {
    if (root->activeInHierarchy()) collect(*root);
  } else if (Engine* e = Engine::Current()) {
    e->ForEachRoot(collect);
  }
  // Handles: playing one may build or destroy objects.
  std::vector<Handle<TweenAnimation>> handles(found.begin(), found.end());
  // Counts the components still alive at their turn; one destroyed by an earlier Play is skipped.
  int n = 0;
  for (const auto& h : handles)
    if (TweenAnimation* a = h.Get()) {
      a->Play();
      ++n;
    }
  return n;
}

}  // namespace pel
