// Stop arrival, the door runs and the ways a level ends from the bus's side, through BuildBus.
#include <algorithm>

#include "support/bus_fixture.h"

namespace bg::test {
namespace {

// Fixture for the tests on a built level. A test calls Level first, then enters stops with Enter,
// works the doors through the buttons and moves time on with Run.
class StopService : public BusFixture {
 protected:
  // Taken from the group right after the build, so a test can still reach a passenger once it
  // hangs under the bus or under no parent. Level appends without clearing, so call it once per
  // test.
  std::vector<GameObject*> passengers;
  void Level(int levelNo, int n, const std::vector<std::string>& stops) {
    Build(levelNo, BusLevel(n, stops));
    for (GameObject* p : pbm->passengerGroup()->children()) passengers.push_back(p);
  }
  // Opens the doors by the button, as the player does.
  void OpenDoors() { ASSERT_TRUE(Need("GateOpenBtn")->GetComponent<Button>()->Click()); }
  // The ASSERT ends this helper alone, as in any void function; the calling test runs on after a
  // failed click.
  void CloseDoors() { ASSERT_TRUE(Need("GateCloseBtn")->GetComponent<Button>()->Click()); }
  // The close-doors button appears exactly `s` seconds from now (within one frame).
  void ExpectCloseButtonAfter(double s) {
    // Looks 0.05 s before and 0.05 s after `s`: for 10 these are 9.95 and 10.05. Call it right
    // after the step that starts the wait, since the count begins here.
    Run(s - 0.05);
    EXPECT_FALSE(Shown("GateCloseBtn")) << "too early";
    Run(0.1);
    EXPECT_TRUE(Shown("GateCloseBtn")) << "not shown";
    EXPECT_TRUE(PlayerBusManager::isGateClose);
  }
};

TEST_F(StopService, StartReadsTheLevelsGroupAndStops) {
  Level(3, 4, {"pick", "drop"});
  EXPECT_EQ(PlayerBusManager::Instance, pbm);
  EXPECT_EQ(pbm->pass().size(), 4u);
  EXPECT_EQ(pbm->pass_Drop().size(), 4u);
  ASSERT_EQ(pbm->ParkingPoint().size(), 2u);
  EXPECT_TRUE(Stop(0)->activeSelf());
  EXPECT_FALSE(Stop(1)->activeSelf());
  EXPECT_FALSE(PlayerBusManager::isGate_1 || PlayerBusManager::isPick || PlayerBusManager::isDrop ||
               PlayerBusManager::isGateClose);
}

// The session sees the bus through PlayerBus: the same bus, its parts, and gone once the bus is.
TEST_F(StopService, TheSessionsViewOfTheBusIsTheBusAndEndsWithIt) {
  Level(3, 2, {"pick", "drop"});
  // The cast gives both sides the same pointer type, so the comparison is of the same object seen
  // through its base.
  ASSERT_EQ(PlayerBus::Current, static_cast<PlayerBus*>(pbm));
  EXPECT_EQ(PlayerBus::Current->busBody(), pbm->Player.get());
  EXPECT_EQ(PlayerBus::Current->stopCamera(), Need("BusCam"));
  EXPECT_EQ(PlayerBus::Current->doors(), pbm->BusDoors.get());
  EXPECT_FALSE(PlayerBus::Current->holdsBus());
  Enter(Stop(0));
  EXPECT_TRUE(PlayerBus::Current->holdsBus());
  h.engine.Destroy(bus);
  h.Frames(1);
  EXPECT_EQ(PlayerBus::Current, nullptr);
  EXPECT_EQ(PlayerBusManager::Instance, nullptr);
}

TEST_F(StopService, PickStopHoldsTheBusAndFiresOnce) {
  Level(3, 2, {"pick", "drop"});
  GameObject* stop = Stop(0);
  Enter(stop);
  EXPECT_FALSE(stop->activeSelf());
  // Entering a stop hides it and reveals the next, which keeps the stops in order.
  EXPECT_TRUE(Stop(1)->activeSelf());
  EXPECT_TRUE(Kinematic());
  EXPECT_TRUE(Shown("BusCam"));
  EXPECT_FALSE(mainCam->enabled());
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_TRUE(Shown("GateOpenBtn"));
  EXPECT_FALSE(Shown("GateCloseBtn"));
  EXPECT_TRUE(PlayerBusManager::isPick && PlayerBusManager::isGate_1);
  EXPECT_EQ(Need("busArrivedSound")->GetComponent<AudioSource>()->playCount(), 1u);
  // The hidden stop cannot be entered again by the world; the console refuses it as well.
  EXPECT_FALSE(stop->activeInHierarchy());
}

TEST_F(StopService, DropStopKeepsTheDrivingCameraAndCompletesAfterTenSeconds) {
  Level(3, 2, {"pick", "drop"});
  // The second stop starts hidden while the first is unserved, so it is switched on by hand.
  Stop(1)->SetActive(true);  // driven straight to the drop-off
  Enter(Stop(1));
  EXPECT_TRUE(mainCam->enabled());
  EXPECT_TRUE(Shown("BusCam"));
  EXPECT_FALSE(Stop(1)->activeSelf());
  EXPECT_TRUE(PlayerBusManager::isDrop);
  // Looks at 9.9 s and then at 10.1 s, either side of the ten seconds.
  Run(9.9);
  EXPECT_FALSE(Completed());
  Run(0.2);
  EXPECT_TRUE(Completed()) << "the drop-off completes without the doors ever opening";
}

TEST_F(StopService, BoardingShowsCloseButtonAfterTwoSecondsPerPassengerPlusFour) {
  Level(3, 3, {"pick", "drop"});
  Enter(Stop(0));
  OpenDoors();
  EXPECT_FALSE(Shown("GateOpenBtn"));
  EXPECT_EQ(Need("BusDoors")->GetComponent<Animator>()->state(), "OpenDoor");
  // Three passengers take 2 * 3 + 4 = 10 s.
  ExpectCloseButtonAfter(2 * 3 + 4);
  for (GameObject* p : passengers) {
    EXPECT_EQ(p->parent(), bus) << p->name();
    EXPECT_EQ(p->GetComponent<passenger>(), nullptr) << p->name() << " still walking";
  }
}

TEST_F(StopService, AlightingShowsCloseButtonAfterThreeSecondsPerPassengerPlusFour) {
  Level(5, 3, {"pick", "drop"});
  Enter(Stop(0));
  OpenDoors();
  // Boarding three takes 10 s, so at 10.1 s the close button is there to click.
  Run(10.1);
  CloseDoors();
  // Just past the two seconds that closing needs to release the bus, so it reaches the next stop
  // free.
  Run(2.1);
  Enter(Stop(1));
  OpenDoors();
  // 3 * 3 + 4 = 13 s. The ten seconds to completion start at the same moment as this run, so they
  // end in the middle of it.
  ExpectCloseButtonAfter(3 * 3 + 4);  // the completion at 10 s does not cut the run short
  for (GameObject* p : passengers) EXPECT_EQ(p->parent(), nullptr) << p->name();
}

TEST_F(StopService, ClosingReleasesTheBusTwoSecondsLater) {
  Level(3, 1, {"pick", "drop"});
  Enter(Stop(0));
  OpenDoors();
  // One passenger takes 2 * 1 + 4 = 6 s.
  Run(6.1);
  CloseDoors();
  // The flags, the buttons and the controls change at the click itself; the body and the cameras
  // follow two seconds later.
  EXPECT_FALSE(PlayerBusManager::isGate_1 || PlayerBusManager::isPick || PlayerBusManager::isGateClose);
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_FALSE(Shown("GateOpenBtn") || Shown("GateCloseBtn"));
  EXPECT_EQ(Need("BusDoors")->GetComponent<Animator>()->state(), "CloseDoor");
  Run(1.9);
  EXPECT_TRUE(Kinematic());
  Run(0.2);
  EXPECT_FALSE(Kinematic());
  EXPECT_TRUE(mainCam->enabled());
  EXPECT_FALSE(Shown("BusCam"));
}

TEST_F(StopService, CloseWithoutAReadyStopOnlyShowsTheControls) {
  Level(3, 2, {"pick", "drop"});
  Enter(Stop(0));
  // Called directly because the button is not shown yet. With the run unfinished the stop stays
  // open and the bus stays held; just the controls come back.
  pbm->GateClose_1();  // the run has not ended
  EXPECT_TRUE(PlayerBusManager::isGate_1);
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_TRUE(Kinematic());
}

TEST_F(StopService, LevelTwoBoardsNobody) {
  Level(2, 3, {"pick", "drop"});
  Enter(Stop(0));
  OpenDoors();
  // Nobody walks, so the per-passenger part is zero and 4 s remain, although the level has three
  // passengers.
  ExpectCloseButtonAfter(4);
  for (GameObject* p : passengers) EXPECT_NE(p->parent(), bus);
}

struct HalvesCase {
  int level;
  bool halves;  // boards 0 and 1 first, the rest at the second stop
};
// StopService is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BoardingByLevel : public StopService, public ::testing::WithParamInterface<HalvesCase> {};

TEST_P(BoardingByLevel, FirstStopBoardsTwoOrAll) {
  const HalvesCase c = GetParam();
  // Boarding in halves needs a second pickup stop before the drop-off.
  Level(c.level, 4, c.halves ? std::vector<std::string>{"pick", "pick2", "drop"} : std::vector<std::string>{"pick", "drop"});
  Enter(Stop(0));
  OpenDoors();
  // Just past the end of the run: two passengers take 2 * 2 + 4 = 8 s, four take 2 * 4 + 4 = 12 s.
  Run(c.halves ? 8.1 : 12.1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(passengers[i]->parent() == bus, !c.halves || i < 2) << "passenger " << i;
  if (!c.halves) return;
  CloseDoors();
  // Closing moves the range on to those still waiting: passengers 2 and 3, with endIndex one past
  // the last.
  EXPECT_EQ(pbm->startIndex, 2);
  EXPECT_EQ(pbm->endIndex, 4);
  Run(2.1);
  Enter(Stop(1));
  OpenDoors();
  ExpectCloseButtonAfter(2 * 2 + 4);
  for (GameObject* p : passengers) EXPECT_EQ(p->parent(), bus) << p->name();
}

// The level number makes the test name, so each level may appear once in this list. Level 2 boards
// nobody and has its own test.
INSTANTIATE_TEST_SUITE_P(Levels, BoardingByLevel,
                         ::testing::Values(HalvesCase{1, true}, HalvesCase{4, true}, HalvesCase{7, true}, HalvesCase{9, true},
                                           HalvesCase{3, false}, HalvesCase{5, false}, HalvesCase{6, false},
                                           HalvesCase{8, false}, HalvesCase{10, false}),
                         [](const auto& i) { return "Level" + std::to_string(i.param.level); });

struct AlightCase {
  int level;
  int off;  // passengers of 4 that get off
};
class AlightingByLevel : public StopService, public ::testing::WithParamInterface<AlightCase> {};

TEST_P(AlightingByLevel, DropStopLetsTwoOrAllOff) {
  const AlightCase c = GetParam();
  Level(c.level, 4, {"pick", "drop"});
  for (GameObject* p : passengers) p->SetParent(bus);  // all seated
  Enter(Stop(0));
  // The doors did not run at the first stop, so nothing has cleared its pick flag; left set, it
  // would still mark a pickup at the drop-off.
  PlayerBusManager::isPick = false;  // straight to the drop-off
  Enter(Stop(1));
  OpenDoors();
  // Two getting off take 3 * 2 + 4 = 10 s, four take 3 * 4 + 4 = 16 s.
  ExpectCloseButtonAfter(3.0 * c.off + 4);
  for (int i = 0; i < 4; ++i) {
    // With `off` at 2, passengers 0 and 1 have left and are hidden, while 2 and 3 are still aboard
    // and visible.
    EXPECT_EQ(passengers[i]->parent() != bus, i < c.off) << "passenger " << i;
    EXPECT_EQ(passengers[i]->activeSelf(), i >= c.off) << "passenger " << i << " walked off and vanished";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, AlightingByLevel,
                         ::testing::Values(AlightCase{7, 2}, AlightCase{8, 2}, AlightCase{10, 2}, AlightCase{3, 4},
                                           AlightCase{9, 4}),
                         [](const auto& i) { return "Level" + std::to_string(i.param.level); });

TEST_F(StopService, LevelOneCompletesFourteenSecondsAfterTheSecondPickup) {
  Level(1, 4, {"pick", "pick2", "drop"});
  Enter(Stop(0));
  Enter(Stop(1));
  EXPECT_FALSE(Stop(1)->activeSelf());
  EXPECT_TRUE(Stop(2)->activeSelf());
  // The doors stay shut throughout, so the completion hangs on entering the second pickup alone.
  // The driving camera comes back together with it.
  Run(13.9);
  EXPECT_FALSE(Completed());
  EXPECT_FALSE(mainCam->enabled());
  Run(0.2);
  EXPECT_TRUE(Completed());
  EXPECT_TRUE(mainCam->enabled());
}

TEST_F(StopService, SecondPickupOfOtherLevelsDoesNotComplete) {
  Level(4, 4, {"pick", "pick2", "drop"});
  Enter(Stop(0));
  Enter(Stop(1));
  // Well past the 14 s at which level 1 would have completed.
  Run(20);
  EXPECT_FALSE(Completed());
}

TEST_F(StopService, LuggageOfLevelFive) {
  nlohmann::json doc = BusLevel(1, {"pick", "drop"});
  // The luggage is added to the level's JSON before the build, so these tests call Build
  // themselves and `passengers` stays empty.
  doc["luggage"] = {{"trigger", {{"pos", {0, 50}}}}, {"dummy", {5, 50}}};
  Build(5, doc);
  GameObject* loaded = Need("LoadedLuggage");
  Enter(InLevel("LoadLuggage"));
  EXPECT_FALSE(InLevel("DummyLuggage")->activeSelf());
  EXPECT_TRUE(loaded->activeSelf());
  Enter(Stop(0));
  OpenDoors();
  // Times from the doors opening: at 2.05 s the first child's animator runs, at 10.05 s the second
  // child has taken its place, and at 13.05 s both the second child and the parent are switched
  // off.
  Run(2.05);
  EXPECT_TRUE(loaded->GetChild(0)->GetComponent<Animator>()->enabled());
  Run(8);
  EXPECT_FALSE(loaded->GetChild(0)->activeSelf());
  EXPECT_TRUE(loaded->GetChild(1)->activeSelf());
  Run(3);
  EXPECT_FALSE(loaded->activeSelf());
  EXPECT_FALSE(loaded->GetChild(1)->activeSelf());
}

TEST_F(StopService, LuggageTriggerElsewhereDoesNothing) {
  nlohmann::json doc = BusLevel(1, {"pick", "drop"});
  doc["luggage"] = {{"trigger", {{"pos", {0, 50}}}}, {"dummy", {5, 50}}};
  // The same luggage data as for level 5, so the level number is the one difference that can stop
  // the trigger from working.
  Build(6, doc);
  Enter(InLevel("LoadLuggage"));
  EXPECT_FALSE(Shown("LoadedLuggage"));
}

}  // namespace
}  // namespace bg::test

namespace bg::test {
namespace {

class BadLevelData : public BusFixture {};

TEST_F(BadLevelData, IsLoggedWithFileObjectAndFieldAndTheLevelHasNoBusContent) {
  nlohmann::json doc = BusLevel(2, {"pick", "drop"});
  // The one bad value in an otherwise good document. It costs the level its passengers and stops
  // too, not just the pickup.
  doc["pickups"] = {{{"tag", "ruby"}, {"pos", {0, 5}}}};
  Build(3, doc);
  auto lines = h.LogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "level3.json: pickups[0].tag: \"ruby\" is not one of star, gift, dimond, coin, timer"),
            lines.end());
  EXPECT_TRUE(pbm->pass().empty());
  EXPECT_TRUE(pbm->ParkingPoint().empty());
  pbm->GateOpen_1();  // nothing to serve, nothing breaks
  Run(10);
  EXPECT_FALSE(Completed());
}

}  // namespace
}  // namespace bg::test
