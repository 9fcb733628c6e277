/*
 * Assigns start values to the game's class-level fields, one by one, so that an app started again
 * within the same process does not see the previous run's level, flags or instances. Nothing is
 * found automatically: a new static field keeps its old value across a restart until it is given a
 * line here. The instance fields are set to null, so code that runs before they are filled again
 * must test them.
 */
#include "app/process_reset.h"

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/FireBaseInitializer.h"
#include "ads/FirebaseAnalyticsHandler.h"
#include "ads/GoogleMobileAdsConsentController.h"
#include "bus/LevelResult.h"
#include "bus/PlayerBusManager.h"
#include "bus/RewardController.h"
#include "menu/CameraRotateAround.h"
#include "menu/MainUIManager.h"
#include "menu/NameTransfer.h"
#include "menu/ObjectRotation.h"
#include "platform/vehicle/vehicle.h"
#include "session/GamePlay.h"
#include "session/LevelSeletion.h"
#include "session/LevelsController.h"
#include "session/LightSet.h"
#include "session/PlayerBus.h"
#include "session/TimerTest.h"
#include "session/WriteText.h"
#include "state/level_rules.h"

namespace bg {

void ResetProcessState() {
  ForgetLevelRules();
  MainUIManager::levelNo = 0;
  MainUIManager::mode = 0;
  // Outside the 1 to 4 that MonkeyWatch demands in the MainMenu scene, so a car must be chosen
  // before the first check there.
  MainUIManager::carNumber = 0;
  MainUIManager::ScoreReward = 200;
  MainUIManager::Instance = nullptr;
  PlayerBusManager::isGate_1 = false;
  PlayerBusManager::isPick = false;
  PlayerBusManager::isDrop = false;
  PlayerBusManager::isGateClose = false;
  PlayerBusManager::Instance = nullptr;
  PlayerBus::Current = nullptr;
  RewardController::Instance = nullptr;
  LevelResult::Instance = nullptr;
  WriteText::isLevel = false;
  WriteText::stringIndex = 0;
  GamePlay::Instance = nullptr;
  LevelsController::Instance = nullptr;
  LevelSeletion::Instance = nullptr;
  LightSet::Instance = nullptr;
  TimerTest::Instance = nullptr;
  AdsController::Instance = nullptr;
  AdmobManager::_isInitialized.reset();
  FireBaseInitializer::Instance = nullptr;
  FirebaseAnalyticsHandler::Instance = nullptr;
  GoogleMobileAdsConsentController::Showform = nullptr;
  NameTransfer::Instance = nullptr;
  ObjectRotation::Instance = nullptr;
  CameraRotateAround::instance = nullptr;
  VehicleSettings::Reset();
}

}  // namespace bg
