#pragma once
// The player's bus at stops and on the road: trigger reactions by tag, stop arrival, the door
// operations with their boarding, alighting, release and luggage runs, road lights and the level-7
// fuel gauge. One per gameplay scene, on the bus object; reached through Instance.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "session/PlayerBus.h"

namespace bg {

class passenger;
class passenger_Drop;

class PlayerBusManager : public Component, public PlayerBus {
 public:
  // Stop service flags, cleared together at every level start.
  static inline bool isGate_1 = false;     // at a stop; doors may be served
  static inline bool isPick = false;       // current stop is a pick-up
  static inline bool isDrop = false;       // current stop is a drop-off
  static inline bool isGateClose = false;  // boarding/alighting finished; doors may close
  // The running instance; set at start, cleared when it is destroyed.
  static inline PlayerBusManager* Instance = nullptr;

  // Scene objects, set by the builder. All belong to the gameplay scene; held weakly because some
  // of them (the level content) can be removed while the bus lives on.
  Weak<GameObject> Player;         // the bus itself (its RigidBody is frozen while paused)
  Weak<Camera> MainCam;            // driving camera; off at pick-up stops
  Weak<GameObject> BusCam;         // stop camera; shown on arrival at any stop
  Weak<GameObject> BusHoodCamera;  // hood view, switched by the session controller
  Weak<GameObject> GateOpenBtn, GateCloseBtn;
  Weak<AudioSource> busArrivedSound;
  Weak<AudioSource> busGateSound;
  Weak<AudioSource> airBrakeSound;  // the brakes' air let out as the bus comes to rest at a stop
  Weak<GameObject> BusDoors;       // animator with "OpenDoor" / "CloseDoor"
  Weak<AudioSource> coinSound;
  Weak<AudioSource> CrashSound;
  Weak<AudioSource> dilog_1, dilog_2, dilog_3, dilog_4;
  Weak<GameObject> trafficMsg;
  Weak<GameObject> PerfectMessage, WifiMessage, SeatBeltMessage, DrivingMessage;
  Weak<GameObject> SignalMessage, SignalOnMessage, BreakMsg, SignalOnParrent;
  // Sprites of the HUD light on SignalOnParrent, one per state of the signal met last.
  static constexpr Sprite kSignalRed = Sprite::SignalRed;
  static constexpr Sprite kSignalAmber = Sprite::SignalAmber;
  static constexpr Sprite kSignalGreen = Sprite::SignalGreen;
  Weak<GameObject> DummyLuggage;   // luggage waiting at the roadside (level 5)
  Weak<GameObject> LoadedLuggage;  // luggage on the bus: child 0 animates, child 1 shown after
  Weak<GameObject> FuelImage;      // fuel gauge, shown only in mode 1, level 7
  Weak<Image> Fill;                // fill amount 0..1 is the fuel left
  Weak<GameObject> FuelWarnning;
  Weak<GameObject> WellDoneMsg;    // used by the finish line

  // Door buttons and timed sequences (also reachable from the console and the finish line).
  void GateOpen_1();
  void GateClose_1();
  void setting_LoopIndexes_Pick();
  void setting_LoopIndexes_Drop();
  Sequence loadTrafficMsg();  // shows trafficMsg for 2 s
  void random_dilogs();       // plays one of dilog_1..dilog_4 at random

  // Level data read at start (public for the console and tests; game code only reads them).
  const Weak<GameObject>& passengerGroup() const { return passengerGroup_; }
  const Weak<GameObject>& parkingPointsParent() const { return parkingPointsParent_; }
  const std::vector<Weak<GameObject>>& ParkingPoint() const { return ParkingPoint_; }
  const std::vector<Weak<passenger>>& pass() const { return pass_; }
  const std::vector<Weak<passenger_Drop>>& pass_Drop() const { return pass_Drop_; }
  int startIndex = 0, endIndex = 0;    // boarding range [start, end) of the current pick-up stop
  int startIndex2 = 0, endIndex2 = 0;  // alighting range of the drop-off stop
  // Set when the fuel gauge has started the failure; the gauge fails a level once.
  bool fuelFailed() const { return fuelFailed_; }
  // Which dilog random_dilogs played last (1..4; 0 = none yet).
  int lastDilog() const { return lastDilog_; }
  // A stop holds the bus from its arrival until the release 2 s after the doors closed.
  bool holdsBus() const override { return holdsBus_; }
  // The doors stand open at a stop: from the open button's opening them until the close button.
  bool doorsOpenAtStop() const { return doorsOpen_; }

  // What the session asks of the bus (PlayerBus).
  GameObject* busBody() const override { return Player.get(); }
  GameObject* stopCamera() const override { return BusCam.get(); }
  GameObject* hoodCamera() const override { return BusHoodCamera.get(); }
  GameObject* wellDoneMessage() const override { return WellDoneMsg.get(); }
  GameObject* doors() const override { return BusDoors.get(); }
  AudioSource* doorSound() const override { return busGateSound.get(); }

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(GameObject& other) override;
  void OnCollisionEnter(GameObject& other) override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
    if (PlayerBus::Current == this) PlayerBus::Current = nullptr;
  }

 private:
  Sequence ShowFor(Weak<GameObject> msg, float seconds);
  Sequence RedSignal(Weak<GameObject> signal);
  Sequence SignalBreak();
  Sequence PickStop(Weak<GameObject> stop, bool second);
  Sequence DropStop(Weak<GameObject> stop);
  Sequence PickPassengerWait();
  Sequence DropPassengerWait();
  Sequence switchCam();
  Sequence Luggage();
  void StopArrival(GameObject& stop);
  void SetSignalIcon(Sprite sprite);  // the HUD light (SignalOnParrent) shows the signal's state
  void SetParkingPoint(size_t i, bool shown);
  void HideControlButtons();
  void ShowControlButtons();
  void CompleteLevel();
  void FailLevel();
  void PlayDoors(const char* state);
  RigidBody* BusBody() const;
  int passengerCount() const { return static_cast<int>(pass_.size()); }

  Weak<GameObject> passengerGroup_;
  Weak<GameObject> parkingPointsParent_;
  std::vector<Weak<GameObject>> ParkingPoint_;
  std::vector<Weak<passenger>> pass_;
  std::vector<Weak<passenger_Drop>> pass_Drop_;
  bool fuelFailed_ = false;
  bool holdsBus_ = false;
  bool doorsOpen_ = false;
  int lastDilog_ = 0;
};

}  // namespace bg
