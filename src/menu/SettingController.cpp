/*
 * Polls the sound sliders each frame and sets the vehicle control mode on request.
 */
#include "menu/SettingController.h"

#include "platform/vehicle/vehicle.h"

namespace bg {

void SettingController::OnUpdate() {
  if (auto* s = OnlyMusicSlider.get()) onlyMusic = s->value();
  // Without this slider the listener keeps its level; with it, other writers are overridden each
  // frame.
  if (auto* s = AllSoundsSlider.get()) engine().listener().volume = s->value();
}

void SettingController::settingMethod(const std::string& value) {
  if (value == "tilt") VehicleSettings::mode = MobileControlMode::Tilt;
  if (value == "touch") VehicleSettings::mode = MobileControlMode::Buttons;
  if (value == "steer") VehicleSettings::mode = MobileControlMode::SteeringWheel;
}

}  // namespace bg
