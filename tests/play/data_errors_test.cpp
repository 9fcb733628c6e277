// Bad values in a level file, through the real gameplay scene: numbers no reader can hold, lists far
// longer than any level, values that would wrap or make no sense, keys given twice, a directory in
// place of the file. Each is named (file and field) on the LevelError panel, and the game goes back
// to the menu instead of crashing, stalling or playing a different level than the file says.
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "menu/MainUIManager.h"
#include "scenes/level_data.h"
#include "scenes/level_world.h"
#include "support/gameplay_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

using nlohmann::json;

// A number that JSON can write but a json value cannot hold is planted as this text, then replaced.
constexpr const char* kMark = "@NUMBER@";

struct BadLevel {
  const char* name;
  std::function<void(json& doc)> edit;  // the played level's document
  const char* number;                   // replaces kMark in the text (or null)
  std::string expected;                 // the message after "level03.json: "
};

json Walls(size_t n) {
  json walls = json::array();
  for (size_t i = 0; i < n; ++i) walls.push_back({{"pos", {10, 10}}, {"size", {4, 4}}});
  return walls;
}

class BadLevelFile : public GameplayFixture, public ::testing::WithParamInterface<BadLevel> {};

TEST_P(BadLevelFile, IsNamedOnTheErrorPanelAndTheGameGoesBackToTheMenu) {
  const BadLevel& c = GetParam();
  c.edit(docs[2]);
  if (c.number)
    editText = [&c](int level, std::string& text) {
      if (level != 3) return;
      const std::string quoted = std::string("\"") + kMark + "\"";
      for (auto at = text.find(quoted); at != std::string::npos; at = text.find(quoted)) text.replace(at, quoted.size(), c.number);
    };
  Load(3);
  const std::string want = std::string("level03.json: ") + c.expected;
  ASSERT_TRUE(Shown("LevelError")) << "the level was played";
  EXPECT_NE(TextOf("LevelError/Text").find(want), std::string::npos) << TextOf("LevelError/Text");
  Run(kLevelErrorSeconds + 0.5);
  EXPECT_EQ(SceneName(), "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLevelFile,
    ::testing::Values(
        // Numbers beyond a double: the JSON reader itself refuses them.
        BadLevel{"HugeInTheTown", [](json& d) { d["world"]["trees"][0]["pos"][0] = kMark; }, "1e400",
                 "world.trees[0].pos[0]: a number is too large"},
        BadLevel{"HugeNegativeSpawn", [](json& d) { d["spawnPoint"]["pos"][0] = kMark; }, "-1e400",
                 "spawnPoint.pos[0]: a number is too large"},
        BadLevel{"HugeLevelNumber", [](json& d) { d["level"] = kMark; }, "1e400", "level: a number is too large"},
        // Numbers beyond a float: the physics engine would abort on them.
        BadLevel{"StopBeyondFloat", [](json& d) { d["stops"][0]["pos"][0] = kMark; }, "1e39",
                 "stops[0].pos[0]: the number 1e+39 is too large"},
        BadLevel{"TreeBeyondFloat", [](json& d) { d["world"]["trees"][3]["pos"][1] = kMark; }, "-1e39",
                 "world.trees[3].pos[1]: the number -1e+39 is too large"},
        BadLevel{"RoadLightBeyondFloat", [](json& d) { d["roadLights"][0][0] = kMark; }, "1e39",
                 "roadLights[0][0]: the number 1e+39 is too large"},
        BadLevel{"CharacterBeyondFloat", [](json& d) { d["characters"][0]["pos"][1] = kMark; }, "1e39",
                 "characters[0].pos[1]: the number 1e+39 is too large"},
        BadLevel{"SpawnBeyondFloat", [](json& d) { d["spawnPoint"]["pos"][1] = kMark; }, "1e39",
                 "spawnPoint.pos[1]: the number 1e+39 is too large"},
        BadLevel{"WallSizeBeyondFloat", [](json& d) { d["world"]["walls"][0]["size"][0] = kMark; }, "1e39",
                 "world.walls[0].size[0]: the number 1e+39 is too large"},
        BadLevel{"PassengerBeyondFloat", [](json& d) { d["passengers"]["list"][0]["board"][0][0] = kMark; }, "1e39",
                 "passengers.list[0].board[0][0]: the number 1e+39 is too large"},
        // Finite as a float, yet far beyond any town: the physics engine's sums would overflow.
        BadLevel{"WallOfAFloatsWidth", [](json& d) { d["world"]["walls"][0]["size"][0] = kMark; }, "3e38",
                 "world.walls[0].size[0]: the number 3e+38 is beyond the limit of 1000000 either way"},
        BadLevel{"StopFarAway", [](json& d) { d["stops"][0]["pos"][1] = kMark; }, "-2000000",
                 "stops[0].pos[1]: the number -2000000 is beyond the limit of 1000000 either way"},
        BadLevel{"SpawnFarAway", [](json& d) { d["spawnPoint"]["pos"][0] = kMark; }, "1e7",
                 "spawnPoint.pos[0]: the number 10000000.0 is beyond the limit of 1000000 either way"},
        // Lists far longer than any level.
        BadLevel{"FiftyThousandWalls", [](json& d) { d["world"]["walls"] = Walls(50000); }, nullptr,
                 "world.walls: has 50000 entries; at most 2000"},
        BadLevel{"TwentyThousandPickups",
                 [](json& d) {
                   json p = json::array();
                   for (int i = 0; i < 20000; ++i) p.push_back({{"tag", "coin"}, {"pos", {1, 1}}});
                   d["pickups"] = p;
                 },
                 nullptr, "pickups: has 20000 entries; at most 500"},
        BadLevel{"LongRoute",
                 [](json& d) {
                   json r = json::array();
                   for (int i = 0; i < 5000; ++i) r.push_back({i, 0});
                   d["route"] = r;
                 },
                 nullptr, "route: has 5000 entries; at most 2000"},
        // Values that used to wrap round or were taken as they stood.
        BadLevel{"LevelAboveTheRange", [](json& d) { d["level"] = 4294967299LL; }, nullptr,
                 "level: is 4294967299 but the file is level 3"},
        BadLevel{"LevelBelowTheRange", [](json& d) { d["level"] = -4294967293LL; }, nullptr,
                 "level: is -4294967293 but the file is level 3"},
        BadLevel{"SeatThatWraps", [](json& d) { d["passengers"]["list"][0]["seat"] = 4294967296LL; }, nullptr,
                 "passengers.list[0].seat: 4294967296 is not a seat (0..15)"},
        BadLevel{"StartThatWraps", [](json& d) { d["pedestrians"][0]["start"] = 4294967296LL; }, nullptr,
                 "pedestrians[0].start: 4294967296 is not a point of the path"},
        BadLevel{"FlatGround", [](json& d) { d["world"]["ground"]["size"] = {0, 0}; }, nullptr,
                 "world.ground.size: must be positive"},
        BadLevel{"NegativeGround", [](json& d) { d["world"]["ground"]["size"] = {-800, -800}; }, nullptr,
                 "world.ground.size: must be positive"},
        BadLevel{"NoStops", [](json& d) { d["stops"] = json::array(); }, nullptr, "stops: needs at least one stop"},
        // A key given twice: which one a reader keeps differs from reader to reader.
        BadLevel{"RepeatedKey", [](json& d) { d["mission"] = kMark; }, "\"One.\", \"mission\": \"Two.\"",
                 "mission: is given more than once"},
        BadLevel{"RepeatedKeyInAStop", [](json& d) { d["stops"][1]["tag"] = kMark; }, "\"drop\", \"tag\": \"drop\"",
                 "stops[1].tag: is given more than once"},
        BadLevel{"TooDeep",
                 [](json& d) {
                   json deep = 1;
                   for (int i = 0; i < 40; ++i) deep = json::array({deep});
                   d["extra"] = deep;
                 },
                 nullptr, [] {
                   std::string field = "extra";
                   for (int i = 0; i < 31; ++i) field += "[0]";
                   return field + ": nested deeper than 32 levels";
                 }()}),
    [](const auto& i) { return std::string(i.param.name); });

class LevelFileThatIsADirectory : public GameplayFixture {};

TEST_F(LevelFileThatIsADirectory, CannotBeReadRatherThanASyntaxError) {
  std::filesystem::create_directories(LevelFileName(dir, 3));
  Load(3);
  ASSERT_TRUE(Shown("LevelError"));
  EXPECT_NE(TextOf("LevelError/Text").find("level03.json: (file): cannot be read: it is a directory"), std::string::npos)
      << TextOf("LevelError/Text");
  Run(kLevelErrorSeconds + 0.5);
  EXPECT_EQ(SceneName(), "MainMenu");
}

// A level file filled up to the data files' bound with one list of empty objects: refused by name,
// as quickly as the level's own lists (the reader once took half an hour over it).
class LevelFileOfMillionsOfObjects : public GameplayFixture {};

TEST_F(LevelFileOfMillionsOfObjects, IsRefusedByNameAndTheGameGoesBackToTheMenu) {
  docs[2]["world"]["walls"] = kMark;
  editText = [](int level, std::string& text) {
    if (level != 3) return;
    std::string objects = "[";
    for (int i = 0; i < 2700000; ++i) objects += i ? ",{}" : "{}";
    text.replace(text.find(std::string("\"") + kMark + "\""), std::strlen(kMark) + 2, objects + "]");
    ASSERT_LE(text.size(), 8u << 20);
  };
  Load(3);
  ASSERT_TRUE(Shown("LevelError")) << "the level was played";
  EXPECT_NE(TextOf("LevelError/Text").find("level03.json: world.walls: has 2700000 entries; at most 2000"), std::string::npos)
      << TextOf("LevelError/Text");
  Run(kLevelErrorSeconds + 0.5);
  EXPECT_EQ(SceneName(), "MainMenu");
}

// Any level number at all reaches the gameplay scene without undefined behaviour (the sanitizer build
// checks the arithmetic); there is no level to play, so nothing of a level is shown.
class OutOfRangeLevelNumber : public GameplayFixture, public ::testing::WithParamInterface<int> {};

TEST_P(OutOfRangeLevelNumber, BuildsWithoutALevel) {
  Load(GetParam());
  Run(1);
  EXPECT_EQ(SceneName(), "GamePlay");
  EXPECT_EQ(h.engine.Find("LevelError"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Numbers, OutOfRangeLevelNumber, ::testing::Values(INT32_MIN, -1, 0, 11, INT32_MAX),
                         [](const auto& i) { return CaseName("Level", i.param); });

}  // namespace
}  // namespace bg::test
