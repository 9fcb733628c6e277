#pragma once
// Placeholder for a second ad network that the game does not include; no behaviour.
#include "platform/engine.h"

namespace bg {
class MaxMediation : public Component {};
}  // namespace bg
