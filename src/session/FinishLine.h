#pragma once
// The finish trigger: when the player's bus drives in, plays the level's closing sequence (a camera
// change, a closing scene or a door stop) and then completes the level through GamePlay.
#include "platform/engine.h"
#include "state/level_rules.h"

namespace bg {

class FinishLine : public Component {
 public:
  Weak<GameObject> PlayerBus;         // the player's bus (its RigidBody is frozen on arrival)
  Weak<GameObject> controlsCanvas;    // the vehicle package's driving-controls canvas
  Weak<GameObject> OilFillingMessage; // level 2
  Weak<GameObject> MainCam;           // main camera off/on switches its Camera only
  // Own children: 0 is hidden on arrival; 1 is the closing scene of the levels that have one.

  // The door button of a level that ends at a door stop: passengers get off, then the level completes.
  void DoorOpenButton();

  bool arrived() const { return arrived_; }
  // The closing sequence froze the bus; it stays held until the scene changes.
  bool holdsBus() const { return holdsBus_; }
  // Whether the level ends at this finish line's sequence (mission mode) rather than at a stop.
  static bool EndsLevel(int level) { return RulesOf(level).endsAtFinish(); }

 protected:
  void OnTriggerEnter(GameObject& other) override;

 private:
  // By value: a sequence outlives the call that started it.
  Sequence Closing(LevelRules rules);
  Sequence DoorSequence(LevelRules rules);
  void SetMainCam(bool on);
  void Freeze();
  void Complete();

  bool arrived_ = false;    // the finish sequence ran once this play
  bool doorsOpen_ = false;  // the door sequence ran once this play
  bool holdsBus_ = false;
};

}  // namespace bg
