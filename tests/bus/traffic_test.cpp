// The rules the town's cars drive by, on one long street: what a car stops for (a red signal, a
// walker in the road, the standing bus, the car in front) and that it goes on once that is gone;
// that it never drives into what it stopped for; and that a car standing in the bus's way pulls
// over after Traffic::kYieldSeconds, waits while the bus is behind it and comes back once it passed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "bus/Traffic.h"
#include "platform/physics.h"
#include "support/harness.h"

namespace bg::test {
namespace {

// A loop round a long block: its west street runs north along x = 0, driven at x = 3.
const std::vector<Vec2> kLoop{{0, 0}, {0, 400}, {40, 400}, {40, 0}};

class TrafficRules : public ::testing::Test {
 public:  // the cases' steps of StopsFor build with these
  Harness h;
  Traffic* traffic = nullptr;
  GameObject* root = nullptr;
  GameObject* lamp = nullptr;  // the signal's red lamp, when there is a signal

  void SetUp() override {
    h.Scene([this](Scene& s) {
      root = s.CreateObject("Town");
      traffic = root->AddComponent<Traffic>();
      traffic->AddLane(kLoop);
    });
  }
  // The share of the lane's way round at which its driven line passes (3, z) northwards.
  float ShareAt(float z) const {
    const Traffic::Lane& l = traffic->lanes()[0];
    float best = 0, bestD = 1e9f;
    for (float a = 0; a < l.length(); a += 0.1f) {
      const float d = glm::length(l.PointAt(a) - Vec2(3, z));
      if (d < bestD) bestD = d, best = a;
    }
    return best / l.length();
  }
  const Traffic::Car& AddCar(float z, float kmh = 40) {
    GameObject* o = h.engine.activeScene()->CreateObject("Car[" + std::to_string(traffic->cars().size()) + "]", root);
    traffic->AddCar(*o, 0, ShareAt(z), kmh);
    return traffic->cars().back();
  }
  GameObject* Bus(float z) {
    GameObject* bus = h.engine.activeScene()->CreateObject("Player");
    bus->SetTag("Player");
    bus->SetPose(Vec3(3, 0, z), Identity());
    traffic->Bus = bus;
    return bus;
  }
  void Signal(float z) {
    GameObject* s = h.engine.activeScene()->CreateObject("Signal", root);
    lamp = h.engine.activeScene()->CreateObject("Red", s);
    Traffic::Signal sig;
    sig.line = Vec2(3, z);
    sig.dir = Vec2(0, 1);
    sig.red = lamp;
    traffic->signals.push_back(sig);
  }
  float Front(size_t i) const { return traffic->cars()[i].pos.y + Traffic::kHalfLength; }
  float Rear(size_t i) const { return traffic->cars()[i].pos.y - Traffic::kHalfLength; }
};

// What stands ahead of a car driving north from z = 20, where its near end is and how it goes away.
struct Holder {
  const char* name;
  std::function<void(TrafficRules&)> place;
  std::function<float(TrafficRules&)> nearEnd;  // z of the end facing the car
  std::function<void(TrafficRules&)> release;
  size_t car;  // the car that meets it
};

class StopsFor : public TrafficRules, public ::testing::WithParamInterface<Holder> {};

TEST_P(StopsFor, StandsBeforeItWithoutTouchingAndGoesOnOnceItIsGone) {
  const Holder& c = GetParam();
  c.place(*this);
  AddCar(20);
  const size_t i = c.car;
  for (int f = 0; f < 60 * 30; ++f) {
    h.Frames(1);
    ASSERT_LT(Front(i), c.nearEnd(*this)) << "drove into it at frame " << f;
  }
  EXPECT_EQ(traffic->cars()[i].speed, 0) << "still moving after 30 s";
  EXPECT_GT(Front(i), c.nearEnd(*this) - 4) << "stopped far short of it";
  EXPECT_NEAR(traffic->cars()[i].pos.x, 3, 0.05f) << "left its lane";
  c.release(*this);
  const float at = traffic->cars()[i].pos.y;
  h.Seconds(10);
  EXPECT_GT(traffic->cars()[i].pos.y, at + 40) << "did not go on";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopsFor,
    ::testing::Values(
        Holder{"RedSignal", [](TrafficRules& t) { t.Signal(100); }, [](TrafficRules&) { return 100.0f; },
               [](TrafficRules& t) { t.lamp->SetActive(false); }, 0},
        Holder{"WalkerOnTheCrossing",
               [](TrafficRules& t) {
                 GameObject* w = t.h.engine.activeScene()->CreateObject("Walker");
                 w->SetPosition(Vec3(3.6f, 0, 100));
                 t.traffic->walkers.emplace_back(w);
               },
               [](TrafficRules&) { return 100 - Traffic::kWalkerRadius; },
               [](TrafficRules& t) { t.traffic->walkers[0]->SetPosition(Vec3(-9, 0, 100)); }, 0},
        Holder{"StandingBus", [](TrafficRules& t) { t.Bus(106); }, [](TrafficRules&) { return 106 - Traffic::kBusHalfLength; },
               [](TrafficRules& t) { t.traffic->Bus->SetPosition(Vec3(30, 0, -200)); }, 0},
        // The first car stands at a red signal; the second queues behind it.
        Holder{"CarInFront",
               [](TrafficRules& t) {
                 t.Signal(110);
                 t.AddCar(60);
               },
               [](TrafficRules& t) { return t.Rear(0); }, [](TrafficRules& t) { t.lamp->SetActive(false); }, 1}),
    [](const ::testing::TestParamInfo<Holder>& i) { return std::string(i.param.name); });

TEST_F(TrafficRules, ACarStandingInTheBusesWayPullsOverAndComesBackOnceItPassed) {
  traffic->route = RoutePath({{3, 0}, {3, 400}});
  Signal(60);
  AddCar(20);
  h.Seconds(15);
  ASSERT_EQ(traffic->cars()[0].speed, 0) << "the car should stand at the red signal";
  GameObject* bus = Bus(traffic->cars()[0].pos.y - 16);
  h.Seconds(Traffic::kYieldSeconds - 1);
  EXPECT_NEAR(traffic->cars()[0].pos.x, 3, 0.05f) << "pulled over before it had waited";
  ASSERT_TRUE(traffic->RestBehindCarAhead(45, 8)) << "the bus should see the car ahead";
  h.Seconds(3);
  EXPECT_GT(traffic->cars()[0].pos.x, 3 + Traffic::kRouteClearance + Traffic::kHalfWidth) << "still in the bus's way";
  EXPECT_FALSE(traffic->RestBehindCarAhead(45, 8)) << "the bus's way should be clear";
  h.Seconds(10);
  EXPECT_GT(traffic->cars()[0].pos.x, 5) << "came back while the bus stood behind it";
  bus->SetPosition(Vec3(3, 0, traffic->cars()[0].pos.y + 20));
  lamp->SetActive(false);
  h.Seconds(5);
  EXPECT_NEAR(traffic->cars()[0].pos.x, 3, 0.05f) << "did not come back into its lane";
}

TEST_F(TrafficRules, ACarTheBusHasSweptAgainstPullsOverToo) {
  // No route here: the bus stands across the car's nose, as a turn leaves it, pinning it.
  AddCar(20);
  h.Seconds(4);
  const float z = traffic->cars()[0].pos.y;
  GameObject* bus = Bus(0);
  bus->SetPose(Vec3(3, 0, z + Traffic::kHalfLength + Traffic::kBusHalfWidth + 0.2f), FromEuler(Vec3(0, 60, 0)));
  h.Seconds(Traffic::kYieldSeconds + 4);
  EXPECT_GT(traffic->cars()[0].pos.x, 3 + Traffic::kAside - 0.1f) << "the car stayed pinned against the bus";
  bus->SetPosition(Vec3(-50, 0, -300));
  h.Seconds(4);
  EXPECT_NEAR(traffic->cars()[0].pos.x, 3, 0.05f) << "the car did not come back into its lane";
}

TEST_F(TrafficRules, GivesWayToTheBusCrossingItsStreet) {
  // The bus comes along a cross street at z = 200, eastwards at 10 m/s (the physics moves it), as
  // the car nears it.
  AddCar(160, 40);
  GameObject* bus = Bus(0);
  bus->SetPose(Vec3(-40, 0, 200), FromEuler(Vec3(0, 90, 0)));
  bus->AddComponent<RigidBody>()->velocity = Vec3(10, 0, 0);
  bool waited = false;
  for (int f = 0; f < 60 * 12; ++f) {
    h.Frames(1);
    const float x = bus->position().x;
    if (x > 3 - Traffic::kBusHalfLength - 2 && x < 3 + Traffic::kBusHalfLength + 2) {
      ASSERT_LT(Front(0), 200 - Traffic::kBusHalfWidth) << "the car came out in front of the bus";
    }
    waited = waited || traffic->cars()[0].speed < 0.5f;
  }
  EXPECT_TRUE(waited) << "the car never slowed for the bus";
  EXPECT_GT(Front(0), 212) << "the car did not go on after the bus";
}

}  // namespace
}  // namespace bg::test
