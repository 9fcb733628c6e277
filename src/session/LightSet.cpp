#include "session/LightSet.h"

#include "menu/MainUIManager.h"

namespace bg {

void LightSet::Skybox_Fun() { engine().renderSettings().skybox = mat1; }

void LightSet::lighting_T() { engine().renderSettings().ambient = Color{0, 0, 0, 1}; }

void LightSet::OnStart() {
  Instance = this;
  if (MainUIManager::mode != 1) return;
  if (MainUIManager::levelNo == 2) {
    Skybox_Fun();
    lighting_T();
    if (GameObject* r = rain.get()) r->SetActive(true);
  } else if (MainUIManager::levelNo == 6) {
    Skybox_Fun();
    lighting_T();
  }
}

}  // namespace bg
