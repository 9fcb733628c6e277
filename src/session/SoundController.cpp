#include "session/SoundController.h"

namespace bg {

void SoundController::OnEnable() { engine().listener().paused = true; }

void SoundController::OnDisable() { Release(); }

void SoundController::OnDestroy() { Release(); }

void SoundController::Release() {
  // Two silencing panels can be up at once (pause, then failure behind it): hiding one of them must
  // not bring the sound back while the other is still shown.
  bool other = false;
  engine().ForEachObject([&](GameObject& o) {
    if (other || !o.activeInHierarchy()) return;
    for (auto* c : o.GetComponents<SoundController>())
      if (c != this && c->isActiveAndEnabled()) other = true;
  });
  if (!other) engine().listener().paused = false;
}

}  // namespace bg
