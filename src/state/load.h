#pragma once
#include "platform/engine.h"

namespace bg {

// Boot step: when it starts, loads "MainMenu".
class load : public Component {
 protected:
  void OnStart() override;
};

}  // namespace bg
