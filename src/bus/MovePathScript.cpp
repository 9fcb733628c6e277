/*
 * Steps toward the current waypoint each update, wrapping to the first after the last, until a hit
 * by the player starts a sequence that hides the object.
 */
#include "bus/MovePathScript.h"

#include "bus/EditorPath.h"
#include "platform/animator_poses.h"
#include "platform/media.h"

namespace bg {

void MovePathScript::OnUpdate() {
  EditorPath* path = PathFollow.get();
  if (!path || path->path_objs.empty()) return;
  const int n = static_cast<int>(path->path_objs.size());
  // A start index set outside the path begins the loop again rather than reading past its end.
  if (currentWayPointID < 0 || currentWayPointID >= n) currentWayPointID = 0;
  GameObject* wp = path->path_objs[currentWayPointID].get();
  if (!wp) return;
  GameObject& self = gameObject();
  const float dt = static_cast<float>(engine().time().deltaTime);
  const Vec3 target = wp->position();
  // The distance is measured before the move, so a step that ends within reach advances the index
  // on the next update, not this one.
  const float d = Distance(self.position(), target);
  self.SetPosition(MoveTowards(self.position(), target, speed * dt));
  Vec3 dir = target - self.position();
  // Standing on the waypoint leaves almost no direction to look along, so the rotation is kept.
  if (glm::dot(dir, dir) > 1e-8f) self.SetRotation(Slerp(self.rotation(), LookRotation(dir), dt * rotationSpeed));
  if (d <= reachDisance_) ++currentWayPointID;
  if (currentWayPointID >= n) currentWayPointID = 0;
}

void MovePathScript::OnTriggerEnter(GameObject& other) { StartSequence(Hit(Weak<GameObject>(&other))); }

Sequence MovePathScript::Hit(Weak<GameObject> other) {
  co_await WaitSeconds{0};
  if (!other || !other->CompareTag("Player")) co_return;
  if (auto* a = GetComponent<Animator>()) a->Play(kDeath.state);
  // Leaves two seconds of the death pose before hiding.
  co_await WaitSeconds{2};
  gameObject().SetActive(false);
}

}  // namespace bg
