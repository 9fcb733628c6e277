// Road triggers of the bus: messages, the red signal, pickups, the time bonus, obstacles, road
// lights, the zoo door, the oil charge, the indicator and the level-7 fuel gauge.
#include <set>

#include "support/bus_fixture.h"

namespace bg::test {
namespace {

// Sends the bus into one road trigger after another and checks what the handlers change: messages,
// colliders, sounds, the timer and the stored cash. Road builds level 3 from this document for
// each test, while the other fixtures build their own level, mode or stops. Objects are looked up
// by kind and list index, so reordering an entry here breaks the tests that name it. Time passes
// through Run in seconds or h.Frames in frames, and waits run a little past the expected moment.
nlohmann::json RoadLevel() {
  nlohmann::json doc = BusLevel(1, {"pick", "drop"});
  doc["messages"] = {{{"tag", "Perfect"}, {"pos", {0, 10}}}, {{"tag", "Wifi"}, {"pos", {0, 20}}},
                     {{"tag", "SeatBelt"}, {"pos", {0, 30}}}, {{"tag", "Driving"}, {"pos", {0, 40}}}};
  // The outer braces make a list of one object. nlohmann::json reads a brace list of pairs that
  // start with a string as an object, which is why zooDoor below, with one pair of braces less, is
  // a single object.
  doc["signals"] = {{{"pos", {0, 60}}}};
  doc["pickups"] = {{{"tag", "star"}, {"pos", {0, 11}}}, {{"tag", "gift"}, {"pos", {0, 12}}},
                    {{"tag", "coin"}, {"pos", {0, 13}}}, {{"tag", "dimond"}, {"pos", {0, 14}}},
                    {{"tag", "timer"}, {"pos", {0, 15}}}};
  doc["obstacles"] = {{{"pos", {2, 70}}}, {{"pos", {-2, 75}}}};
  doc["roadLights"] = {{5, 80}};
  doc["zooDoor"] = {{"pos", {0, 90}}};
  return doc;
}

class Road : public BusFixture {
 protected:
  void SetUp() override {
    BusFixture::SetUp();
    Build(3, RoadLevel());
  }
  // Builds the name from index and tag, as in "Pickup[0].star"; both must match RoadLevel's list.
  GameObject* Pickup(int i, const std::string& tag) { return InLevel("Pickup[" + std::to_string(i) + "]." + tag); }
};

struct MessageCase {
  const char* tag;
  const char* message;
  int index;  // position in RoadLevel's messages
};
class RoadMessages : public Road, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(RoadMessages, ShowForThreeSecondsEachEntry) {
  const MessageCase c = GetParam();
  GameObject* trigger = InLevel(std::string(c.tag) + "Trigger[" + std::to_string(c.index) + "]");
  Enter(trigger);
  EXPECT_TRUE(Shown(c.message));
  EXPECT_TRUE(trigger->activeSelf()) << "message triggers stay";
  Run(2);
  Enter(trigger);  // a second entry: the first entry's hide still cuts it short
  // Now 2 + 1.05 = 3.05 s after the first entry but only 1.05 s after the second. A hide that
  // restarted with each entry would leave the message up here.
  Run(1.05);
  EXPECT_FALSE(Shown(c.message));
  Enter(trigger);
  EXPECT_TRUE(Shown(c.message));
}

INSTANTIATE_TEST_SUITE_P(Tags, RoadMessages,
                         ::testing::Values(MessageCase{"Perfect", "PerfectMessage", 0}, MessageCase{"Wifi", "WifiMessage", 1},
                                           MessageCase{"SeatBelt", "SeatBeltMessage", 2},
                                           MessageCase{"Driving", "DrivingMessage", 3}),
                         [](const auto& i) { return std::string(i.param.tag); });

TEST_F(Road, RedSignalTurnsGreenOnceAndDisarmsTheStopLine) {
  GameObject* line = InLevel("Signal[0]");
  // The signal is two triggers: the red zone, a child, starts the sequence, and the stop line
  // itself catches a bus that drives on.
  GameObject* red = line->FindChild("RedSignal");
  // The HUD light follows the signal: green before, red while it is red, amber, then green again.
  Image* icon = Need("SignalOnParrent")->GetComponent<Image>();
  EXPECT_EQ(icon->sprite, PlayerBusManager::kSignalGreen);
  Enter(red);
  EXPECT_EQ(icon->sprite, PlayerBusManager::kSignalRed);
  // With its collider off, the red zone cannot start the sequence a second time, while the stop
  // line stays armed until green.
  EXPECT_FALSE(red->GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(line->GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(Shown("SignalMessage"));
  // The red phase lasts 6 s. Children 0, 1 and 2 of the red zone are the red, amber and green
  // lamps, lit one at a time.
  Run(6.05);
  EXPECT_FALSE(Shown("SignalMessage"));
  EXPECT_FALSE(red->GetChild(0)->activeSelf());
  EXPECT_TRUE(red->GetChild(1)->activeSelf());
  EXPECT_EQ(icon->sprite, PlayerBusManager::kSignalAmber);
  // One second of amber, 7.05 s in all, then green; only now does the stop line lose its collider.
  Run(1);
  EXPECT_FALSE(red->GetChild(1)->activeSelf());
  EXPECT_TRUE(red->GetChild(2)->activeSelf());
  EXPECT_EQ(icon->sprite, PlayerBusManager::kSignalGreen);
  EXPECT_FALSE(line->GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(Shown("SignalOnMessage"));
  Run(1.5);
  EXPECT_FALSE(Shown("SignalOnMessage"));
}

TEST_F(Road, RunningTheRedSignalShowsTheBreakMessage) {
  GameObject* line = InLevel("Signal[0]");
  Enter(line->FindChild("RedSignal"));
  Run(1);
  // One second into the 6 s of red, so the stop line still counts.
  Enter(line);
  EXPECT_TRUE(Shown("BreakMsg"));
  EXPECT_FALSE(Shown("SignalMessage"));
  EXPECT_FALSE(Shown("SignalOnParrent"));
  Run(2.05);
  EXPECT_FALSE(Shown("BreakMsg"));
  // 4.05 s after the crossing: the break message went after 2 s, and the signal light is back on
  // the HUD.
  Run(2);
  EXPECT_TRUE(Shown("SignalOnParrent"));
}

TEST_F(Road, StarGiftCoinShowOneTwoThree) {
  Enter(Pickup(0, "star"));
  Enter(Pickup(1, "gift"));
  Enter(Pickup(2, "coin"));
  // Each display shows the running total at the moment of its pickup, not a count of its own kind,
  // so the order of the entries gives 1, 2 and 3.
  EXPECT_EQ(DisplayText("G_stars"), "1");
  EXPECT_EQ(DisplayText("G_gifts"), "2");
  EXPECT_EQ(DisplayText("G_coins"), "3");
  EXPECT_EQ(rc->Counter, 3);
}

TEST_F(Road, APickupIsCollectedAndCountedOnce) {
  GameObject* star = Pickup(0, "star");
  GameObject* effect = star->GetChild(0);
  ASSERT_EQ(effect->name(), "CollectEffect") << "the first child is the effect, not the pickup's look";
  Enter(star);
  EXPECT_FALSE(star->activeSelf());
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_EQ(effect->parent(), nullptr) << "the effect stays where the pickup was";
  // The effect was moved out of the star, because a child of a hidden object would not show; only
  // the model is left.
  ASSERT_EQ(star->childCount(), 1u);
  EXPECT_EQ(star->GetChild(0)->name(), "Model") << "the pickup's look stays in the hidden pickup";
  EXPECT_EQ(Need("coinSound")->GetComponent<AudioSource>()->playCount(), 1u) << "both handlers ran, one sound";
  h.Frames(1);
  Enter(star);  // a stray second report of the hidden pickup
  EXPECT_EQ(rc->Counter, 1);
  h.Frames(60);
  EXPECT_FALSE(effect->activeSelf()) << "the burst fades, then hides itself";
}

TEST_F(Road, TimeBonusAddsFiftySecondsAndShowsCurrenTimer) {
  timer->timer = 10;
  Enter(Pickup(4, "timer"));
  // 10 s left plus the bonus of 50 gives 60, which prints as one minute.
  EXPECT_FLOAT_EQ(timer->timer, 60);
  EXPECT_EQ(TimerTest::Format(timer->timer), "01:00");
  EXPECT_EQ(DisplayText("G_timerCoin"), "50");
  // A time bonus is not part of the pickup count.
  EXPECT_EQ(rc->Counter, 0);
  EXPECT_TRUE(Shown("timeMsg"));
  Run(2.05);
  EXPECT_FALSE(Shown("timeMsg"));
}

TEST_F(Road, EachObstacleContactFailsOnce) {
  Touch(InLevel("Obstacle[0]"));
  h.Frames(2);
  EXPECT_TRUE(Failed());
  EXPECT_TRUE(gp->levelFailPanel->activeSelf());
  // The second contact comes after the level has already failed; it must not turn the ending or
  // open the other panel.
  Touch(InLevel("Obstacle[1]"));
  h.Frames(2);
  EXPECT_TRUE(Failed());
  EXPECT_FALSE(gp->levelCompletePanel->activeSelf());
}

TEST_F(Road, RoadLightFallsOver) {
  GameObject* light = InLevel("RoadLight[0]");
  Touch(light);
  EXPECT_EQ(Need("CrashSound")->GetComponent<AudioSource>()->playCount(), 1u);
  // No longer kinematic, so physics can move the light once it is hit.
  EXPECT_FALSE(light->GetComponent<RigidBody>()->isKinematic);
  EXPECT_EQ(light->GetComponent<RigidBody>()->mass, 0);
  EXPECT_FALSE(Failed()) << "a road light costs nothing";
}

TEST_F(Road, ZooDoorStartsItsAnimation) {
  GameObject* zoo = InLevel("ZooDoor");
  EXPECT_FALSE(zoo->GetChild(0)->GetComponent<Animator>()->enabled());
  Enter(zoo);
  EXPECT_TRUE(zoo->GetChild(0)->GetComponent<Animator>()->enabled());
}

TEST_F(Road, TwoOilChargesFromAFreshInstallLeaveMinusHundred) {
  Need("OilCashDeducted")->GetComponent<Button>()->Click();
  Need("OilCashDeducted")->GetComponent<Button>()->Click();
  // 0 - 50 - 50 = -100: the charge does not stop at zero, so the stored cash may go negative.
  EXPECT_EQ(h.store.GetInt("cash"), -100);
  EXPECT_EQ(Need("totalCash")->GetComponent<Text>()->text, "-100");
}

TEST_F(Road, OilChargeWithoutCashTextDeductsNothing) {
  // The text is checked before the store is touched, so without it nothing is deducted.
  rc->totalCash = nullptr;
  rc->OilCashDeducted();
  EXPECT_EQ(h.store.GetInt("cash"), 0);
}

TEST_F(Road, IndicatorTicksUntilPressedAgain) {
  AudioSource* tick = Need("indicaterSound")->GetComponent<AudioSource>();
  rc->IndicaterSoundPlay();
  EXPECT_TRUE(tick->isPlaying());
  Run(1.55);
  EXPECT_FALSE(tick->isPlaying());
  // 2.25 s after the press the second tick is sounding, so the count is 2.
  Run(0.7);
  EXPECT_TRUE(tick->isPlaying());
  EXPECT_EQ(tick->playCount(), 2u);
  rc->IndicaterSoundPlay();
  EXPECT_FALSE(tick->isPlaying()) << "stopping cuts the tick short";
  // Long enough for further ticks; the count staying at 2 shows that the second press ended the
  // repetition too, not just the sound.
  Run(5);
  EXPECT_EQ(tick->playCount(), 2u);
  rc->IndicaterSoundPlay();
  EXPECT_EQ(tick->playCount(), 3u);
}

class RoadOutsideMission : public BusFixture {};

TEST_F(RoadOutsideMission, TimeBonusAddsTimeWithoutTheMessage) {
  Build(3, RoadLevel(), /*mode=*/0);
  timer->timer = 10;
  Enter(InLevel("Pickup[4].timer"));
  EXPECT_FLOAT_EQ(timer->timer, 60);
  EXPECT_FALSE(Shown("timeMsg"));
}

class FuelGauge : public BusFixture {};
class BusExtras : public BusFixture {};

TEST_F(FuelGauge, LevelSevenEmptiesAfterTenThousandFramesAndFailsOnce) {
  Build(7, BusLevel(2, {"pick", "pick2", "drop"}));
  EXPECT_TRUE(Shown("FuelImage"));
  Image* fill = Need("Fill")->GetComponent<Image>();
  // The two waits bracket the end: fuel is left after 9900 frames and gone after 10100.
  h.Frames(9900);
  EXPECT_GT(fill->fillAmount, 0);
  EXPECT_FALSE(Failed());
  h.Frames(200);
  EXPECT_EQ(fill->fillAmount, 0);
  EXPECT_TRUE(pbm->fuelFailed());
  EXPECT_TRUE(Failed());
  EXPECT_TRUE(Shown("FuelWarnning"));
  // More frames on an empty gauge must not push the fill below 0.
  h.Frames(100);
  EXPECT_EQ(fill->fillAmount, 0);
}

TEST_F(FuelGauge, OtherLevelsHaveNone) {
  Build(6, BusLevel(2, {"pick", "drop"}));
  EXPECT_FALSE(Shown("FuelImage"));
  h.Frames(100);
  EXPECT_EQ(Need("Fill")->GetComponent<Image>()->fillAmount, 1);
}

TEST_F(BusExtras, RandomDilogsStaysWithinOneToFour) {
  Build(6, BusLevel(1, {"pick", "drop"}));
  std::set<int> seen;
  // With four equally likely lines, the chance that 200 draws miss one of them is about 4 *
  // 0.75^200, far too small to make the test flaky.
  for (int i = 0; i < 200; ++i) {
    pbm->random_dilogs();
    seen.insert(pbm->lastDilog());
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(BusExtras, TrafficMessageShowsForTwoSeconds) {
  Build(6, BusLevel(1, {"pick", "drop"}));
  pbm->StartSequence(pbm->loadTrafficMsg());
  // No frame has passed yet: StartSequence runs the sequence up to its first wait at once.
  EXPECT_TRUE(Shown("trafficMsg"));
  Run(2.05);
  EXPECT_FALSE(Shown("trafficMsg"));
}

}  // namespace
}  // namespace bg::test
