// The window hooks over the animator interfaces, the layer helper, and parsing with defaults on top of
// the en-US number and date text of platform/base.
#include "state/core/extention_menthods.h"

#include "platform/base/numtext.h"
#include "platform/ui/rect_transform.h"
#include "state/core/window_hooks.h"

namespace pel {
namespace {

// Opens and closes windows by looking for animators on children with fixed names, and offers small
// object, sound and parsing helpers that tolerate missing input. Both hooks search the same two
// content paths, so a window may use either layout, and an absent child or animator is skipped.
// The result of the close hook decides who removes the window: its scale animation or the caller.
constexpr const char* kContentPaths[] = {"MainContent", "SafeArea/MainContent"};
constexpr double kScaleUpDelaySeconds = 0.1;

// Gives null both for a missing child and for a child without the animator, so callers need one
// test.
template <class Animator>
Animator* AnimatorAt(GameObject* window, std::string_view path) {
  GameObject* part = window->Find(path);
  return part ? part->GetComponent<Animator>() : nullptr;
}

}  // namespace

bool ExtentionMenthods::OnWindowSpawned(GameObject* window) {
  if (window == nullptr) return false;
  if (auto* fade = AnimatorAt<WindowFadeAnimator>(window, "BlackBg")) fade->FadeIn();
  for (const char* path : kContentPaths) {
    if (auto* scale = AnimatorAt<WindowScaleAnimator>(window, path)) scale->ScaleUp(kScaleUpDelaySeconds);
  }
  return false;
}

bool ExtentionMenthods::OnWindowDespawned(GameObject* window) {
  if (window == nullptr) return false;
  // The fade does not count towards the result: a window with only a fading background still
  // returns false and is removed by the caller at once.
  if (auto* fade = AnimatorAt<WindowFadeAnimator>(window, "BlackBg")) fade->FadeOut();
  bool started = false;
  for (const char* path : kContentPaths) {
    if (auto* scale = AnimatorAt<WindowScaleAnimator>(window, path)) {
      // The window goes along because the animation destroys it at its end.
      scale->ScaleDown(window);
      started = true;
    }
  }
  return started;
}

void ExtentionMenthods::ResetRectTransform(GameObject* object) {
  if (object == nullptr) return;
  object->SetLocalPosition(Vec3{0.0f, 0.0f, 0.0f});
  object->SetLocalScale(Vec3{1.0f, 1.0f, 1.0f});
  // Objects without a rect transform have no size delta, so only position and scale are reset for
  // them.
  if (RectTransform* rect = RectTransform::Of(object)) rect->SetSizeDelta(Vec2{0.0f, 0.0f});
}

void ExtentionMenthods::SetLayerRecursively(GameObject* object, int layer) {
  if (object != nullptr) object->SetLayerRecursively(layer);
}

void ExtentionMenthods::audio_playOneShot(AudioSource* source, std::shared_ptr<const AudioClip> clip,
                                          bool fromPlayer) {
  if (source == nullptr || !clip) return;
  // The null test comes first, so an uninstalled switch is never called and counts as on.
  const bool soundOn = soundSwitch == nullptr || soundSwitch();
  if (soundOn || fromPlayer) source->PlayOneShot(std::move(clip));
}

void ExtentionMenthods::audio_play(AudioSource* source, std::shared_ptr<const AudioClip> clip) {
  if (source == nullptr) return;
  // Replacing the clip only when one is given lets a caller restart the source's current sound by
  // passing none.
  if (clip) source->clip = std::move(clip);
  source->Play();
}

int ExtentionMenthods::TryParseInt(std::optional<std::string_view> text, int defaultValue) {
  if (!text) return defaultValue;
  // Absent text was handled above; malformed text ends here as an empty result. With a default of
  // 5, "12" gives 12 and "abc" gives 5.
  return ParseInt32(*text).value_or(defaultValue);
}

double ExtentionMenthods::TryParseDouble(std::optional<std::string_view> text, double defaultValue) {
  if (!text) return defaultValue;
  return ParseDouble(*text).value_or(defaultValue);
}

float ExtentionMenthods::TryParseFloat(std::optional<std::string_view> text, float defaultValue) {
  if (!text) return defaultValue;
  return ParseFloat(*text).value_or(defaultValue);
}

CivilTime ExtentionMenthods::TryParseDateTime(std::optional<std::string_view> text, CivilTime defaultValue) {
  if (!text) return defaultValue;
  // The default is returned as passed, without any conversion.
  return ParseGeneralDate(*text).value_or(defaultValue);
}

}  // namespace pel
