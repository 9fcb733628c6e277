#pragma once
// The collect effect shared by the bus's two trigger handlers. Both PlayerBusManager and
// RewardController receive every pickup the bus enters; the first to run collects it, the second
// finds it hidden and leaves it alone, and the ledger tells the counter that this entry collected it.
#include "platform/engine.h"
#include "platform/media.h"

namespace bg {

// Which pickup was collected last, and in which frame (an engine service).
struct PickupLedger {
  explicit PickupLedger(Engine&) {}
  Weak<GameObject> last;
  uint64_t frame = UINT64_MAX;
};

// Plays the sound, shows the pickup's first child and leaves it in the world where it is, and hides
// the pickup. Returns false (and does nothing) when the pickup is already hidden.
bool CollectPickup(GameObject& pickup, AudioSource* sound);

// True when this pickup was collected in the current frame, by either handler.
bool CollectedThisFrame(const GameObject& pickup);

}  // namespace bg
