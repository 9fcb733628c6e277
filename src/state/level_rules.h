#pragma once
// What sets each mission level apart: how it ends, who boards and alights at its stops, and its
// extras (fuel gauge, luggage, weather, intro cut scene, countdown). The session, the bus service,
// the level loaders and the autopilot all read this one table instead of testing level numbers.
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

// Counts of passengers at a stop.
inline constexpr int kWholeGroup = -1;  // every passenger of the level's group

struct LevelRules {
  int level = 0;
  const char* timeLimit = "";  // seconds on the countdown, as its text shows them; "" for none
  LevelEnding ending = LevelEnding::AtStop;
  float closingSeconds = 0;    // how long the closing shot at the finish lasts (closing scenes, finish camera)
  float messageAfter = 0;      // seconds into the closing shot that its message shows (filling station)
  int doorButton = 0;          // DoorStop: which door button shows (the level it was made for: 3, 5 or 8)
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
};

namespace level_rules_detail {
using E = LevelEnding;
// clang-format off
inline constexpr std::array<LevelRules, kLevelCount> kTable{{
  // level time  ending              closing msg door hides  2ndPick first        rest   alight       fuel   luggage night  rain   intro
  {1,  "320", E::AtStop,          0,  0, 0, false, true,  2,           true,  kWholeGroup, false, false, false, false, true},
  {2,  "330", E::FillingStation,  10, 5, 0, false, false, 0,           false, kWholeGroup, false, false, true,  true,  false},
  {3,  "420", E::DoorStop,        0,  0, 3, false, false, kWholeGroup, false, kWholeGroup, false, false, false, false, false},
  {4,  "440", E::Depot,           18, 0, 0, false, false, 2,           true,  kWholeGroup, false, false, false, false, true},
  {5,  "500", E::DoorStop,        0,  0, 5, false, false, kWholeGroup, false, kWholeGroup, false, true,  false, false, false},
  {6,  "450", E::AtStop,          0,  0, 0, false, false, kWholeGroup, false, kWholeGroup, false, false, true,  false, false},
  {7,  "420", E::FinishCamera,    6,  0, 0, false, false, 2,           true,  2,           true,  false, false, false, false},
  {8,  "450", E::DoorStop,        0,  0, 8, true,  false, kWholeGroup, true,  2,           false, false, false, false, false},
  {9,  "440", E::FinishCamera,    5,  0, 0, false, false, 2,           true,  kWholeGroup, false, false, false, false, false},
  {10, "450", E::AtStop,          0,  0, 0, false, false, kWholeGroup, false, 2,           false, false, false, false, false},
}};
// clang-format on
inline constexpr LevelRules kNone{};
}  // namespace level_rules_detail

// The rules of mission level `level`; a number outside 1..kLevelCount gets the plain rules (ends at
// a stop, boards nobody, no extras).
constexpr const LevelRules& RulesOf(int level) {
  return level >= 1 && level <= kLevelCount ? level_rules_detail::kTable[static_cast<size_t>(level - 1)]
                                            : level_rules_detail::kNone;
}

constexpr bool IsLevel(int level) { return level >= 1 && level <= kLevelCount; }

}  // namespace bg
