#pragma once
// Watches how the bus is driven while a level is in play and counts what a careful driver would
// not do: running a red light, driving on the pavement, entering a stop too fast, leaving a stop
// unserved (its doors never opened, or the bus moved while they stood open), braking hard with
// passengers on board, touching anything solid. Each is told for a moment on the HUD ("Red light!")
// and counted in the play's record. It decides nothing: no level fails and no coin changes for it.
// On the bus.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

// What the judge counted in this play (all start at 0 with the level).
struct DriveRecord {
  int redLights = 0;   // red signals run
  int pavement = 0;    // times the bus went up onto the pavement
  int fastStops = 0;   // stops entered faster than DriveJudge::kStopKmh
  int hardBrakes = 0;  // hard brakings with passengers on board
  int contacts = 0;    // contacts with anything solid (walls, buildings, trees, lights, obstacles)
  int stops = 0;       // stops entered, slowly or not
  // Stops entered and not served well so far: the doors have not opened there (yet), or the bus
  // moved while they stood open.
  int unservedStops = 0;
  int faults() const { return redLights + pavement + fastStops + hardBrakes + contacts + unservedStops; }
  // "redLights 0 pavement 1 fastStops 0 hardBrakes 0 contacts 2 stops 1 unservedStops 0"
  std::string Line() const;
};

class DriveJudge : public Component {
 public:
  // A street: its centre line and asphalt width; pavements of kPavementWidth run along both sides
  // between the streets that cross it (as the town is built).
  struct Street {
    Vec2 from, to;
    float width = 8;
  };

  Weak<GameObject> Bus;          // the player's bus
  Weak<GameObject> Message;      // shown kMessageSeconds when something is counted
  Weak<Text> MessageText;        // "Red light!"

  static constexpr float kStopKmh = 20;          // faster into a stop is too fast
  static constexpr float kHardBrake = 5.5f;      // m/s² of slowing down that is hard braking
  static constexpr float kMessageSeconds = 2;
  static constexpr float kPavementWidth = 2.5f;
  // Near a junction a bus's rear swings over the pavement's corner on every turn: not counted.
  static constexpr float kCornerAllowance = 5;
  // A contact with the same thing again within this is the same contact (a scrape along a wall).
  static constexpr float kContactSeconds = 1;

  // The messages, one per kind.
  static constexpr const char* kRedLight = N_("Red light!");
  static constexpr const char* kPavement = N_("Keep off the pavement!");
  static constexpr const char* kFastStop = N_("Too fast into the stop!");
  static constexpr const char* kHardBraking = N_("Gently: passengers on board!");
  static constexpr const char* kContact = N_("Careful: contact!");

  void SetStreets(const std::vector<Street>& streets);
  const DriveRecord& record() const { return record_; }
  // Sets what was counted so far (the console's, to show a play's result without driving it).
  void SetRecord(const DriveRecord& r) { record_ = r; }
  // Whether the bus's centre is over a pavement now (not at a junction's corner).
  bool OnPavement(Vec2 p) const;

 protected:
  void OnUpdate() override;
  void OnTriggerEnter(GameObject& other) override;
  void OnCollisionEnter(GameObject& other) override;

 private:
  struct Kerb {  // a stretch of pavement along one street, both sides
    size_t street;
    float from, to;  // metres along the street
  };
  bool Judging() const;
  int PassengersOnBoard() const;
  float BusSpeed() const;  // m/s along the bus, + forward
  void Tell(const char* what);
  void WatchStop();

  std::vector<Street> streets_;
  std::vector<Kerb> kerbs_;
  DriveRecord record_;
  double messageUntil_ = -1;
  float lastSpeed_ = 0, braking_ = 0;
  bool hadSpeed_ = false, onPavement_ = false, braked_ = false;
  // The stop entered last: its doors opened; the bus moved while they stood open.
  bool atStop_ = false, stopOpened_ = false, stopMoved_ = false;
  double offPavementSince_ = -1, lastContact_ = -1e9;
  Weak<GameObject> lastContactWith_;
};

}  // namespace bg
