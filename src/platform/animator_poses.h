#pragma once
// The game's animator states that move their object on screen, and how: one table, read by the game
// that plays the states and by the front end that draws them (which sees only platform/). A state
// not in it ("walk", "idle") leaves its object as it stands.
#include <string>

namespace bg {

struct StatePose {
  const char* state;     // as Animator::Play takes it
  float axis[3];         // the turn's axis, in the object's own frame
  float from, to;        // radians: the turn when the state begins, and once it is over
  float seconds;         // how long the turn takes, easing in and out
  bool keepsGait;        // the walkers' gait (kGaitParameter) still shows
  // The turn `stateTime` seconds after the state began.
  float AngleAt(double stateTime) const;
};

inline constexpr float kHalfTurn = 3.14159265358979323846f;

// A walker the bus ran into falls backwards about its feet, and stays down.
inline constexpr StatePose kDeath{"death", {1, 0, 0}, 0, -0.5f * kHalfTurn, 0.5f, false};
// The bus's doors swing open, and shut.
inline constexpr StatePose kOpenDoor{"OpenDoor", {0, 1, 0}, 0, 0.45f * kHalfTurn, 0.8f, true};
inline constexpr StatePose kCloseDoor{"CloseDoor", {0, 1, 0}, 0.45f * kHalfTurn, 0, 0.8f, true};

inline constexpr const StatePose* kStatePoses[] = {&kDeath, &kOpenDoor, &kCloseDoor};

// The entry of a state; null for one that does not move its object.
const StatePose* PoseOfState(const std::string& state);

// The walkers' integer parameter: how they carry themselves (the game's own name for it).
inline constexpr char kGaitParameter[] = "male";
struct Gait {
  static constexpr int kStanding = 0, kWalking = 1, kSeated = 2;
};

}  // namespace bg
