/*
 * Shows the chosen level's root and puts the bus on its start marker, using two helpers that
 * SpawnPointController shares.
 */
#include "session/LevelSeletion.h"

#include "menu/MainUIManager.h"
#include "platform/physics.h"

namespace bg {

GameObject* LevelEntry(const std::vector<Weak<GameObject>>& list, int levelNo) {
  // Levels count from 1 and entries from 0: in a list of 10, level 3 reads entry 2, while 0 and 11
  // give null.
  if (levelNo < 1 || static_cast<size_t>(levelNo) > list.size()) return nullptr;
  return list[static_cast<size_t>(levelNo - 1)].get();
}

void PlaceOn(GameObject& obj, const GameObject& marker) {
  obj.SetPosition(marker.position());
  obj.SetRotation(marker.rotation());
  if (auto* body = obj.GetComponent<RigidBody>()) {
    body->velocity = Vec3(0, 0, 0);
    body->angularVelocity = 0;
  }
}

void LevelSeletion::OnStart() {
  Instance = this;
  if (GameObject* env = Environment.get()) env->SetActive(true);
}

void LevelSeletion::selectLevel() {
  if (MainUIManager::mode != 1) return;
  // All roots are hidden first, so a level number without an entry leaves none shown.
  for (auto& l : levels)
    if (GameObject* root = l.get()) root->SetActive(false);
  if (GameObject* root = LevelEntry(levels, MainUIManager::levelNo)) root->SetActive(true);
  GameObject* bus = Truck1.get();
  GameObject* marker = LevelEntry(PlayerPos, MainUIManager::levelNo);
  if (bus && marker) PlaceOn(*bus, *marker);
}

}  // namespace bg
