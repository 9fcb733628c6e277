#pragma once
// Alighting walker: walks a passenger out of the bus along its waypoints and hides it at the last.
#include <vector>

#include "platform/engine.h"

namespace bg {

class passenger_Drop : public Component {
 public:
  std::vector<Weak<GameObject>> points;  // waypoints away from the bus, in walking order
  float speed = 0;                       // units per second

  int counter() const { return counter_; }
  bool iswalk() const { return iswalk_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void pick();
  int counter_ = 0;
  bool iswalk_ = false;
  Weak<GameObject> destination_;
};

}  // namespace bg
