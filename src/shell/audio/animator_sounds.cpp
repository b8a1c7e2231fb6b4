// Animation-driven sounds.
#include "shell/audio/animator_sounds.h"

#include "shell/audio/ui_audio_controller.h"

namespace pel {

// Passes animation events on to the audio controller or the screen's sound source, and does
// nothing when the one needed is missing.
void animatorSounds::onFind_opponent_Ding() {
  if (UIAudioController* audio = UIAudioController::Instance()) audio->OnPlayAudioOneShot(find_opponent_Ding);
}

void animatorSounds::onStopThisAudioSource() {
  if (AudioSource* s = OpponentFindScreenSource ? OpponentFindScreenSource() : nullptr) s->Stop();
}

}  // namespace pel
