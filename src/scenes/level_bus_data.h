#pragma once
// The bus's part of a level file: passengers with their waypoints and seats, the stops in order,
// road triggers (messages, red signals, pickups, luggage, zoo door), obstacles, road lights,
// pedestrians on paths and standing characters. Positions are [x, z] on the ground.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine.h"

namespace bg {

struct BusPose {
  Vec2 pos{0, 0};
  float rot = 0;       // degrees about the up axis; 0 faces +z
  Vec2 size{4, 4};     // trigger or box footprint, x by z
};

struct PassengerData {
  Vec2 pos{0, 0};
  float rot = 0;
  std::vector<Vec2> board;   // walk into the bus, in order; the last point is at the door
  std::vector<Vec2> alight;  // walk away from the bus, in order
  int seat = 0;              // index of the bus seat it sits on
  float speed = 2;           // units per second
};

struct StopData {
  std::string tag;  // "pick", "pick2" or "drop"
  BusPose pose;
};

struct TaggedTrigger {
  std::string tag;
  BusPose pose;
};

struct PedestrianData {
  std::vector<Vec2> path;  // looped, in order
  float speed = 1.4f;
  int start = 0;  // first waypoint approached
};

struct LuggageData {
  BusPose trigger;   // the "LoadLuggage" trigger
  Vec2 dummy{0, 0};  // where the luggage waits at the roadside
};

struct LevelBusData {
  std::vector<PassengerData> passengers;
  std::vector<StopData> stops;            // the parking points, in child order
  std::vector<TaggedTrigger> messages;    // "Perfect", "Wifi", "SeatBelt", "Driving"
  std::vector<BusPose> signals;           // the stop line; the red-signal trigger lies before it
  std::vector<TaggedTrigger> pickups;     // "star", "gift", "dimond", "coin", "timer"
  std::vector<BusPose> obstacles;
  std::vector<Vec2> roadLights;
  std::vector<PedestrianData> pedestrians;
  std::vector<BusPose> characters;
  std::optional<BusPose> zooDoor;
  std::optional<LuggageData> luggage;
};

// Seats on the bus that passengers can be given (BuildBus creates them).
inline constexpr int kBusSeats = 16;

// Reads the bus keys of a level file. Every key is optional. Throws std::runtime_error naming the
// file, the object and the field on bad data (wrong type, unknown tag, a seat that does not exist,
// a stop order the stop service cannot serve).
LevelBusData ParseLevelBusData(const nlohmann::json& level, const std::string& file, int levelNo);

// Reads the bus keys of the shipped data/levels/levelNN.json; throws as above, or when the file
// cannot be read.
LevelBusData LoadLevelBusData(int levelNo);

// The objects a level's bus content hands to the bus and the session lists.
struct LevelBusObjects {
  GameObject* passengersParent = nullptr;
  GameObject* parkingPointsParent = nullptr;
  GameObject* dummyLuggage = nullptr;
  std::vector<GameObject*> passengers;
  std::vector<GameObject*> pedestrians;
};

// Builds the level's bus content under `root`. `seats` are the bus's seat objects.
LevelBusObjects BuildLevelBusContent(Scene& scene, GameObject* root, const LevelBusData& data,
                                     const std::vector<GameObject*>& seats);

}  // namespace bg
