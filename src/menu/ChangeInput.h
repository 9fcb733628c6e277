#pragma once
// Moves keyboard focus: Left Shift + Tab steps to the control above the selected one (or, with none
// above, the one below).
#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

class ChangeInput : public Component {
 public:
  Weak<Selectable> firstInput;  // selected when the component starts

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  UiFocus* system = nullptr;  // the engine's focus service; lives as long as the engine
};

}  // namespace bg
