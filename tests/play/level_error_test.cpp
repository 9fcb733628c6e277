// A level file that fails validation: the gameplay scene names the file, the object and the field,
// shows it, and goes back to the menu instead of playing (or crashing on) the broken level.
#include <gtest/gtest.h>

#include "scenes/level_world.h"
#include "support/gameplay_fixture.h"

namespace bg::test {
namespace {

struct BrokenCase {
  const char* name;
  const char* pointer;  // JSON pointer into the played level's document
  nlohmann::json value;
  const char* expected;  // the part of the message after the file name
};

class LevelErrorTest : public GameplayFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(LevelErrorTest, NamesTheFieldAndReturnsToTheMenu) {
  const BrokenCase& c = GetParam();
  docs[2][nlohmann::json::json_pointer(c.pointer)] = c.value;
  Load(3);
  const std::string want = std::string("level03.json: ") + c.expected;

  bool logged = false;
  for (const std::string& line : h.LogLines()) logged = logged || line.find(want) != std::string::npos;
  EXPECT_TRUE(logged) << "no log line with \"" << want << "\"";
  ASSERT_TRUE(Shown("LevelError"));
  EXPECT_NE(TextOf("LevelError/Text").find(want), std::string::npos) << TextOf("LevelError/Text");

  Run(kLevelErrorSeconds - 0.5);
  EXPECT_EQ(SceneName(), "GamePlay");
  Run(1);
  EXPECT_EQ(SceneName(), "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LevelErrorTest,
    ::testing::Values(
        BrokenCase{"RoadWidth", "/world/roads/0/width", "wide", "world.roads[0].width: expected a number"},
        BrokenCase{"BlockSize", "/world/blocks/3/size", nlohmann::json::array({4, 0, 4}), "world.blocks[3].size: must be positive"},
        BrokenCase{"RoutePoint", "/route/2", nlohmann::json::array({1}), "route[2]: expected [x, z]"},
        BrokenCase{"StopTag", "/stops/0/tag", "stop", "stops[0].tag: \"stop\" is not one of pick, pick2, drop"},
        BrokenCase{"StartMarker", "/startMarker/pos", "here", "startMarker.pos: expected [x, z]"}),
    [](const auto& i) { return std::string(i.param.name); });

class LevelErrorElsewhere : public GameplayFixture {};

// A broken file of another level is reported but does not keep this one from being played.
TEST_F(LevelErrorElsewhere, LeavesThePlayedLevelAlone) {
  docs[6]["stops"][0]["tag"] = "stop";
  Load(3);
  EXPECT_EQ(h.engine.Find("LevelError"), nullptr);
  CloseBriefing();
  Run(kLevelErrorSeconds + 1);
  EXPECT_EQ(SceneName(), "GamePlay");
  EXPECT_TRUE(Shown("levels[2]"));
  EXPECT_TRUE(Shown("Environment/World")) << "the played level's town";
}

}  // namespace
}  // namespace bg::test
