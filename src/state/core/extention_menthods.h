// Helpers every subsystem reaches: the window open/close hooks the window stack calls, parsing with a
// default, dictionary and object-tree helpers. The sound shortcuts are not here: they need the sound
// switches, which live above this layer with the interface sounds.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/datetime.h"
#include "platform/base/result.h"
#include "platform/engine/audio_model.h"
#include "platform/engine/game_object.h"

namespace pel {

class ExtentionMenthods {
 public:
  // ---- Window hooks (called by the window stack; the animators are those of window_hooks.h) ----

  // Open hook: fades in the fade animator of the child "BlackBg", and starts, 0.1 s later, the
  // scale-up of the scale animator of each of "MainContent" and "SafeArea/MainContent" that exists.
  // Returns false; callers ignore the result.
  static bool OnWindowSpawned(GameObject* window);
  // Close hook: fades out "BlackBg"'s fade animator, then for "MainContent" and then
  // "SafeArea/MainContent" starts the scale-down of its scale animator, handing it the window to
  // destroy when the animation ends. True when at least one scale-down started: the window is left to
  // its animation; false: the caller removes the window at once.
  static bool OnWindowDespawned(GameObject* window);

  // ---- Objects ----

  // Local position (0, 0, 0), local scale 1 and, for an object with a rect transform, a size delta of
  // zero (the same size as the parent's rect when stretched).
  static void ResetRectTransform(GameObject* object);
  // Sets the drawing layer of `object` and of all its descendants, depth first.
  static void SetLayerRecursively(GameObject* object, int layer);

  // ---- Sound shortcuts ----

  // Plays `clip` once on `source` when the sound switch is on or `fromPlayer` is true; nothing for a
  // missing source or clip.
  static void audio_playOneShot(AudioSource* source, std::shared_ptr<const AudioClip> clip, bool fromPlayer);
  // Sets `clip` as the source's clip (a missing clip keeps the current one) and starts it; no switch test.
  static void audio_play(AudioSource* source, std::shared_ptr<const AudioClip> clip);
  // The sound switch the one-shot shortcut tests; the sound settings install it. Unset: on.
  static inline bool (*soundSwitch)() = nullptr;

  // ---- Parsing with a default (en-US; none or malformed text gives `defaultValue`) ----

  // Integer text: white space and one sign allowed; no group separators ("1,000" is malformed).
  static int TryParseInt(std::optional<std::string_view> text, int defaultValue);
  // Decimal text: "." decimal point, "," between thousands, exponent; non-finite results are malformed.
  static double TryParseDouble(std::optional<std::string_view> text, double defaultValue);
  static float TryParseFloat(std::optional<std::string_view> text, float defaultValue);
  // The en-US general date ("M/d/yyyy h:mm:ss tt", also "yyyy/M/d ...").
  static CivilTime TryParseDateTime(std::optional<std::string_view> text, CivilTime defaultValue);

  // ---- Dictionaries ----

  // Sets the value of `key`, adding the key when absent.
  template <class Table, class Key, class Value>
  static void AddOrUpdate(Table& table, Key&& key, Value&& value) {
    table.insert_or_assign(std::forward<Key>(key), std::forward<Value>(value));
  }

  // Adds every pair of `source` to `target` in the source's order. A key already in `target` stops the
  // add with an error; the pairs before it stay added.
  template <class Target, class Source>
  static Status AddRange(Target& target, const Source& source) {
    for (const auto& [key, value] : source) {
      if (!target.emplace(key, value).second) {
        return Status::Fail("An item with the same key has already been added");
      }
    }
    return Status::Ok();
  }
};

}  // namespace pel
