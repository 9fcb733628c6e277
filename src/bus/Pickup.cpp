/*
 * Collects a visible pickup once and records it with the frame number, so another handler can ask
 * in the same frame whether it was collected.
 */
#include "bus/Pickup.h"

namespace bg {

bool CollectPickup(GameObject& pickup, AudioSource* sound) {
  if (!pickup.activeSelf()) return false;
  if (sound) sound->Play();
  if (GameObject* first = pickup.GetChild(0)) {
    first->SetActive(true);
    // Detached first, so that hiding the pickup does not hide the effect too.
    first->SetParent(nullptr, true);
  }
  pickup.SetActive(false);
  auto& ledger = pickup.engine().Service<PickupLedger>();
  ledger.last = Weak<GameObject>(&pickup);
  ledger.frame = pickup.engine().frameCount();
  return true;
}

bool CollectedThisFrame(const GameObject& pickup) {
  auto* ledger = pickup.engine().FindService<PickupLedger>();
  return ledger && ledger->last.get() == &pickup && ledger->frame == pickup.engine().frameCount();
}

}  // namespace bg
