#pragma once
// What sets each mission level apart: how it ends, who boards and alights at its stops, and its
// extras (fuel gauge, luggage, weather, intro cut scene, countdown). Each level file holds its own
// ("rules" in data/levels/levelNN.json, read by scenes/level_data.h); the gameplay scene hands them
// here as it reads the files, and the session, the bus service and the autopilot read them with
// RulesOf instead of testing level numbers.
#include <array>

namespace bg {

inline constexpr int kLevelCount = 10;

// How a level ends.
enum class LevelEnding {
  AtStop,          // the stop service completes it (the drop-off, or the second pick-up)
  FillingStation,  // a closing scene at the filling station, with the oil-filling message
  Depot,           // a closing scene at the bus depot
  DoorStop,        // the bus halts at the finish and the player opens the doors to let people off
  FinishCamera,    // the finish camera watches the bus come in, with the well-done message
};

// Which of the session controller's door buttons a door-stop ending shows.
enum class DoorButton { None, OpenDoorButton, OpenDoorButton5, OpenDoorButton8 };

// Counts of passengers at a stop.
inline constexpr int kWholeGroup = -1;  // every passenger of the level's group

struct LevelRules {
  int timeLimit = 0;           // seconds on the countdown; 0 for none
  LevelEnding ending = LevelEnding::AtStop;
  float closingSeconds = 0;    // how long the closing shot at the finish lasts (closing scenes, finish camera)
  float messageAfter = 0;      // seconds into the closing shot that its message shows (filling station)
  DoorButton doorButton = DoorButton::None;  // DoorStop: the button that lets people off
  bool hidesClosingScene = false;  // DoorStop: the closing-scene set is hidden as well on arrival
  bool endsAtSecondPick = false;   // the level completes at its second pick-up stop
  int firstBoarding = 0;       // boarding at the first pick-up: a count or kWholeGroup; 0 keeps the range as it is
  bool restBoardLater = false; // after the first pick-up the rest of the group boards at the next one
  int alighting = kWholeGroup; // alighting at the drop-off: a count or kWholeGroup
  bool fuelGauge = false;      // the fuel gauge drains and fails the level when empty
  bool luggageStop = false;    // luggage is loaded on the way and unloaded at a stop
  bool night = false;          // night sky and dark ambient light
  bool rain = false;
  bool introCutScene = false;  // the intro cut scene plays before driving

  bool endsAtFinish() const { return ending != LevelEnding::AtStop; }
  bool closingScene() const { return ending == LevelEnding::FillingStation || ending == LevelEnding::Depot; }
  bool operator==(const LevelRules&) const = default;
};

constexpr bool IsLevel(int level) { return level >= 1 && level <= kLevelCount; }

// The rules of mission level `level` as its file gave them at the last read (SetRulesOf). A number
// outside 1..kLevelCount, a level whose file was not read yet or could not be read, gets the plain
// rules (ends at a stop, boards nobody, no extras, no countdown).
const LevelRules& RulesOf(int level);
// Called by the gameplay scene for each level file it reads: the file's rules, or the plain ones
// when the file was refused. Ignores numbers outside 1..kLevelCount.
void SetRulesOf(int level, const LevelRules& rules);
// Every level back to the plain rules (a restart of the app).
void ForgetLevelRules();

}  // namespace bg
