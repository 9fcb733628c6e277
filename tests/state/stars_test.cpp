// The rating of a finished level and the saved bests: each mark costs exactly its star and says so,
// a clean and timely drive reaches three, nothing reaches more, and finishing never earns fewer than
// one; bests only rise, and a save without them (or with values no play can earn) reads as none.
#include <gtest/gtest.h>

#include "state/stars.h"
#include "support/case_name.h"

namespace bg {
namespace {

stars::Play Clean() {
  stars::Play p;
  p.timeLimit = 320;
  p.timeLeft = 200;
  return p;
}

struct MarkCase {
  const char* name;
  void (*spoil)(stars::Play&);
  const char* line;
};

class StarMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(StarMarks, EachCostsOneStarAndNamesItself) {
  stars::Play p = Clean();
  GetParam().spoil(p);
  const stars::Rating r = stars::Rate(p);
  EXPECT_EQ(r.stars, 2);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Stars, StarMarks,
    ::testing::Values(MarkCase{"RedLight", [](stars::Play& p) { p.redLights = 1; }, "Red light -1"},
                      MarkCase{"Pavement", [](stars::Play& p) { p.pavement = 2; }, "Pavement -1"},
                      MarkCase{"Contact", [](stars::Play& p) { p.contacts = 1; }, "Contact -1"},
                      MarkCase{"HardBraking", [](stars::Play& p) { p.hardBrakes = 1; }, "Hard braking -1"},
                      MarkCase{"FastStop", [](stars::Play& p) { p.fastStops = 1; }, "Fast into a stop -1"},
                      MarkCase{"StopNotServed", [](stars::Play& p) { p.unservedStops = 1; }, "Stop not served -1"},
                      // 20% of 320 s is 64 s: 63.9 left is too little.
                      MarkCase{"LittleTime", [](stars::Play& p) { p.timeLeft = 63.9f; }, "Little time left -1"}),
    [](const auto& i) { return test::CaseName(i.param.name); });

TEST(Stars, ACleanTimelyDriveEarnsAllThreeAndTheTimeStarStartsAtItsShare) {
  stars::Play p = Clean();
  EXPECT_EQ(stars::Rate(p).stars, 3);
  EXPECT_TRUE(stars::Rate(p).lines.empty());
  p.timeLeft = 64;  // exactly the share
  EXPECT_EQ(stars::Rate(p).stars, 3);
}

TEST(Stars, FinishingEarnsOneHoweverItWasDrivenAndNoneIsGivenForNothing) {
  stars::Play p = Clean();
  p.redLights = p.pavement = p.contacts = p.hardBrakes = p.fastStops = p.unservedStops = 5;
  p.timeLeft = 0;
  const stars::Rating r = stars::Rate(p);
  EXPECT_EQ(r.stars, 1);
  EXPECT_EQ(r.lines.size(), stars::kMarks.size());
  // Two faults cost two: the second is not forgiven by the first.
  stars::Play two = Clean();
  two.redLights = 1;
  two.contacts = 1;
  EXPECT_EQ(stars::Rate(two).stars, 1);
  // A countdown that had no time to spare earns no time star.
  stars::Play none = Clean();
  none.timeLimit = 320;
  none.timeLeft = 0;
  EXPECT_EQ(stars::Rate(none).stars, 2);
}

TEST(Stars, BestsOnlyRiseEachOnItsOwnAndLandAsTwoKeys) {
  MemoryStore store;
  EXPECT_EQ(stars::BestOf(store, 3).stars, 0);
  stars::Record(store, 3, {2, 100});
  stars::Record(store, 3, {3, 40});   // more stars, less time: both bests kept
  stars::Record(store, 3, {1, 10});   // worse in both: nothing changes
  EXPECT_EQ(stars::BestOf(store, 3).stars, 3);
  EXPECT_EQ(stars::BestOf(store, 3).timeLeft, 100);
  EXPECT_EQ(store.GetInt("stars3"), 3);
  EXPECT_EQ(store.GetInt("bestTime3"), 100);
  EXPECT_EQ(stars::BestOf(store, 4).stars, 0);
  EXPECT_EQ(stars::TotalStars(store), 3);
  // A first finish with no time left still records its best time of 0 and its stars.
  stars::Record(store, 5, {1, 0});
  EXPECT_EQ(stars::BestOf(store, 5).stars, 1);
  EXPECT_EQ(stars::TotalStars(store), 4);
}

TEST(Stars, SavedValuesNoPlayCanEarnReadAsNone) {
  MemoryStore store;
  store.SetInt("stars1", 7);
  store.SetInt("bestTime1", 50);
  store.SetInt("stars2", -1);
  store.SetInt("stars3", 2);
  store.SetInt("bestTime3", -30);
  EXPECT_EQ(stars::BestOf(store, 1).stars, 0);
  EXPECT_EQ(stars::BestOf(store, 1).timeLeft, 0);
  EXPECT_EQ(stars::BestOf(store, 2).stars, 0);
  EXPECT_EQ(stars::BestOf(store, 3).stars, 2);
  EXPECT_EQ(stars::BestOf(store, 3).timeLeft, 0);
  EXPECT_EQ(stars::TotalStars(store), 2);
}

TEST(Stars, APlayBeatsTheBestByStarsThenByTime) {
  EXPECT_TRUE(stars::Beats({1, 0}, {0, 0}));
  EXPECT_TRUE(stars::Beats({3, 10}, {2, 200}));
  EXPECT_TRUE(stars::Beats({2, 201}, {2, 200}));
  EXPECT_FALSE(stars::Beats({2, 200}, {2, 200}));
  EXPECT_FALSE(stars::Beats({1, 300}, {2, 200}));
}

}  // namespace
}  // namespace bg
