// The traffic of a level file through the real gameplay scene: bad values are named (file and field)
// on the LevelError panel and the game goes back to the menu; the seed gives the same traffic run
// after run and another seed another; a bump with a car is felt and counted as one contact, and
// fails nothing.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "bus/CarBump.h"
#include "bus/DriveJudge.h"
#include "bus/Traffic.h"
#include "platform/physics.h"
#include "scenes/level_traffic.h"
#include "scenes/level_world.h"
#include "session/GamePlay.h"
#include "support/gameplay_fixture.h"

namespace bg::test {
namespace {

using nlohmann::json;

// One malformed level file. The edit changes level 3's traffic object in place before the level
// loads, so everything it leaves alone keeps the level's own values.
struct BadTraffic {
  const char* name;
  std::function<void(json& traffic)> edit;  // level 3's "traffic"
  std::string expected;                      // the message after "level03.json: "
};

// The fixture is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadTrafficFile : public GameplayFixture, public ::testing::WithParamInterface<BadTraffic> {};

TEST_P(BadTrafficFile, IsNamedOnTheErrorPanelAndTheGameGoesBackToTheMenu) {
  const BadTraffic& c = GetParam();
  // docs is indexed from 0, so level 3 is docs[2] and its messages name level03.json. The edit has
  // to come before Load for the level to be built from it.
  c.edit(docs[2]["traffic"]);
  Load(3);
  const std::string want = "level03.json: " + c.expected;
  ASSERT_TRUE(Shown("LevelError")) << "the level was played";
  // A search, not an equality check: the panel may show more text around the message.
  EXPECT_NE(TextOf("LevelError/Text").find(want), std::string::npos) << TextOf("LevelError/Text");
  // Half a second past the time the panel stays up, so the return to the menu has happened by
  // then.
  Run(kLevelErrorSeconds + 0.5);
  EXPECT_EQ(SceneName(), "MainMenu");
}

// Makes n cars whose own values are all in range (40 km/h, halfway round lane A). A case that uses
// them therefore breaks only the rule on the count or on the lane.
json Cars(size_t n) {
  json cars = json::array();
  for (size_t i = 0; i < n; ++i) cars.push_back({{"lane", "A"}, {"at", 0.5}, {"kmh", 40}});
  return cars;
}

// Shared by the four cases with a present but unusable seed. The limit is 2^32 - 1, so 4294967296
// is the first whole number refused; an absent seed has its own message.
const std::string kSeedRange = "traffic.seed: must be a whole number from 0 to 4294967295";
const std::string kTownSpeed = "must be a town speed from 30 to 50 km/h";

// Indices in the messages count from 0. In LanePointsTooClose, for example, the points (0, 80) and
// (0, 85) are 5 m apart, under the 16 m minimum, and the later one, loop[2], is named. Each case's
// name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTrafficFile,
    ::testing::Values(
        BadTraffic{"NegativeSeed", [](json& t) { t["seed"] = -1; }, kSeedRange},
        BadTraffic{"SeedBeyond32Bits", [](json& t) { t["seed"] = 4294967296ll; }, kSeedRange},
        BadTraffic{"SeedAsText", [](json& t) { t["seed"] = "seven"; }, kSeedRange},
        BadTraffic{"FractionalSeed", [](json& t) { t["seed"] = 1.5; }, kSeedRange},
        BadTraffic{"NoSeed", [](json& t) { t.erase("seed"); }, "traffic.seed: missing"},
        BadTraffic{"UnknownLane", [](json& t) { t["cars"][1]["lane"] = "Q"; },
                   "traffic.cars[1].lane: \"Q\" is not a lane (A, B, C, D, E, F, G, H, I, J)"},
        BadTraffic{"LaneWithNoLanes",
                   [](json& t) {
                     // With no lanes left, the cars are replaced too, so that the first one surely
                     // asks for lane "A", the name the message quotes.
                     t["lanes"] = json::array();
                     t["cars"] = Cars(1);
                   },
                   "traffic.cars[0].lane: \"A\" is not a lane (there are none)"},
        BadTraffic{"TooManyCars", [](json& t) { t["cars"] = Cars(kMaxMovingCars + 1); }, "traffic.cars: has 41 entries; at most 40"},
        BadTraffic{"TooManyParked",
                   [](json& t) {
                     json p = json::array();
                     // The <= makes one entry more than the limit: 201 for a limit of 200.
                     for (size_t i = 0; i <= kMaxParkedCars; ++i) p.push_back({{"pos", {1, 1}}});
                     t["parked"] = p;
                   },
                   "traffic.parked: has 201 entries; at most 200"},
        BadTraffic{"SpeedAboveTownSpeeds", [](json& t) { t["cars"][2]["kmh"] = 80; }, "traffic.cars[2].kmh: " + kTownSpeed},
        BadTraffic{"StandingCar", [](json& t) { t["cars"][0]["kmh"] = 0; }, "traffic.cars[0].kmh: " + kTownSpeed},
        BadTraffic{"NegativeSpeed", [](json& t) { t["cars"][0]["kmh"] = -40; }, "traffic.cars[0].kmh: " + kTownSpeed},
        BadTraffic{"SpeedAsText", [](json& t) { t["cars"][0]["kmh"] = "fast"; }, "traffic.cars[0].kmh: expected a number"},
        BadTraffic{"PlaceBeyondTheLane", [](json& t) { t["cars"][0]["at"] = 1.5; },
                   "traffic.cars[0].at: must be from 0 to 1 (a share of the way round the lane)"},
        BadTraffic{"LaneOfTwoPoints", [](json& t) { t["lanes"][0]["loop"] = {{0, 0}, {0, 80}}; },
                   "traffic.lanes[0].loop: needs at least 3 points"},
        BadTraffic{"LanePointsTooClose", [](json& t) { t["lanes"][0]["loop"] = {{0, 0}, {0, 80}, {0, 85}, {80, 85}}; },
                   "traffic.lanes[0].loop[2]: is closer than 16 m to the point before it"},
        BadTraffic{"LaneTurningBack", [](json& t) { t["lanes"][0]["loop"] = {{0, 0}, {0, 160}, {0, 80}, {80, 80}}; },
                   "traffic.lanes[0].loop[1]: turns the lane back on itself"},
        BadTraffic{"TwoLanesOfOneName", [](json& t) { t["lanes"][1]["name"] = "A"; },
                   "traffic.lanes[1].name: \"A\" names another lane too"},
        BadTraffic{"UnknownKey", [](json& t) { t["cars"][0]["colour"] = "red"; }, "traffic.cars[0].colour: unknown key"}),
    [](const ::testing::TestParamInfo<BadTraffic>& i) { return std::string(i.param.name); });

class LevelTraffic : public GameplayFixture {
 protected:
  // Looked up afresh on each call, so no pointer is kept across a Load; null if the object or its
  // component is missing.
  Traffic* traffic() const {
    GameObject* o = h.engine.Find("Traffic");
    return o ? o->GetComponent<Traffic>() : nullptr;
  }
  // Where every moving car is after `seconds` of a fresh level 1, as `get traffic` says it.
  std::string After(double seconds) {
    Load(1);
    Run(seconds);
    std::string out;
    if (Traffic* t = traffic())
      for (const Traffic::Car& c : t->cars()) {
        char buf[64];
        // Positions are rounded to 0.1 and the speed goes from m/s to whole km/h (10 m/s prints as
        // 36), so runs are compared at that precision.
        std::snprintf(buf, sizeof buf, "%.1f %.1f %.0f\n", c.pos.x, c.pos.y, c.speed * 3.6f);
        out += buf;
      }
    return out;
  }
};

TEST_F(LevelTraffic, TheSameSeedDrivesTheSameAndAnotherSeedOtherwise) {
  const std::string first = After(30);
  // Without traffic each run would give an empty string, and the equality below would hold without
  // proving anything.
  ASSERT_FALSE(first.empty()) << "level 1 has no traffic";
  EXPECT_EQ(After(30), first);
  // Changed only after both runs with the level's own seed; the next After loads the level again
  // and picks up the new one.
  docs[0]["traffic"]["seed"] = docs[0]["traffic"]["seed"].get<int>() + 1;
  EXPECT_NE(After(30), first);
}

// What the bus bumps: a moving car it drives into from behind, or a car parked at the kerb.
struct Bumped {
  const char* name;
  // The bracket is part of the prefix, and it must match at the start of the name, so "Car[" does
  // not pick up a "ParkedCar[" object.
  const char* prefix;  // of the object's name
};

class BumpWithACar : public LevelTraffic, public ::testing::WithParamInterface<Bumped> {};

TEST_P(BumpWithACar, IsFeltAndCountedOnceAndFailsNothing) {
  Load(3);
  CloseBriefing();
  Run(2);
  GameObject* car = nullptr;
  for (GameObject* o : Need("Traffic")->children())
    if (o->name().rfind(GetParam().prefix, 0) == 0 && !car) car = o;
  // Parked cars sit under their own parent. One without a BoxCollider is passed over, since the
  // bus could not bump it.
  for (GameObject* o : Need("Traffic/ParkedCars")->children())
    if (o->name().rfind(GetParam().prefix, 0) == 0 && o->GetComponent<BoxCollider>() && !car) car = o;
  ASSERT_NE(car, nullptr);
  GameObject* b = bus();
  // The bus's front a little into the car's back.
  const Vec3 back = car->rotation() * Vec3(0, 0, -1);
  // The centres are set 0.3 m closer than the two half lengths together, so bus and car overlap by
  // that much from the first physics step. The bus takes the car's rotation and so faces its back.
  b->SetPose(car->position() + back * (Traffic::kHalfLength + Traffic::kBusHalfLength - 0.3f), car->rotation());
  const Vec3 placed = b->position();
  // Short enough that the jolt is still running when remaining() is read below.
  Run(0.2);
  auto* bump = b->GetComponent<CarBump>();
  ASSERT_NE(bump, nullptr);
  EXPECT_EQ(bump->bumps(), 1);
  EXPECT_GT(bump->remaining(), 0) << "the camera should jolt";
  // The bus was placed by hand and is not driven here, so a shift of more than 5 cm comes from the
  // collision being pushed apart.
  EXPECT_GT(glm::length(b->position() - placed), 0.05f) << "the physics did not move the bus";
  // Long enough for the jolt to end and for any repeated touch to show up as a second contact,
  // which the next check would catch.
  Run(3);
  EXPECT_EQ(b->GetComponent<DriveJudge>()->record().contacts, 1) << b->GetComponent<DriveJudge>()->record().Line();
  EXPECT_EQ(bump->remaining(), 0) << "the jolt should be over";
  EXPECT_FALSE(Shown("levelFailPanel"));
  EXPECT_EQ(gp()->failedBy(), FailReason::None);
  EXPECT_EQ(gp()->ending(), GamePlay::Ending::None);
}

INSTANTIATE_TEST_SUITE_P(Cars, BumpWithACar, ::testing::Values(Bumped{"Moving", "Car["}, Bumped{"Parked", "ParkedCar["}),
                         [](const ::testing::TestParamInfo<Bumped>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace bg::test
