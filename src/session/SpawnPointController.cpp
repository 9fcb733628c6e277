/*
 * Places the player once, at start; without a player or a matching spawn point nothing moves.
 */
#include "session/SpawnPointController.h"

#include "menu/MainUIManager.h"
#include "session/LevelSeletion.h"

namespace bg {

void SpawnPointController::OnStart() {
  GameObject* player = myPlayer.get();
  GameObject* spawn = LevelEntry(spawnPoints, MainUIManager::levelNo);
  if (player && spawn) PlaceOn(*player, *spawn);
}

}  // namespace bg
