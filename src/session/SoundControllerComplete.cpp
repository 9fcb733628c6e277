/*
 * Deactivates two linked objects when enabled, skipping a missing one; nothing here reactivates
 * them.
 */
#include "session/SoundControllerComplete.h"

namespace bg {

void SoundControllerComplete::OnEnable() {
  if (GameObject* bus = PlayerBus.get()) bus->SetActive(false);
  if (GameObject* sounds = AllSounds.get()) sounds->SetActive(false);
}

}  // namespace bg
