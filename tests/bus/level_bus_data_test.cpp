// The bus keys of a level file: what they read, and the errors that name file, object and field.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/media.h"
#include "scenes/level_bus_data.h"
#include "support/harness.h"

namespace bg {
namespace {

using nlohmann::json;

// Checks how the bus section of a level file becomes LevelBusData, and what is built from it.
// Small JSON documents go through ParseLevelBusData to show the values read, the defaults filled
// in and the exact text of each error. The ten shipped levels are then loaded from their own files
// and held to the layout of stops and passengers that the stop service needs. Last, the shipped
// signals are built into a scene and the positions of their triggers, lenses and lamps are
// measured against each other.
TEST(LevelBusData, ReadsEverySection) {
  json doc = json::parse(R"({
    "passengers": {"speed": 3, "list": [
      {"pos": [1, 2], "rot": 90, "board": [[1, 3], [1, 4]], "alight": [[5, 5]], "seat": 4},
      {"pos": [2, 2], "board": [[2, 3]], "alight": [[6, 6]], "speed": 1.5}]},
    "stops": [{"tag": "pick", "pos": [0, 10]}, {"tag": "pick2", "pos": [0, 20], "size": [6, 12]},
              {"tag": "drop", "pos": [0, 30], "rot": 180}],
    "messages": [{"tag": "Wifi", "pos": [0, 5]}],
    "signals": [{"pos": [0, 40], "rot": 0}],
    "pickups": [{"tag": "dimond", "pos": [1, 1]}, {"tag": "timer", "pos": [2, 2]}],
    "obstacles": [{"pos": [3, 3], "size": [1, 4]}],
    "roadLights": [[4, 4]],
    "pedestrians": [{"path": [[0, 0], [1, 0], [1, 1]], "speed": 1, "start": 2}],
    "characters": [{"pos": [7, 7]}],
    "zooDoor": {"pos": [8, 8]},
    "luggage": {"trigger": {"pos": [9, 9]}, "dummy": [10, 9]}
  })");
  LevelBusData d = ParseLevelBusData(doc, "level01.json", 1);
  ASSERT_EQ(d.passengers.size(), 2u);
  EXPECT_EQ(d.passengers[0].seat, 4);
  // This passenger has no speed of its own and takes the 3 given beside the list; the next one's
  // own 1.5 wins over it.
  EXPECT_EQ(d.passengers[0].speed, 3);
  EXPECT_EQ(d.passengers[1].seat, 1) << "seats default to the passenger's place in the list";
  EXPECT_EQ(d.passengers[1].speed, 1.5f);
  EXPECT_EQ(d.passengers[0].board.size(), 2u);
  ASSERT_EQ(d.stops.size(), 3u);
  EXPECT_EQ(d.stops[1].tag, "pick2");
  EXPECT_EQ(d.stops[1].pose.size, Vec2(6, 12));
  EXPECT_EQ(d.stops[2].pose.rot, 180);
  EXPECT_EQ(d.pickups[1].tag, "timer");
  // The start is an index into the path counted from 0, so 2 is the last point of this three-point
  // path.
  EXPECT_EQ(d.pedestrians[0].start, 2);
  EXPECT_TRUE(d.zooDoor.has_value());
  ASSERT_TRUE(d.luggage.has_value());
  EXPECT_EQ(d.luggage->dummy, Vec2(10, 9));
}

// An empty object must parse without an error, so the rules about the first and last stop apply
// only once a stop is listed.
TEST(LevelBusData, EveryKeyIsOptional) {
  LevelBusData d = ParseLevelBusData(json::object(), "level02.json", 2);
  EXPECT_TRUE(d.passengers.empty());
  EXPECT_TRUE(d.stops.empty());
  EXPECT_FALSE(d.luggage.has_value());
}

struct BadCase {
  const char* name;
  const char* doc;
  // The parser takes the level number apart from the file name: the whole-group case passes 8 with
  // "level04.json", and its message carries both.
  int level;
  const char* message;  // the whole error text
};

class LevelBusDataErrors : public ::testing::TestWithParam<BadCase> {};

// The catch takes std::runtime_error alone. A case whose JSON is itself malformed throws the JSON
// library's own exception type, which is not derived from it, so a typing slip in a document fails
// the test instead of passing for the expected error. FAIL leaves the test at once when the
// document is accepted.
TEST_P(LevelBusDataErrors, NameFileObjectAndField) {
  const BadCase c = GetParam();
  try {
    ParseLevelBusData(json::parse(c.doc), "level04.json", c.level);
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

// Several cases sit right at a limit: seat 16 is the first past 0..15, and start 1 is the first
// index past a one-point path. In ZeroSpeed the 0 stands beside the list, yet the error names
// list[0].speed, because the value is reported at the passenger who inherits it. The case names
// become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelBusDataErrors,
    ::testing::Values(
        BadCase{"UnknownPickup", R"({"pickups": [{"tag": "ruby", "pos": [0, 0]}]})", 4,
                "level04.json: pickups[0].tag: \"ruby\" is not one of star, gift, dimond, coin, timer"},
        BadCase{"PointNotAPair", R"({"roadLights": [[1, 2, 3]]})", 4, "level04.json: roadLights[0]: expected [x, z]"},
        BadCase{"MissingPos", R"({"obstacles": [{"size": [1, 1]}]})", 4, "level04.json: obstacles[0].pos: missing"},
        BadCase{"NoSuchSeat", R"({"passengers": {"list": [{"pos": [0, 0], "board": [[0, 1]], "alight": [[0, 2]], "seat": 16}]}})", 4,
                "level04.json: passengers.list[0].seat: 16 is not a seat (0..15)"},
        BadCase{"EmptyBoardWalk", R"({"passengers": {"list": [{"pos": [0, 0], "board": [], "alight": [[0, 2]]}]}})", 4,
                "level04.json: passengers.list[0].board: needs at least 1 point"},
        BadCase{"ZeroSpeed", R"({"passengers": {"speed": 0, "list": [{"pos": [0, 0], "board": [[0, 1]], "alight": [[0, 2]]}]}})", 4,
                "level04.json: passengers.list[0].speed: must be positive"},
        BadCase{"PickWithoutNext", R"({"stops": [{"tag": "pick", "pos": [0, 0]}]})", 4,
                "level04.json: stops[0].tag: \"pick\" must be the first stop and have a stop after it"},
        BadCase{"DropNotLast", R"({"stops": [{"tag": "drop", "pos": [0, 0]}, {"tag": "drop", "pos": [0, 9]}]})", 4,
                "level04.json: stops[0].tag: \"drop\" must be the last stop"},
        BadCase{"SecondPickAfterWholeGroup",
                R"({"rules": {"firstBoarding": "all"},
                    "stops": [{"tag": "pick", "pos": [0, 0]}, {"tag": "pick2", "pos": [0, 9]}, {"tag": "drop", "pos": [0, 19]}]})", 8,
                "level04.json: stops[1].tag: level 8 boards its whole group at the first stop; it cannot have \"pick2\""},
        BadCase{"UnknownStopTag", R"({"stops": [{"tag": "halt", "pos": [0, 0]}]})", 4,
                "level04.json: stops[0].tag: \"halt\" is not one of pick, pick2, drop"},
        BadCase{"MessageTag", R"({"messages": [{"tag": "Hello", "pos": [0, 0]}]})", 4,
                "level04.json: messages[0].tag: \"Hello\" is not one of Perfect, Wifi, SeatBelt, Driving"},
        BadCase{"StartOffPath", R"({"pedestrians": [{"path": [[0, 0]], "start": 1}]})", 4,
                "level04.json: pedestrians[0].start: 1 is not a point of the path"},
        BadCase{"ListNotAList", R"({"signals": {"pos": [0, 0]}})", 4, "level04.json: signals: expected a list"},
        BadCase{"NegativeSize", R"({"obstacles": [{"pos": [0, 0], "size": [-1, 2]}]})", 4,
                "level04.json: obstacles[0].size: must be positive"},
        BadCase{"LuggageWithoutDummy", R"({"luggage": {"trigger": {"pos": [0, 0]}}})", 4,
                "level04.json: luggage.dummy: missing"}),
    [](const auto& i) { return std::string(i.param.name); });

