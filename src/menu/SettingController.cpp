/*
 * Copies slider values out every frame and labels the language button from the catalogue's current
 * language. NextLanguage picks the successor in Choices and passes it to ChooseLanguage, which
 * stores and applies it. Control modes go straight into the shared VehicleSettings.
 */
#include "menu/SettingController.h"

#include "platform/catalogue.h"
#include "platform/vehicle/vehicle.h"
#include "state/game_state.h"

namespace bg {

void SettingController::OnUpdate() {
  if (auto* s = OnlyMusicSlider.get()) onlyMusic = s->value();
  if (auto* s = AllSoundsSlider.get()) engine().listener().volume = s->value();
  if (Button* b = LanguageButton.get()) {
    const Language* l = FindLanguage(engine().Service<Catalogue>().language());
    b->label = l ? l->name : "English";
  }
}

std::vector<std::string> SettingController::Choices(const std::string& shown) {
#ifdef NDEBUG
  constexpr bool kDebug = false;
#else
  constexpr bool kDebug = true;
#endif
  std::vector<std::string> out;
  // A shown tester language stays listed even in release builds, so NextLanguage can find its
  // place and step on from it.
  for (const Language& l : Languages())
    if (!l.tester || kDebug || shown == l.code) out.push_back(l.code);
  return out;
}

void SettingController::NextLanguage() {
  const std::string shown = engine().Service<Catalogue>().language();
  const std::vector<std::string> choices = Choices(shown);
  size_t i = 0;
  while (i < choices.size() && choices[i] != shown) ++i;
  // The remainder wraps the end: with three choices, the last (i = 2) leads to 3 % 3 = 0, the
  // first.
  ChooseLanguage(engine(), choices[(i + 1) % choices.size()]);
}

bool SettingController::ChooseLanguage(Engine& engine, const std::string& code) {
  // Checked before the store is written, so an unknown code changes neither the saved nor the
  // shown language.
  if (!FindLanguage(code)) return false;
  engine.store().SetString(keys::kLanguage, code);
  ApplyLanguage(engine, code, "saved");
  return true;
}

void SettingController::settingMethod(const std::string& value) {
  if (value == "tilt") VehicleSettings::mode = MobileControlMode::Tilt;
  if (value == "touch") VehicleSettings::mode = MobileControlMode::Buttons;
  if (value == "steer") VehicleSettings::mode = MobileControlMode::SteeringWheel;
}

}  // namespace bg
