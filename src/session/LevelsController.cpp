/*
 * Switches the bus's engine off at start, plays the horn and looks up per-level entries.
 */
#include "session/LevelsController.h"

#include "platform/vehicle/vehicle.h"

namespace bg {

void LevelsController::OnStart() {
  if (auto* vc = GetComponent<VehicleController>()) vc->SetEngine(false);
}

void LevelsController::PlayHorn() {
  if (AudioSource* h = Horn.get()) h->Play();
}

GameObject* LevelsController::At(const std::vector<Weak<GameObject>>& list, int levelNo) {
  // Tested before the cast, since a negative number would turn into a huge index.
  if (levelNo < 1 || static_cast<size_t>(levelNo) > list.size()) return nullptr;
  return list[static_cast<size_t>(levelNo - 1)].get();
}

}  // namespace bg
