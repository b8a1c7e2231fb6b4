// The canvas match of very tall screens: once when it starts, the match 0 on an extra-tall portrait
// screen (longer over shorter side above 1.8) or a device held upside down.
#pragma once
#include "platform/engine/component.h"

namespace pel {

class ExtraTallDeviceController : public ComponentT<ExtraTallDeviceController> {
 public:
  float screenAspectRatio = 1.775f;
  void Start() override;
};

}  // namespace pel
