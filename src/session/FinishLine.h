#pragma once
// The finish trigger: when the player's bus drives in, plays the level's closing sequence (a camera
// change, a closing scene or a door stop) and then completes the level through GamePlay.
#include "platform/engine.h"

namespace bg {

class FinishLine : public Component {
 public:
  Weak<GameObject> PlayerBus;         // the player's bus (its RigidBody is frozen on arrival)
  Weak<GameObject> controlsCanvas;    // the vehicle package's driving-controls canvas
  Weak<GameObject> OilFillingMessage; // level 2
  Weak<GameObject> MainCam;           // main camera off/on switches its Camera only
  // Own children: 0 is hidden on arrival; 1 is the closing scene of levels 2 and 4.

  // The door buttons of levels 3, 5 and 8: passengers get off, then the level completes.
  void DoorOpenButton();

  bool arrived() const { return arrived_; }
  // The closing sequence froze the bus; it stays held until the scene changes.
  bool holdsBus() const { return holdsBus_; }
  // Whether the level ends at this finish line's sequence (mission mode) rather than at a stop.
  static bool EndsLevel(int level) {
    return level == 2 || level == 3 || level == 4 || level == 5 || level == 7 || level == 8 || level == 9;
  }

  std::string_view TypeName() const override { return "FinishLine"; }

 protected:
  void OnTriggerEnter(GameObject& other) override;

 private:
  Sequence Closing(int level);
  Sequence DoorSequence(int level);
  void SetMainCam(bool on);
  void Freeze();
  void Complete();

  bool arrived_ = false;    // the finish sequence ran once this play
  bool doorsOpen_ = false;  // the door sequence ran once this play
  bool holdsBus_ = false;
};

}  // namespace bg
