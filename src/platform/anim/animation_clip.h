// Keyframe clips: curves of a property of an object below the animated one (by child path), sampled at a
// time, and named events at times. Properties: position (anchored position for rect transforms, else
// the local position), scale, turn about z, graphic colour channels, group transparency and the sprite
// of an image. Clips are data built in code (builders below) and shared read-only between animators.
// Not responsible for playing them (animator.h).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/graphic.h"

namespace pel {

enum class AnimProperty {
  PositionX,
  PositionY,
  PositionZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  RotationZ,
  ColorR,
  ColorG,
  ColorB,
  ColorA,
  GroupAlpha,  // the object's CanvasGroup
  Sprite,      // the object's Image; key values index the clip's sprite list
};

enum class Interpolation { Linear, Constant };

struct Keyframe {
  float time = 0;  // seconds
  float value = 0;
};

struct AnimationCurve {
  std::string path;  // child path from the animated object ("" = the object itself)
  AnimProperty property = AnimProperty::PositionX;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<Keyframe> keys;  // by time

  // Before the first key its value, after the last the last; between keys linear or held.
  float Evaluate(float time) const;
};

struct AnimationEventKey {
  float time = 0;
  std::string function;  // the method called on the animated object
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name = "", bool loop = false) : name(std::move(name)), loop(loop) {}

  std::string name;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEventKey> events;  // by time; equal times keep the order added
  std::vector<SpritePtr> sprites;

  // Seconds: the set length, else the last key or event time.
  float length() const;
  void SetLength(float seconds) { length_ = seconds; }

  // --- Builders (return *this to chain).
  AnimationClip& Curve(std::string path, AnimProperty property, std::vector<Keyframe> keys,
                       Interpolation interpolation = Interpolation::Linear);
  // Four channel curves from colour keys.
  AnimationClip& Colors(const std::string& path, const std::vector<std::pair<float, Color>>& keys,
                        Interpolation interpolation = Interpolation::Linear);
  // A held sprite curve: at each time the image shows that sprite.
  AnimationClip& Sprites(std::string path, const std::vector<std::pair<float, SpritePtr>>& keys);
  AnimationClip& Event(float time, std::string function);

 private:
  float length_ = -1.0f;
};
using ClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace pel
