#include "bus/passenger.h"

#include "platform/animator_poses.h"
#include "platform/media.h"

namespace bg {

namespace walk {

void Begin(const std::vector<Weak<GameObject>>& points, Weak<GameObject>& destination, int& counter) {
  destination = points.empty() ? Weak<GameObject>() : points[0];
  counter = 0;
}

bool Step(GameObject& self, const std::vector<Weak<GameObject>>& points, float speed, double dt,
          Weak<GameObject>& destination, int& counter, bool iswalk) {
  // A walker without waypoints, or whose waypoint is gone, has nowhere to go.
  if (points.empty()) return false;
  GameObject* dest = destination.get();
  if (!dest) return false;
  if (iswalk) {
    Vec3 target = dest->position();
    Vec3 from = self.position();
    self.SetPosition(MoveTowards(from, target, speed * static_cast<float>(dt)));
    Vec3 dir = target - self.position();
    dir.y = 0;
    // Facing a point one stands on is undefined; keep the current heading then.
    if (glm::dot(dir, dir) > 1e-8f) self.SetRotation(LookRotation(dir));
  }
  int n = static_cast<int>(points.size());
  if (Distance(self.position(), dest->position()) <= kArrive && counter <= n - 2) {
    destination = points[counter + 1];
    ++counter;
  }
  GameObject* last = points.back().get();
  return last && Distance(self.position(), last->position()) <= kArrive;
}

}  // namespace walk

void passenger::pick() {
  if (auto* a = GetComponent<Animator>()) a->SetInteger(kGaitParameter, Gait::kWalking);
  iswalk_ = true;
}

void passenger::OnStart() {
  walk::Begin(points, destination_, counter_);
  pick();
}

void passenger::OnUpdate() {
  if (!walk::Step(gameObject(), points, speed, engine().time().deltaTime, destination_, counter_, iswalk_))
    return;
  iswalk_ = false;
  if (GameObject* seat = Passenger_Point.get()) gameObject().SetPose(seat->position(), seat->rotation());
  if (auto* a = GetComponent<Animator>()) a->SetInteger(kGaitParameter, Gait::kSeated);
  // The walk never runs again; the seated passenger rides with the bus.
  gameObject().RemoveComponent(this);
}

}  // namespace bg
