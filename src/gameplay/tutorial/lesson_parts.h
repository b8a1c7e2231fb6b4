// The level window's lesson and help parts: the six tooltips (a bubble with its text next to its
// control, hidden), the dimming backdrop "HelpBG", the overlay templates "HelpObj" (the first-level
// drag step: nearly clear dark layer, text panel, hand) and "HelpComboPower" (the combo step), the hand's
// press animation and LessonGuard, which hands back what a running lesson holds (the paused clock) when
// the level window goes. Not responsible for when a lesson shows (level_tutorial.cpp).
#pragma once
#include <memory>
#include <string>

#include "platform/anim/animator_controller.h"
#include "platform/engine/component.h"

namespace pel {

class GameObject;
class Gameplay;

// The hand's animation: states "Idle", "Press" and "Up"; the triggers "Hand_Press" and "hand_UP".
ControllerPtr HandAnimationController();

// Adds the tooltips, "HelpBG" and LessonGuard to the "Gameplay" template.
void AddLessonParts(GameObject* root, Gameplay* gp);
// Registers the overlay templates "HelpObj" and "HelpComboPower" and the first-use notice of the hint
// "HintPowerNotification".
void RegisterLessonTemplates();

// A notice that removes itself `seconds` after it shows (the hint's first-use notice).
class TimedNotice : public ComponentT<TimedNotice> {
 public:
  double seconds = 2.5;
  void OnEnable() override;
};

// On the level window's root: when the window is disabled or destroyed while a hand step shows, the
// step's or a running magnet's hold on the level clock (Constants::isGamePause) is released; it
// also binds the power buttons to the powers when the window starts.
class LessonGuard : public ComponentT<LessonGuard> {
 public:
  // Set while a hand step, respectively a magnet, holds the clock (they set and clear it).
  bool holdsClock = false;
  bool powerHoldsClock = false;
  void Start() override;
  void OnDisable() override;
};

}  // namespace pel
