#pragma once
#include <vector>

#include "platform/engine.h"

namespace bg {

// Places myPlayer on the chosen level's spawn point when it starts (whatever the mode).
class SpawnPointController : public Component {
 public:
  Weak<GameObject> myPlayer;
  std::vector<Weak<GameObject>> spawnPoints;  // entry levelNo - 1

 protected:
  void OnStart() override;
};

}  // namespace bg
