/*
 * Passes each trigger entry to a sequence that waits once, then plays the death pose if the object
 * still exists and is tagged Player.
 */
#include "bus/CharacterScript.h"

#include "platform/animator_poses.h"
#include "platform/media.h"

namespace bg {

void CharacterScript::OnTriggerEnter(GameObject& other) { StartSequence(Hit(Weak<GameObject>(&other))); }

Sequence CharacterScript::Hit(Weak<GameObject> other) {
  co_await WaitSeconds{0};
  if (!other || !other->CompareTag("Player")) co_return;
  if (auto* a = GetComponent<Animator>()) a->Play(kDeath.state);
}

}  // namespace bg
