/*
 * Applies the chosen mission level's night sky, black ambient light and rain once, at start.
 */
#include "session/LightSet.h"

#include "menu/MainUIManager.h"
#include "state/level_rules.h"

namespace bg {

void LightSet::Skybox_Fun() {
  RenderSettings& rs = engine().renderSettings();
  rs.skybox = mat1;
  rs.sky = SkyLook::Night;  // mat1 is the night sky
}

void LightSet::lighting_T() { engine().renderSettings().ambient = Color{0, 0, 0, 1}; }

void LightSet::OnStart() {
  // Set before the mode check, so Instance is available in every mode.
  Instance = this;
  if (MainUIManager::mode != 1) return;
  const LevelRules& rules = RulesOf(MainUIManager::levelNo);
  if (rules.night) {
    Skybox_Fun();
    lighting_T();
  }
  // Tested apart from night, so rain doesn't depend on it.
  if (rules.rain)
    if (GameObject* r = rain.get()) r->SetActive(true);
}

}  // namespace bg
