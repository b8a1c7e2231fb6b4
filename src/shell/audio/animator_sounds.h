// Sounds an animation asks for on the opponent-search screen: the "opponent found" clip, and stopping
// the screen's own sound source. Called by animation events. Not responsible for the screen itself.
#pragma once
#include <functional>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/audio_model.h"

namespace pel {

class animatorSounds : public ComponentT<animatorSounds> {
 public:
  std::shared_ptr<const AudioClip> find_opponent_Ding;

  // The sound source of the opponent-search screen (unset or null: no such screen).
  static inline std::function<AudioSource*()> OpponentFindScreenSource;

  void onFind_opponent_Ding();
  void onStopThisAudioSource();
};

}  // namespace pel
