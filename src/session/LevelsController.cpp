/*
 * Sounds the bus's horn, looping while the button is held and once for a tap that no frame saw
 * held, and looks up per-level list entries.
 */
#include "session/LevelsController.h"

#include "platform/vehicle/vehicle.h"

namespace bg {

void LevelsController::OnStart() {
  if (auto* vc = GetComponent<VehicleController>()) vc->SetEngine(false);
}

void LevelsController::PlayHorn() {
  const bool seen = heldSeen_;
  heldSeen_ = false;
  if (seen) return;
  if (AudioSource* h = Horn.get()) {
    h->loop = false;
    h->Play();
  }
}

void LevelsController::OnUpdate() {
  Button* b = HornButton.get();
  const bool held = b && b->held && b->isActiveAndEnabled() && b->interactable;
  AudioSource* h = Horn.get();
  // Acts only when the held state changes; calling Play() on every held frame would keep
  // restarting the sound.
  if (held && !sounding_ && h) {
    h->loop = true;
    h->Play();
  } else if (!held && sounding_ && h) {
    h->Stop();
    h->loop = false;
  }
  sounding_ = held && h;
  heldSeen_ = held;
}

// No update follows to notice the release, so a looping horn must be stopped here.
void LevelsController::OnDisable() {
  if (AudioSource* h = Horn.get(); h && sounding_) h->Stop();
  sounding_ = false;
}

GameObject* LevelsController::At(const std::vector<Weak<GameObject>>& list, int levelNo) {
  if (levelNo < 1 || static_cast<size_t>(levelNo) > list.size()) return nullptr;
  return list[static_cast<size_t>(levelNo - 1)].get();
}

}  // namespace bg
