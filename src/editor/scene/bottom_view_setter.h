// The tray layout panel ("Bottomview"): the editor's group previews ("Group_k" holding "Holder" with
// one copy of a half-cell per member, and in rotate levels the handle "Rorate") copied in a random
// order into a portrait tray and a landscape tray that start as grids (one line of up to four
// groups, else two lines, cells of 620 / k), then are frozen 0.1 s later with the stored layout applied.
// A press on a copy picks it and a drag moves it; a press on a handle turns the group with the
// pointer and the release snaps it to the level's angles (a tie to the later angle); the save writes
// the five layout texts into the editor and, when the level file exists, into the file.
#pragma once
#include <string>
#include <vector>

#include "editor/scene/level_creater.h"
#include "platform/base/prng.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/pointer_events.h"

namespace pel {
class Slider;
}

namespace pel::editor {

class BottomViewSetter final : public ComponentT<BottomViewSetter>,
                               public PointerDownHandler,
                               public PointerUpHandler,
                               public BeginDragHandler,
                               public DragHandler,
                               public EndDragHandler {
 public:
  Handle<LevelCreater> editor;
  GameObject* groupHolderTransform = nullptr;    // the portrait tray
  GameObject* groupHolderTransform_L = nullptr;  // the landscape tray
  std::vector<float> RotateAngles{0, 90, 180, 270, 360};
  // The level file the stored layout is read from and saved into ("" for none).
  std::string levelFile;
  Prng shuffle{0x5eed};
  // The scale of every copy (shows the editor's tray scale when the panel opens).
  Handle<Slider> ScaleSlider;

  // The editor's previews copied into both trays (each scaled by the tray scale, its "Holder" by
  // 0.45), the stored layout applied 0.1 s later.
  void Show();
  void gridsetterOff();
  void MainVolumeControl(float vol);
  // The layout texts from the trays into the editor, and into the level file when it exists. False
  // (with the reason on the editor's message line) when the file would not pass the level check.
  bool OnSaveGroupPositionButtonPressed();
  void Closebutton();
  void RotateImgOff();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  Handle<GameObject> pickObjRectTrans;
  bool RotationApply = false;
  bool callBeginDragFlag = false;
  float offSetAngleRad = 0;
  float AngleRad = 0;
};

// The panel "Bottomview" under `parent` (the full canvas), its background "bottom View" and both trays.
BottomViewSetter* BuildBottomView(GameObject* parent, LevelCreater* editor);

}  // namespace pel::editor
