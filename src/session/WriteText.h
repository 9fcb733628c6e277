#pragma once
#include "platform/engine.h"

namespace bg {

class WriteText : public Component {
 public:
  static inline bool isLevel = false;  // mission text running, closing not begun
  static inline int stringIndex = 0;   // index of the current level's mission text
};

}  // namespace bg
