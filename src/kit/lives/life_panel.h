// The small lives display of the screens that carry it: the count, the countdown to the next life (or
// the full mark) and the add button shown while lives are missing; its button opens the refill popup.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"

namespace pel {

struct Locale;

class LifePanel : public ComponentT<LifePanel> {
 public:
  // While an opponent search runs its screen answers false (its Play button is disabled then); unset
  // while no search screen exists.
  static inline std::function<bool()> searchAllowsLifeButton;

  Handle<Text> txtLives;
  Handle<Text> txtRefillTime;
  Handle<GameObject> addBtn;  // optional

  void OnLifeTimerUpdate(const std::string& timer);
  void OnLifeCountUpdated(int livesCount, bool isFull);
  void onLocalchange(const Locale* locale);
  void callonLocalchange() { onLocalchange(nullptr); }
  // The panel's button: gated, nothing at a full count, else the refill popup after the short delay.
  void OnLifeButtonClick();
  void OnLifeButton();

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  bool InfiniteWindowRuns() const;
  SubscriptionId timerSub_ = 0, countSub_ = 0, localeSub_ = 0;
};

// Builds the panel under `parent`: a heart with the count on it, the countdown beside and the "+"
// button; the whole panel is the button.
LifePanel* AddLifePanel(GameObject* parent, Vec2 size, Vec2 offset);

}  // namespace pel
