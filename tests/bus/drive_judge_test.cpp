// The judge of the drive in the real gameplay scene, driven with the vehicle's inputs through the
// physics: what it counts, what it tells, and that it neither fails a level nor pays anything.
#include "bus/DriveJudge.h"
#include "bus/PlayerBusManager.h"
#include "bus/RouteGuide.h"
#include "platform/physics.h"
#include "platform/vehicle/vehicle.h"
#include "session/GamePlay.h"
#include "support/case_name.h"
#include "support/gameplay_fixture.h"

namespace bg::test {
namespace {

class Judge : public GameplayFixture {
 protected:
  void Play(int level) {
    Load(level);
    CloseBriefing();
    Run(2.1);  // the briefing's closing wait
  }
  DriveJudge* judge() { return bus()->GetComponent<DriveJudge>(); }
  const DriveRecord& record() { return judge()->record(); }
  VehicleController* vc() { return bus()->GetComponent<VehicleController>(); }
  const RoutePath& route() { return bus()->GetComponent<RouteGuide>()->route; }
  // The bus at rest on the route, `along` metres from its start, facing down it.
  void PlaceOnRoute(float along) {
    const Vec2 p = route().PointAt(along), d = route().DirectionAt(along);
    PlaceAt(p, d);
  }
  void PlaceAt(Vec2 p, Vec2 d) {
    bus()->SetPose(Vec3(p.x, 0, p.y), LookRotation(Vec3(d.x, 0, d.y)));
    if (auto* body = bus()->GetComponent<RigidBody>()) body->velocity = Vec3(0);
    h.Frames(2);
  }
  void Drive(float throttle, float brake, double seconds) {
    vc()->throttle = throttle;
    vc()->brake = brake;
    Run(seconds);
  }
  float AlongOf(GameObject* o) {
    return route().Project(Vec2(o->position().x, o->position().z)).along;
  }
  GameObject* Tagged(const std::string& tag) {
    GameObject* root = PlayerBusManager::Instance->passengerGroup()->parent();
    std::function<GameObject*(GameObject*)> walk = [&](GameObject* o) -> GameObject* {
      if (o->CompareTag(tag)) return o;
      for (GameObject* c : o->children())
        if (GameObject* f = walk(c)) return f;
      return nullptr;
    };
    return walk(root);
  }
};

TEST_F(Judge, RunningTheRedLightIsCountedAndTold) {
  Play(6);  // its first signal stands on the route's way to the drop-off
  GameObject* signal = Tagged("SignalBreak");
  ASSERT_NE(signal, nullptr);
  const float at = AlongOf(signal);
  // Through at speed, past the red before it turns.
  PlaceOnRoute(at - 30);
  vc()->throttle = 1;
  for (int i = 0; i < 8 * 60 && record().redLights == 0; ++i) h.Frames(1);
  Drive(0, 1, 0.2);
  EXPECT_GT(route().Project(Vec2(bus()->position().x, bus()->position().z)).along, at - 8) << "its front on the line";
  EXPECT_EQ(record().redLights, 1) << record().Line();
  EXPECT_TRUE(Shown("driveMessage"));
  EXPECT_EQ(TextOf("driveMessage/Text"), DriveJudge::kRedLight);
  Run(DriveJudge::kMessageSeconds + 0.2);
  EXPECT_FALSE(Shown("driveMessage")) << "told for a moment";
  EXPECT_EQ(gp()->ending(), GamePlay::Ending::None) << "nothing here fails the level";
}

TEST_F(Judge, WaitingAtTheRedLightUntilGreenIsNotCounted) {
  Play(10);  // two signals; the first on the way to the first stop's street
  GameObject* signal = Tagged("SignalBreak");
  ASSERT_NE(signal, nullptr);
  const float at = AlongOf(signal);
  GameObject* red = signal->FindChild("RedSignal");
  ASSERT_NE(red, nullptr);
  // Into the signal's warning, then standing until the light turned (7 s after the warning).
  PlaceOnRoute(AlongOf(red) - 8);
  Drive(0.4f, 0, 1.5);
  Drive(0, 1, 9);
  EXPECT_GT(at, route().Project(Vec2(bus()->position().x, bus()->position().z)).along) << "it stood before the line";
  Drive(1, 0, 4);
  EXPECT_EQ(record().redLights, 0) << record().Line();
}

TEST_F(Judge, EnteringAStopFastIsCountedAndTold) {
  Play(3);
  GameObject* stop = PlayerBusManager::Instance->ParkingPoint()[0].get();
  PlaceOnRoute(AlongOf(stop) - 45);
  Drive(1, 0, 6);
  EXPECT_TRUE(PlayerBusManager::isGate_1) << "the stop holds the bus";
  EXPECT_EQ(record().stops, 1);
  EXPECT_EQ(record().fastStops, 1) << record().Line();
  EXPECT_EQ(TextOf("driveMessage/Text"), DriveJudge::kFastStop);
}

TEST_F(Judge, DrivingAlongThePavementCountsOnceForTheStretch) {
  Play(3);
  // Level 3's first street runs north along x = 0, 12 m wide: its right pavement lies at x 6..8.5.
  PlaceAt(Vec2(7.2f, 95), Vec2(0, 1));
  ASSERT_TRUE(judge()->OnPavement(Vec2(7.2f, 95)));
  EXPECT_FALSE(judge()->OnPavement(Vec2(3, 95))) << "the right-hand lane";
  EXPECT_FALSE(judge()->OnPavement(Vec2(7.2f, 84))) << "the corner of a junction, which every turn sweeps";
  Drive(0.6f, 0, 4);
  EXPECT_EQ(record().pavement, 1) << record().Line();
  EXPECT_EQ(TextOf("driveMessage/Text"), DriveJudge::kPavement);
  Drive(0.6f, 0, 2);
  EXPECT_EQ(record().pavement, 1) << "still the same stretch";
}

TEST_F(Judge, HardBrakingCountsOnlyWithPassengersOnBoard) {
  Play(3);
  PlaceOnRoute(40);
  Drive(1, 0, 5);
  Drive(0, 1, 3);
  EXPECT_EQ(record().hardBrakes, 0) << "nobody on board yet";
  // Serve the first stop: everyone boards, the doors close, the bus is let go.
  GameObject* stop = PlayerBusManager::Instance->ParkingPoint()[0].get();
  PlaceOnRoute(AlongOf(stop) - 12);
  Drive(0.3f, 0, 6);
  ASSERT_TRUE(PlayerBusManager::isGate_1);
  Press("GateOpenBtn");
  for (int i = 0; i < 40 && !PlayerBusManager::isGateClose; ++i) Run(1);
  ASSERT_TRUE(PlayerBusManager::isGateClose);
  Press("GateCloseBtn");
  Run(3);
  Drive(1, 0, 5);
  Drive(0, 1, 3);
  EXPECT_EQ(record().hardBrakes, 1) << record().Line();
  EXPECT_EQ(record().fastStops, 0) << "it crept into the stop";
}

TEST_F(Judge, EachContactCountsOnceAndNotAfterThePlayEnded) {
  Play(3);
  GameObject* wall = Tagged("RoadLight");
  ASSERT_NE(wall, nullptr);
  h.engine.DeliverCollision(*bus(), *wall);
  h.engine.DeliverCollision(*bus(), *wall);  // the same scrape
  EXPECT_EQ(record().contacts, 1);
  EXPECT_EQ(TextOf("driveMessage/Text"), DriveJudge::kContact);
  Run(DriveJudge::kContactSeconds + 0.1);
  h.engine.DeliverCollision(*bus(), *wall);
  EXPECT_EQ(record().contacts, 2);
  const int coins = h.engine.store().GetInt("coin");
  gp()->LevelComplete();
  h.engine.DeliverCollision(*bus(), *wall);
  EXPECT_EQ(record().contacts, 2) << "the play is over";
  EXPECT_EQ(h.engine.store().GetInt("coin"), coins);
}

// Level 3's two stops, each with its doors opened or not; the last case moves the bus while the
// first stop's doors stand open (the stop holds the bus, so here it is let go by hand).
struct DoorCase {
  const char* name;
  bool openAtPick, openAtDrop, moveWhileOpen;
  int unserved;
};

class StopDoors : public Judge, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(StopDoors, AStopIsServedWhenItsDoorsOpenAndTheBusStandsWhileTheyAreOpen) {
  const DoorCase& c = GetParam();
  Play(3);
  PlayerBusManager* pbm = PlayerBusManager::Instance;
  h.engine.DeliverTrigger(*bus(), *pbm->ParkingPoint()[0].get());
  EXPECT_EQ(record().unservedStops, 1) << "unserved until its doors open";
  if (c.openAtPick) {
    Press("GateOpenBtn");
    h.Frames(2);
    EXPECT_EQ(record().unservedStops, 0) << record().Line();
    if (c.moveWhileOpen) {
      auto* body = bus()->GetComponent<RigidBody>();
      body->isKinematic = false;
      body->velocity = bus()->forward() * 4.0f;
      h.Frames(10);
      body->isKinematic = true;
    }
    for (int i = 0; i < 40 && !PlayerBusManager::isGateClose; ++i) Run(1);
    Press("GateCloseBtn");
    Run(3);
  }
  GameObject* drop = pbm->ParkingPoint()[1].get();
  ASSERT_TRUE(drop->activeInHierarchy());
  h.engine.DeliverTrigger(*bus(), *drop);
  if (c.openAtDrop) Press("GateOpenBtn");
  Run(10.5);  // the drop-off completes the level, served or not
  ASSERT_EQ(gp()->ending(), GamePlay::Ending::Completed);
  EXPECT_EQ(record().stops, 2);
  EXPECT_EQ(record().unservedStops, c.unserved) << record().Line();
  Run(8);
  const std::string breakdown = TextOf("levelCompletePanel/Breakdown");
  EXPECT_EQ(breakdown.find("Stop not served -1") != std::string::npos, c.unserved > 0) << breakdown;
}

INSTANTIATE_TEST_SUITE_P(Judge, StopDoors,
                         ::testing::Values(DoorCase{"BothServed", true, true, false, 0},
                                           DoorCase{"DropOffLeftShut", true, false, false, 1},
                                           DoorCase{"PickUpLeftShut", false, true, false, 1},
                                           DoorCase{"NeitherOpened", false, false, false, 2},
                                           DoorCase{"MovedWithTheDoorsOpen", true, true, true, 1}),
                         [](const auto& i) { return test::CaseName(i.param.name); });

}  // namespace
}  // namespace bg::test
