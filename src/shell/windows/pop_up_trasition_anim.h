// The staged entrance of the level-complete panel: the content slides in from the left, a white image
// stretches behind the key panel, then groups of elements fade and pop in one after another while the
// input gate stays closed; and the matching exit. Not responsible for starting itself (the template's
// controls call SpawnAnim and DispawnAnim).
#pragma once
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"

namespace pel {

class PopUpTrasitionAnim : public ComponentT<PopUpTrasitionAnim> {
 public:
  Handle<GameObject> MainContent;
  float MainContentAnimFrom = 640;  // replaced when enabled
  float delayForMContent = 0.5f;
  Handle<GameObject> Content;
  Handle<GameObject> KeyPanel;
  Handle<GameObject> WhiteImageToStretch;
  float Top = 0;
  float Bottom = 0;
  float delayForContent = 0.5f;
  float BetweenDelay = 0.5f;
  Handle<GameObject> TopContentAnim;
  std::vector<Handle<GameObject>> AlphaBendList;
  std::vector<Handle<GameObject>> WatchVideoBtn;
  std::vector<Handle<GameObject>> ScaleBendList;
  float TransformHight = 0;  // computed when enabled

  // Whether the layout orientation is landscape left. Unset: the orientation detector's current
  // orientation when a detector exists, else the screen is landscape when wider than high.
  static inline std::function<bool()> isLandscapeLeft;

  void OnEnable() override;
  void OnDisable() override;
  void SpawnAnim();
  void DispawnAnim();
  void RemapReferences(const CloneMap& map) override;

  // True from enabling until the intro hands the gate over to its final timed closing.
  bool holdsInputGate() const { return holdsGate_; }

 private:
  bool LandscapeLeft() const;
  void StartStretch();
  Routine Intro();
  bool holdsGate_ = false;
};

}  // namespace pel