// The shipped levels: valid, and laid out the way the stop service serves them.
class ShippedLevels : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevels, ReadAndFitTheStopService) {
  const int level = GetParam();
  LevelBusData d = LoadLevelBusData(level);
  // This has to stop the test on failure, since the lines below index the first two stops and take
  // the last.
  ASSERT_GE(d.stops.size(), 2u);
  EXPECT_EQ(d.stops[0].tag, "pick");
  EXPECT_EQ(d.stops.back().tag, "drop");
  // These levels pick up at two stops. With "pick2" second and "drop" last they need at least
  // three stops, and they must also bring at least three passengers instead of two.
  const bool halves = level == 1 || level == 4 || level == 7 || level == 9;
  EXPECT_EQ(d.stops[1].tag == "pick2", halves);
  if (level == 2) {
    EXPECT_TRUE(d.passengers.empty()) << "nobody boards in level 2";
  } else {
    EXPECT_GE(d.passengers.size(), halves ? 3u : 2u);
  }
  EXPECT_EQ(d.luggage.has_value(), level == 5);
}

// Range leaves out its upper end, so this runs levels 1 to 10.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevels, ::testing::Range(1, 11),
                         [](const auto& i) { return "Level" + std::to_string(i.param); });

// Each shipped level's signals as built: the red-signal trigger lies 14 m before its stop line,
// turned with it, and every lit lamp shows in a dark lens of the posts' heads, red on top and green
// at the foot, whichever way the line faces.
TEST(ShippedSignals, LitLampsStandInTheirHeadsBeforeTheLine) {
  // Counts signals over all the levels, so that the check at the end fails if every level was
  // skipped for having none.
  int signals = 0;
  for (int level = 1; level <= 10; ++level) {
    const LevelBusData d = LoadLevelBusData(level);
    if (d.signals.empty()) continue;
    test::Harness h;
    GameObject* root = nullptr;
    // The callback stores the level's root in the outer variable, because the signals are looked
    // up under it after the scene is built.
    h.Scene([&](Scene& s) {
      root = s.CreateObject("Level");
      BuildLevelBusContent(s, root, d, {});
    });
    for (size_t i = 0; i < d.signals.size(); ++i, ++signals) {
      SCOPED_TRACE("level " + std::to_string(level) + " signal " + std::to_string(i));
      GameObject* line = root->FindChild("Signal[" + std::to_string(i) + "]");
      ASSERT_NE(line, nullptr);
      GameObject* red = line->FindChild("RedSignal");
      ASSERT_NE(red, nullptr);
      // A quaternion and its negative are the same rotation, so the absolute dot product is
      // compared with 1. The tolerance of 1e-4 lets the two differ by about 1.6 degrees.
      EXPECT_NEAR(std::fabs(glm::dot(red->rotation(), line->rotation())), 1, 1e-4) << "turned off its line";
      // The trigger is measured back along the line's own forward: for a line at z 40 facing +z it
      // must lie at z 26.
      EXPECT_LT(glm::length(red->position() - (line->position() - line->forward() * 14.0f)), 0.01f);
      std::vector<Vec3> lenses;
      for (GameObject* m : line->FindChild("SignalPosts")->children())
        if (auto* r = m->GetComponent<MeshRenderer>(); r && r->shape == Shape::Sphere) lenses.push_back(m->position());
      // The lenses are the spheres among the posts' direct children; other meshes there are passed
      // over.
      ASSERT_EQ(lenses.size(), 6u) << "three lenses on each of two heads";
      ASSERT_EQ(red->childCount(), 3u);
      // Indexed by lamp first and head second. The lamp index is the order of RedSignal's
      // children, which must run from the top lamp to the bottom one for the height check below to
      // hold.
      std::vector<std::vector<Vec3>> lamps(3);
      for (int k = 0; k < 3; ++k)
        for (GameObject* m : red->GetChild(k)->children())
          if (auto* r = m->GetComponent<MeshRenderer>(); r && r->shape == Shape::Sphere) lamps[k].push_back(m->position());
      for (int k = 0; k < 3; ++k) {
        // Both heads are indexed right after this, so a wrong count must end the test here.
        ASSERT_EQ(lamps[k].size(), 2u) << "lamp " << k << " on each head";
        for (size_t head = 0; head < 2; ++head) {
          // The lenses are gathered in no assumed order, so each lamp is matched to whichever lens
          // lies closest.
          float nearest = 1e9f;
          for (Vec3 l : lenses) nearest = std::min(nearest, glm::length(l - lamps[k][head]));
          EXPECT_LT(nearest, 0.1f) << "lamp " << k << " of head " << head << " lies outside its lens";
          if (k > 0) {
            // Each lamp hangs 0.5 m below the one before it on the same head, so the third is 1 m
            // below the first. Heights are compared in world space, which keeps the check
            // independent of the way the line faces.
            EXPECT_NEAR(lamps[k - 1][head].y - lamps[k][head].y, 0.5f, 0.01f) << "lamp " << k << " of head " << head;
          }
        }
      }
    }
  }
  EXPECT_GE(signals, 1);
}

}  // namespace
}  // namespace bg
