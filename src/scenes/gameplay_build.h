#pragma once
// What the gameplay scene's builders hand each other while they build one scene.
#include "platform/engine.h"

namespace bg {

struct GameplayBuild {
  Scene& scene;
  int levelNo;  // the level being played, 1..10
};

// Adds the player's bus and everything it carries (gameplay_bus.cpp).
void BuildBus(GameplayBuild& b);

}  // namespace bg
