#pragma once
// The few calls the bus makes into the level session (GamePlay, TimerTest, LevelsController), kept
// in one place. Each does nothing when the session object is missing.
#include "platform/engine.h"
#include "session/GamePlay.h"

namespace bg {
namespace session_link {

GameObject* ControlButtons();  // GamePlay.Instance's on-screen driving controls, or null
void LevelComplete();          // GamePlay.Instance->LevelComplete()
void StartFail(FailReason why);  // starts loadFail on GamePlay.Instance, saying why
void AddTime(float seconds);   // TimerTest.Instance->timer += seconds
bool Paused();                 // GamePlay.Instance is paused (the pause holds the bus)
// LevelsController.Instance's PassengersParent / ParkingPointsParent at index levelNo - 1.
GameObject* PassengersParent(int levelNo);
GameObject* ParkingPointsParent(int levelNo);

}  // namespace session_link
}  // namespace bg
