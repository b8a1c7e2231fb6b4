// Curve sampling and the clip builders.
#include "platform/anim/animation_clip.h"

#include <algorithm>

namespace pel {

// Samples keyframe curves and builds clips from key lists. The builders keep keys and events in
// time order, which the binary search in Evaluate and the last-key lookup in length rely on.
// Colours and sprites also end up as float curves through Curve, so there is one kind of curve to
// sample.
float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // First key after `time`.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  // The early returns leave `time` strictly between the first and last key, so both `it` and `it -
  // 1` are valid.
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  if (interpolation == Interpolation::Constant || b.time <= a.time) return a.value;
  // Keys (1, 10) and (3, 20) at time 1.5 give f = 0.25 and the value 12.5.
  const float f = (time - a.time) / (b.time - a.time);
  return a.value + (b.value - a.value) * f;
}

float AnimationClip::length() const {
  // A set length of 0 counts as set; only a negative one, the default, is derived from the keys
  // and events.
  if (length_ >= 0.0f) return length_;
  float end = 0.0f;
  for (const auto& c : curves)
    if (!c.keys.empty()) end = std::max(end, c.keys.back().time);
  for (const auto& e : events) end = std::max(end, e.time);
  return end;
}

AnimationClip& AnimationClip::Curve(std::string path, AnimProperty property, std::vector<Keyframe> keys,
                                    Interpolation interpolation) {
  // Keys at equal times keep their given order, so (1, 0) followed by (1, 5) makes a jump from 0
  // to 5.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  curves.push_back({std::move(path), property, interpolation, std::move(keys)});
  return *this;
}

AnimationClip& AnimationClip::Colors(const std::string& path, const std::vector<std::pair<float, Color>>& keys,
                                     Interpolation interpolation) {
  std::vector<Keyframe> r, g, b, a;
  for (const auto& [t, c] : keys) {
    r.push_back({t, c.r});
    g.push_back({t, c.g});
    b.push_back({t, c.b});
    a.push_back({t, c.a});
  }
  Curve(path, AnimProperty::ColorR, std::move(r), interpolation);
  Curve(path, AnimProperty::ColorG, std::move(g), interpolation);
  Curve(path, AnimProperty::ColorB, std::move(b), interpolation);
  return Curve(path, AnimProperty::ColorA, std::move(a), interpolation);
}

AnimationClip& AnimationClip::Sprites(std::string path, const std::vector<std::pair<float, SpritePtr>>& keys) {
  std::vector<Keyframe> k;
  for (const auto& [t, s] : keys) {
    // The key's value is the index the sprite is about to get: with 3 sprites in the clip, the
    // next key holds 3.
    k.push_back({t, static_cast<float>(sprites.size())});
    sprites.push_back(s);
  }
  return Curve(std::move(path), AnimProperty::Sprite, std::move(k), Interpolation::Constant);
}

AnimationClip& AnimationClip::Event(float time, std::string function) {
  auto it = std::upper_bound(events.begin(), events.end(), time,
                             [](float t, const AnimationEventKey& e) { return t < e.time; });
  events.insert(it, {time, std::move(function)});
  return *this;
}

}  // namespace pel
