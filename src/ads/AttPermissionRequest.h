#pragma once
// Placeholder for the tracking-permission request of another platform; no behaviour.
#include "platform/engine.h"

namespace bg {
class AttPermissionRequest : public Component {};
}  // namespace bg
