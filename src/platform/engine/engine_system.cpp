// Names of the frame stages, for logs, dumps and stage probes in tests.
// The stage order itself is Engine::Step's (engine.cpp).
#include "platform/engine/engine_system.h"

namespace pel {

const char* FrameStageName(FrameStage stage) {
  switch (stage) {
    case FrameStage::Idle: return "Idle";
    case FrameStage::Start: return "Start";
    case FrameStage::Input: return "Input";
    case FrameStage::Update: return "Update";
    case FrameStage::Tweens: return "Tweens";
    case FrameStage::Timers: return "Timers";
    case FrameStage::Animators: return "Animators";
    case FrameStage::Contacts: return "Contacts";
    case FrameStage::LateUpdate: return "LateUpdate";
    case FrameStage::Layout: return "Layout";
    case FrameStage::Draw: return "Draw";
    case FrameStage::EndOfFrame: return "EndOfFrame";
    case FrameStage::Destroy: return "Destroy";
    case FrameStage::Commit: return "Commit";
  }
  return "?";
}

}  // namespace pel
