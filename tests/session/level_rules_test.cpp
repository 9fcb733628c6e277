// The per-level rules agree with the shipped level files: the stops a rule relies on exist, the
// counts fit the group, and every level has a countdown.
#include <charconv>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "scenes/level_bus_data.h"
#include "state/level_rules.h"

namespace bg::test {
namespace {

bool HasStop(const LevelBusData& d, std::string_view tag) {
  for (const StopData& s : d.stops)
    if (s.tag == tag) return true;
  return false;
}

TEST(LevelRules, AgreeWithTheShippedLevelFiles) {
  for (int n = 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const LevelRules& r = RulesOf(n);
    EXPECT_EQ(r.level, n) << "the table is in level order";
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
    EXPECT_NE(r.alighting, 0) << "a drop-off where nobody gets off";

    const std::string_view t = r.timeLimit;
    int seconds = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), seconds);
    EXPECT_TRUE(ec == std::errc() && end == t.data() + t.size() && seconds > 0) << "time limit '" << t << "'";
  }
}

TEST(LevelRules, ClosingShotsLastLongerThanTheirMessageWaits) {
  for (int n = 1; n <= kLevelCount; ++n) {
    const LevelRules& r = RulesOf(n);
    if (r.ending == LevelEnding::FillingStation || r.ending == LevelEnding::Depot || r.ending == LevelEnding::FinishCamera) {
      EXPECT_GT(r.closingSeconds, r.messageAfter) << "level " << n;
    }
    // A door stop without its button never ends.
    if (r.ending == LevelEnding::DoorStop) {
      EXPECT_TRUE(r.doorButton == 3 || r.doorButton == 5 || r.doorButton == 8) << "level " << n;
    }
  }
}

TEST(LevelRules, NumbersOutsideTheGameGetThePlainRules) {
  for (int n : {0, -1, kLevelCount + 1, 1 << 30}) {
    const LevelRules& r = RulesOf(n);
    EXPECT_FALSE(IsLevel(n));
    EXPECT_FALSE(r.endsAtFinish()) << n;
    EXPECT_FALSE(r.fuelGauge || r.luggageStop || r.night || r.rain || r.introCutScene || r.endsAtSecondPick) << n;
    EXPECT_EQ(r.firstBoarding, 0) << n;
    EXPECT_STREQ(r.timeLimit, "") << n;
  }
}

}  // namespace
}  // namespace bg::test
