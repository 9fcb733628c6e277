#pragma once
#include "platform/engine.h"

namespace bg {

// Boot step: when it starts, loads the scene at build index 1.
class SceneLoad : public Component {
 protected:
  void OnStart() override;
};

}  // namespace bg
