#pragma once
// Boarding walker: walks a passenger along its waypoints into the bus and seats it on
// Passenger_Point, then removes itself. Disabled in the scene; the boarding run enables it.
#include <vector>

#include "platform/engine.h"

namespace bg {

class passenger : public Component {
 public:
  std::vector<Weak<GameObject>> points;  // waypoints into the bus, in walking order
  float speed = 0;                       // units per second (no default: level data sets it)
  Weak<GameObject> Passenger_Point;      // the seat; its world pose is copied on arrival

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

// The walk both walkers share.
namespace walk {
inline constexpr float kArrive = 0.2f;  // distance at which a point counts as reached
// First waypoint and counter at start-up.
void Begin(const std::vector<Weak<GameObject>>& points, Weak<GameObject>& destination, int& counter);
// One frame: moves `self` towards the destination (when walking), faces it, and moves on to the
// next point once within kArrive. Returns true once `self` is within kArrive of the last point.
bool Step(GameObject& self, const std::vector<Weak<GameObject>>& points, float speed, double dt,
          Weak<GameObject>& destination, int& counter, bool iswalk);
}  // namespace walk

}  // namespace bg
