/*
 * Forwards the bus's requests to the session objects, looking up the current Instance on each
 * call, so no pointer is kept here that could outlive a session.
 */
#include "bus/SessionLink.h"

#include "session/GamePlay.h"
#include "session/LevelsController.h"
#include "session/TimerTest.h"

namespace bg {
namespace session_link {

GameObject* ControlButtons() { return GamePlay::InstanceControlButtons(); }

void LevelComplete() {
  if (GamePlay::Instance) GamePlay::Instance->LevelComplete();
}

void StartFail(FailReason why) {
  if (GamePlay::Instance) GamePlay::Instance->StartFail(why);
}

void AddTime(float seconds) {
  if (TimerTest::Instance) TimerTest::Instance->timer += seconds;
}

// Without a session the answer is false, so callers treat the bus as not paused.
bool Paused() { return GamePlay::Instance && GamePlay::Instance->paused(); }

GameObject* PassengersParent(int levelNo) {
  auto* lc = LevelsController::Instance;
  return lc ? LevelsController::At(lc->PassengersParent, levelNo) : nullptr;
}

GameObject* ParkingPointsParent(int levelNo) {
  auto* lc = LevelsController::Instance;
  return lc ? LevelsController::At(lc->ParkingPointsParent, levelNo) : nullptr;
}

}  // namespace session_link
}  // namespace bg
