#pragma once
// How a person in the town looks: the front end draws a figure (head, body, arms, legs, what they
// carry) from these in place of a mesh, posed by its animator's gait and by how it moves.
#include <cstdint>

#include "platform/engine.h"
#include "platform/math.h"

namespace bg {

enum class Carried : uint8_t { Nothing, Suitcase, Bag, Backpack };

class Figure : public Component {
 public:
  Color skin{0.85f, 0.68f, 0.55f, 1}, hair{0.25f, 0.17f, 0.1f, 1};
  Color top{0.3f, 0.4f, 0.7f, 1}, legs{0.2f, 0.22f, 0.3f, 1}, shoes{0.12f, 0.1f, 0.1f, 1};
  float height = 1.75f;   // m, feet to crown
  float build = 1;        // breadth of shoulders and hips, 1 for an average person
  bool longHair = false;
  Carried carries = Carried::Nothing;
  Color luggage{0.45f, 0.3f, 0.2f, 1};
  bool waits = false;     // at a stop: standing still, they wait for the bus rather than just stand

  // A person of its own from `seed`: skin, hair, clothes, height, build and luggage, the same on
  // every run. `luggageChance` (0..1) is how likely they carry something.
  void Dress(uint32_t seed, float luggageChance);

  // How fast the object has been moving over the ground lately (m/s), and how far through its
  // stride it is (0..1 a full cycle, a step with each foot): worked out from its own moves, so
  // whatever moves it, the feet keep pace with the ground.
  float pace() const { return pace_; }
  float stride() const { return stride_; }
  // The length of one step at a walking speed (m): longer the faster one goes.
  static float StepLength(float speed);

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  Vec3 last_{0};
  bool placed_ = false;
  float pace_ = 0, stride_ = 0;
};

}  // namespace bg
