// Each level's rules as the shipped level files give them: the countdown, the ending and its
// timings, who boards and alights, the extras; and the files' rules agree with their own stops.
#include <string>

#include <gtest/gtest.h>

#include "scenes/level_bus_data.h"
#include "scenes/level_data.h"
#include "state/level_rules.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

using E = LevelEnding;
using D = DoorButton;
constexpr int kAll = kWholeGroup;

struct RulesCase {
  int level;
  LevelRules rules;
};

LevelRules Rules(int time, E ending, float closing, float message, D door, bool hides, bool secondPick, int first,
                 bool rest, int alight, bool fuel, bool luggage, bool night, bool rain, bool intro) {
  return LevelRules{time, ending, closing, message, door, hides, secondPick, first, rest, alight,
                    fuel, luggage, night, rain, intro};
}

class ShippedLevelRules : public ::testing::TestWithParam<RulesCase> {};

TEST_P(ShippedLevelRules, AreTheLevelsOwn) {
  const RulesCase& c = GetParam();
  const LevelRules r = LoadLevelData(LevelsDir(), c.level).rules;
  const LevelRules& want = c.rules;
  EXPECT_EQ(r.timeLimit, want.timeLimit);
  EXPECT_EQ(r.ending, want.ending);
  EXPECT_EQ(r.closingSeconds, want.closingSeconds);
  EXPECT_EQ(r.messageAfter, want.messageAfter);
  EXPECT_EQ(r.doorButton, want.doorButton);
  EXPECT_EQ(r.hidesClosingScene, want.hidesClosingScene);
  EXPECT_EQ(r.endsAtSecondPick, want.endsAtSecondPick);
  EXPECT_EQ(r.firstBoarding, want.firstBoarding);
  EXPECT_EQ(r.restBoardLater, want.restBoardLater);
  EXPECT_EQ(r.alighting, want.alighting);
  EXPECT_EQ(r.fuelGauge, want.fuelGauge);
  EXPECT_EQ(r.luggageStop, want.luggageStop);
  EXPECT_EQ(r.night, want.night);
  EXPECT_EQ(r.rain, want.rain);
  EXPECT_EQ(r.introCutScene, want.introCutScene);
  EXPECT_TRUE(r == want) << "a field the checks above miss";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Levels, ShippedLevelRules,
    ::testing::Values(
        //                  time  ending             close msg door                hides  2ndPick first rest   alight fuel   luggage night  rain   intro
        RulesCase{1,  Rules(320, E::AtStop,          0,  0, D::None,            false, true,  2,    true,  kAll, false, false, false, false, true)},
        RulesCase{2,  Rules(330, E::FillingStation,  10, 5, D::None,            false, false, 0,    false, kAll, false, false, true,  true,  false)},
        RulesCase{3,  Rules(420, E::DoorStop,        0,  0, D::OpenDoorButton,  false, false, kAll, false, kAll, false, false, false, false, false)},
        RulesCase{4,  Rules(440, E::Depot,           18, 0, D::None,            false, false, 2,    true,  kAll, false, false, false, false, true)},
        RulesCase{5,  Rules(500, E::DoorStop,        0,  0, D::OpenDoorButton5, false, false, kAll, false, kAll, false, true,  false, false, false)},
        RulesCase{6,  Rules(450, E::AtStop,          0,  0, D::None,            false, false, kAll, false, kAll, false, false, true,  false, false)},
        RulesCase{7,  Rules(420, E::FinishCamera,    6,  0, D::None,            false, false, 2,    true,  2,    true,  false, false, false, false)},
        RulesCase{8,  Rules(450, E::DoorStop,        0,  0, D::OpenDoorButton8, true,  false, kAll, true,  2,    false, false, false, false, false)},
        RulesCase{9,  Rules(440, E::FinishCamera,    5,  0, D::None,            false, false, 2,    true,  kAll, false, false, false, false, false)},
        RulesCase{10, Rules(450, E::AtStop,          0,  0, D::None,            false, false, kAll, false, 2,    false, false, false, false, false)}),
    [](const auto& i) { return CaseName("Level", i.param.level); });
// clang-format on

bool HasStop(const LevelBusData& d, const std::string& tag) {
  for (const StopData& s : d.stops)
    if (s.tag == tag) return true;
  return false;
}

// The stops a rule relies on exist, and the counts fit the group.
TEST(ShippedLevelRules, AgreeWithTheirOwnStops) {
  for (int n = 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const LevelRules r = LoadLevelData(LevelsDir(), n).rules;
    LevelBusData d = LoadLevelBusData(n);
    const int group = static_cast<int>(d.passengers.size());
    // A level that ends at its second pick-up, or boards part of its group first, needs that stop.
    if (r.endsAtSecondPick || (r.firstBoarding > 0 && r.firstBoarding < group)) {
      EXPECT_TRUE(HasStop(d, "pick2"));
    }
    if (r.ending == LevelEnding::AtStop && !r.endsAtSecondPick) {
      EXPECT_TRUE(HasStop(d, "drop")) << "it ends nowhere";
    }
    EXPECT_LE(r.firstBoarding, group);
    EXPECT_LE(r.alighting, group);
  }
}

// What the gameplay scene hands over is what RulesOf answers; numbers outside the game, and levels
// not read, get the plain rules.
TEST(LevelRulesOf, AnswersWhatWasReadAndThePlainRulesElse) {
  ForgetLevelRules();
  EXPECT_TRUE(RulesOf(3) == LevelRules{}) << "not read yet";
  LevelRules r;
  r.timeLimit = 99;
  r.night = true;
  SetRulesOf(3, r);
  EXPECT_TRUE(RulesOf(3) == r);
  for (int n : {0, -1, kLevelCount + 1, 1 << 30}) {
    SetRulesOf(n, r);
    EXPECT_FALSE(IsLevel(n));
    EXPECT_TRUE(RulesOf(n) == LevelRules{}) << n;
  }
  ForgetLevelRules();
  EXPECT_TRUE(RulesOf(3) == LevelRules{});
}

}  // namespace
}  // namespace bg::test
