#pragma once
// Placeholder component of the ad objects; no behaviour.
#include "platform/engine.h"

namespace bg {
class LoadAds : public Component {};
}  // namespace bg
