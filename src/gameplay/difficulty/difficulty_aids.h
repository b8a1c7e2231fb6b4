// The developer aids of dynamic difficulty, all shown only while Constants::difficultyGUI is on (the
// program's --developer flag; off in the shipped program): the tuning panel "Dynamic_Difficulty" (a
// window, four thresholds edited on the device), the overlay `DD` (the recorded values, refreshed
// every second) and the short message "DifficultyChangeToast" (a slot or player-type change). Not
// responsible for recording completions (state/difficulty) or for choosing levels.
#pragma once
#include <array>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets/input_field.h"

namespace pel {

class Engine;
class GameObject;

// The tuning panel: BeginnerText, ExpertText, BombPowerText and HintPowerText edit
// IncreaseDifficultyClassicTime, decrease_sec_when_powerused, decrease_accuracyPer_when_powerused and
// DD_AccuracyPer of the live remote values as they are typed; hiding the panel stores the four in the
// settings store, from where every later remote-value update takes them back under the switch.
class Dynamic_Difficulty : public ComponentT<Dynamic_Difficulty> {
 public:
  static constexpr float kTapLock = 0.7f;
  Handle<InputField> BeginnerText, ExpertText, BombPowerText, HintPowerText;
  Handle<GameObject> sendButton;

  void OnEnable() override;   // fills the fields, makes the send button interactable
  void OnDisable() override;  // stores the four live values in the settings store
  // Bound to the four fields: every field not blank after trimming that reads as a number goes to the
  // live record at once; a blank or unreadable one leaves its value as it is.
  void OnValueChange(std::string text);
  void OnCloseButtonPressed();  // gated: lock 0.7 s, close sound, close 0.2 s later
  void OnSendButtonPressed();   // the same with the tap sound; sends nothing
  void OnCloseButton();         // closes the top window
  void RemapReferences(const CloneMap& map) override;

 private:
  std::array<Handle<InputField>*, 4> Fields() { return {&BeginnerText, &ExpertText, &BombPowerText, &HintPowerText}; }
};

// The overlay: while enabled under the switch, its text shows the level clock, the player type and the
// recorded values, refreshed every second from 1 s after it is enabled.
class DD : public ComponentT<DD> {
 public:
  Handle<Text> DDText;
  int completTimeAvg = 0;  // the last recorded time

  void OnEnable() override;
  void OnDisable() override;
  void ONSetData();  // one refresh
  void RemapReferences(const CloneMap& map) override;
};

// The overlay's text from the values it shows (joined as the tuning person reads it).
std::string DifficultyOverlayText(int GameStartTime, std::string_view playerType, int lastTime, int secondLastTime,
                                  float IncreaseDifficultyClassicTime, int lastAccuracy, int secondLastAccuracy,
                                  int placedOnce, int placedOnceLast);

// The message: its own animation (fade in, hold, fade out) calls OnComplete at its end, which removes
// the message 0.1 s later.
class DifficultyChangeToast : public ComponentT<DifficultyChangeToast> {
 public:
  static constexpr double kShowSeconds = 2.0;
  Handle<Text> message;

  void Start() override;  // starts the animation
  void OnComplete();
  void RemapReferences(const CloneMap& map) override;
};

// Under the switch: builds "DifficultyChangeToast" under the main canvas (filling it, scale 1) with
// `text` as its message and returns it; without the switch or a canvas, nothing (null).
GameObject* ShowDifficultyChangeToast(const std::string& text);

// Registers the window template "Dynamic_Difficulty".
void RegisterDifficultyWindowTemplates();

// Under the switch, for the main scene: the overlay "DD" under the main canvas, shown 3 s after the
// call, and the player-type message ("PLAYER : " + the new type) on every change of the player type.
// Without the switch nothing is built.
void InstallDifficultyTuningAids(Engine& engine);

}  // namespace pel
