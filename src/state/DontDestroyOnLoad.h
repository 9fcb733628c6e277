#pragma once
#include "platform/engine.h"

namespace bg {

// When it starts, marks its object (with the object's whole root) to survive every later scene
// load. It does not look for an earlier copy: a scene loaded again brings a second surviving copy.
class DontDestroyOnLoad : public Component {
 protected:
  void OnStart() override;
};

}  // namespace bg
