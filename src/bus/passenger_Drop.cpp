/*
 * Starts the passenger walking as soon as the component starts, advances it by one walk::Step per
 * frame, and deactivates its object once Step reports the last waypoint reached.
 */
#include "bus/passenger_Drop.h"

#include "bus/passenger.h"
#include "platform/animator_poses.h"
#include "platform/media.h"

namespace bg {

void passenger_Drop::pick() {
  if (auto* a = GetComponent<Animator>()) a->SetInteger(kGaitParameter, Gait::kWalking);
  iswalk_ = true;
}

void passenger_Drop::OnStart() {
  walk::Begin(points, destination_, counter_);
  pick();
}

void passenger_Drop::OnUpdate() {
  if (walk::Step(gameObject(), points, speed, engine().time().deltaTime, destination_, counter_, iswalk_))
    gameObject().SetActive(false);
}

}  // namespace bg
