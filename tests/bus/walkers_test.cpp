// The walkers on their own: boarding and alighting passengers, path pedestrians, standing
// characters and the path list.
#include <gtest/gtest.h>

#include "bus/CharacterScript.h"
#include "bus/EditorPath.h"
#include "bus/MovePathScript.h"
#include "bus/passenger.h"
#include "bus/passenger_Drop.h"
#include "platform/media.h"
#include "support/harness.h"

namespace bg::test {
namespace {

// Fixture for passengers walking over waypoints. A test calls Make first, since the walker, the
// seat and the points exist from then on, then adds a walking component and lets time pass.
class Walkers : public ::testing::Test {
 protected:
  Harness h;
  Scene* s = nullptr;
  GameObject* walker = nullptr;
  GameObject* seat = nullptr;
  std::vector<Weak<GameObject>> points;

  // A walker at the origin and waypoints at the given ground points.
  void Make(const std::vector<Vec3>& pts) {
    s = &h.Scene([&](Scene& sc) {
      walker = sc.CreateObject("Walker");
      walker->AddComponent<Animator>();
      seat = sc.CreateObject("Seat");
      // Far from the waypoints used here and turned by 90 degrees, so a walker found with this
      // pose was placed on the seat and did not just stop near it.
      seat->SetPose(Vec3(50, 1, 50), FromEuler(Vec3(0, 90, 0)));
      for (size_t i = 0; i < pts.size(); ++i) {
        GameObject* p = sc.CreateObject("P" + std::to_string(i));
        p->SetPosition(pts[i]);
        points.emplace_back(p);
      }
    });
  }
  // Fills the component before a frame has run, so the walk starts with its points, speed and seat
  // in place.
  passenger* Boarding(float speed) {
    auto* w = walker->AddComponent<passenger>();
    w->points = points;
    w->speed = speed;
    w->Passenger_Point = seat;
    return w;
  }
  // In these tests the value is 0 before the walk starts, 1 while walking and 2 once seated.
  int Male() const { return walker->GetComponent<Animator>()->GetInteger("male"); }
};

TEST_F(Walkers, BoardingWalksThePointsInOrderAndSeats) {
  Make({Vec3(3, 0, 0), Vec3(3, 0, 4)});
  passenger* w = Boarding(2);
  h.Frames(1);
  EXPECT_EQ(Male(), 1);
  EXPECT_TRUE(w->iswalk());
  h.Seconds(1);
  // One second at speed 2 covers 2 of the 3 units to the first point. With z still 0, the walker
  // is not cutting across to the second.
  EXPECT_NEAR(walker->position().x, 2, 0.05) << "heads for the first point first";
  EXPECT_NEAR(walker->position().z, 0, 1e-4);
  // Four seconds at speed 2 reach 8 units, enough for the path's 3 + 4 = 7.
  h.Seconds(3);
  EXPECT_EQ(walker->position(), seat->position());
  EXPECT_NEAR(Angle(walker->rotation(), seat->rotation()), 0, 1e-3);
  EXPECT_EQ(Male(), 2);
  EXPECT_EQ(walker->GetComponent<passenger>(), nullptr) << "the walk removes itself";
}

TEST_F(Walkers, BoardingFacesWhereItWalks) {
  Make({Vec3(-5, 0, 0)});
  Boarding(1);
  h.Frames(2);
  EXPECT_NEAR(walker->forward().x, -1, 1e-3);
}

TEST_F(Walkers, SinglePointPathSeatsOnArrival) {
  Make({Vec3(1, 0, 0)});
  Boarding(1);
  // At speed 1 the walker is 0.25 short of the point after 0.75 s, still outside the 0.2 reach.
  // After 0.85 s it is 0.15 short and counts as arrived.
  h.Seconds(0.75);
  EXPECT_NE(walker->GetComponent<passenger>(), nullptr);
  h.Seconds(0.1);  // within 0.2 of the only point
  EXPECT_EQ(walker->GetComponent<passenger>(), nullptr);
  EXPECT_EQ(walker->position(), seat->position());
}

TEST_F(Walkers, PassingNearTheLastPointEndsTheWalkEarly) {
  // The last point lies on the way to the first.
  Make({Vec3(4, 0, 0), Vec3(10, 0, 10), Vec3(2, 0, 0)});
  Boarding(2);
  // The walker comes within 0.2 of x = 2 after about 0.9 s, while its current target at x = 4 is
  // still far off. Nearness to the last point ends the walk whatever point is being headed for.
  h.Seconds(1.05);
  EXPECT_EQ(walker->GetComponent<passenger>(), nullptr);
  EXPECT_EQ(Male(), 2);
}

TEST_F(Walkers, ZeroSpeedNeverArrives) {
  Make({Vec3(1, 0, 0)});
  passenger* w = Boarding(0);
  h.Seconds(5);
  // Without movement the walk neither ends nor removes itself, and the animation stays at walking.
  EXPECT_EQ(walker->GetComponent<passenger>(), w);
  EXPECT_EQ(walker->position(), Vec3(0, 0, 0));
  EXPECT_EQ(Male(), 1);
}

TEST_F(Walkers, DisabledWalkerWaitsForItsFirstEnabling) {
  Make({Vec3(1, 0, 0)});
  passenger* w = Boarding(1);
  // Disabled before its first frame, the component has not started, so even the animator's value
  // is untouched.
  w->SetEnabled(false);
  h.Seconds(2);
  EXPECT_EQ(walker->position(), Vec3(0, 0, 0));
  EXPECT_EQ(Male(), 0);
  w->SetEnabled(true);
  h.Seconds(1);
  EXPECT_EQ(walker->GetComponent<passenger>(), nullptr);
}

TEST_F(Walkers, AlightingHidesThePassengerAtTheLastPoint) {
  Make({Vec3(0, 0, 2), Vec3(0, 0, 4)});
  auto* w = walker->AddComponent<passenger_Drop>();
  w->points = points;
  w->speed = 2;
  // 3 of the path's 4 units are walked here; the next half second covers the rest.
  h.Seconds(1.5);
  EXPECT_TRUE(walker->activeSelf());
  EXPECT_EQ(Male(), 1);
  h.Seconds(0.5);
  EXPECT_FALSE(walker->activeSelf());
}

// Fixture with a pedestrian at the first point of a three-point loop, a bus that can hit it and a
// car that should not matter.
class Pedestrians : public ::testing::Test {
 protected:
  Harness h;
  GameObject* path = nullptr;
  GameObject* ped = nullptr;
  MovePathScript* walk = nullptr;
  GameObject* bus = nullptr;
  GameObject* car = nullptr;

  void SetUp() override {
    h.Scene([&](Scene& s) {
      path = s.CreateObject("Path");
      auto* p = path->AddComponent<EditorPath>();
      const Vec3 pts[] = {Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(4, 0, 4)};
      for (int i = 0; i < 3; ++i) s.CreateObject("W" + std::to_string(i), path)->SetPosition(pts[i]);
      // The waypoints were created after the component, so the path has to collect them before the
      // pedestrian can follow it.
      p->Rebuild();
      ped = s.CreateObject("Pedestrian");
      ped->AddComponent<Animator>();
      walk = ped->AddComponent<MovePathScript>();
      walk->PathFollow = p;
      walk->speed = 2;
      bus = s.CreateObject("Bus");
      // The tag is what tells the bus from the car, which is left without it.
      bus->SetTag("Player");
      car = s.CreateObject("Car");
    });
  }
  const std::string& State() const { return ped->GetComponent<Animator>()->state(); }
};

TEST_F(Pedestrians, WalksTheLoopAndStartsOverAfterTheLastPoint) {
  // Holds the start index and then each change of it, so the first five entries show one full loop
  // and the step after it.
  std::vector<int> ids{walk->currentWayPointID};
  // Twelve seconds at 60 frames a second. The loop is 4 + 4 + about 5.7 units long, roughly 7 s at
  // speed 2, so there is time to start over.
  for (int f = 0; f < 60 * 12; ++f) {
    h.Frames(1);
    if (walk->currentWayPointID != ids.back()) ids.push_back(walk->currentWayPointID);
  }
  // An ASSERT, because the next line reads five entries and would run past the end of a shorter
  // list.
  ASSERT_GE(ids.size(), 5u);
  EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 5), (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(Pedestrians, HitByTheBusDiesAndVanishesTwoSecondsLater) {
  h.engine.DeliverTrigger(*ped, *bus);
  EXPECT_EQ(State(), "") << "reacts on the next frame";
  h.Frames(1);
  EXPECT_EQ(State(), "death");
  h.Seconds(1.9);
  EXPECT_TRUE(ped->activeSelf());
  h.Seconds(0.2);
  EXPECT_FALSE(ped->activeSelf());
}

TEST_F(Pedestrians, KeepsWalkingWhileDying) {
  h.engine.DeliverTrigger(*ped, *bus);
  Vec3 before = ped->position();
  h.Seconds(1);
  EXPECT_NE(ped->position(), before);
}

TEST_F(Pedestrians, OtherCollidersAreIgnored) {
  h.engine.DeliverTrigger(*ped, *car);
  // Longer than the two seconds after which a hit pedestrian vanishes.
  h.Seconds(3);
  EXPECT_EQ(State(), "");
  EXPECT_TRUE(ped->activeSelf());
}

TEST_F(Pedestrians, SecondHitPlaysDeathAgain) {
  h.engine.DeliverTrigger(*ped, *bus);
  h.Seconds(1);
  // Overwrites the state left by the first hit, so a "death" seen afterwards comes from the
  // second. One second in, the pedestrian has not vanished yet.
  ped->GetComponent<Animator>()->Play("walk");
  h.engine.DeliverTrigger(*ped, *bus);
  h.Frames(1);
  EXPECT_EQ(State(), "death");
}

TEST_F(Pedestrians, StartIndexOutsideThePathBeginsAtZero) {
  walk->currentWayPointID = 7;
  h.Frames(1);
  // The path has indices 0 to 2, so 7 falls back to 0. The pedestrian already stands on point 0
  // and may move on to 1 within the same frame, hence at most 1.
  EXPECT_LE(walk->currentWayPointID, 1);
}

TEST_F(Pedestrians, PathLeavesOutHiddenWaypoints) {
  auto* p = path->GetComponent<EditorPath>();
  path->GetChild(1)->SetActive(false);
  GameObject* nested = h.engine.activeScene()->CreateObject("W0a", path->GetChild(0));
  p->Rebuild();
  ASSERT_EQ(p->path_objs.size(), 3u);
  EXPECT_EQ(p->path_objs[0].get(), path->GetChild(0));
  EXPECT_EQ(p->path_objs[1].get(), nested) << "a child's descendants follow it";
  EXPECT_EQ(p->path_objs[2].get(), path->GetChild(2));
  // theArray begins with the path object itself, which path_objs leaves out.
  EXPECT_EQ(p->theArray.front().get(), path);
  EXPECT_EQ(p->rayColor, (Color{1, 1, 1, 1}));
}

TEST_F(Pedestrians, DrawingThePathRebuildsItAndJoinsTheWaypoints) {
  // Stands in for a real painter and keeps what is drawn, so the shapes can be compared as plain
  // values.
  struct Recorder : PathPainter {
    std::vector<std::pair<Vec3, Vec3>> lines;
    std::vector<Vec3> spheres;
    void Line(Vec3 a, Vec3 b, Color) override { lines.emplace_back(a, b); }
    void WireSphere(Vec3 c, float r, Color) override {
      EXPECT_EQ(r, 0.3f);
      spheres.push_back(c);
    }
  } rec;
  auto* p = path->GetComponent<EditorPath>();
  // No Rebuild follows, so a drawing without this waypoint shows that Draw collects the list anew.
  path->GetChild(2)->SetActive(false);
  p->Draw(rec);
  ASSERT_EQ(rec.lines.size(), 1u) << "the hidden waypoint left the path";
  EXPECT_EQ(rec.lines[0].first, Vec3(0, 0, 0));
  EXPECT_EQ(rec.lines[0].second, Vec3(4, 0, 0));
  // The sphere sits at the end of the joining line; the first waypoint gets none.
  EXPECT_EQ(rec.spheres, (std::vector<Vec3>{Vec3(4, 0, 0)}));
}

TEST(StandingCharacter, PlaysDeathOnEveryHitAndStays) {
  Harness h;
  GameObject *c = nullptr, *bus = nullptr;
  h.Scene([&](Scene& s) {
    c = s.CreateObject("Character");
    c->AddComponent<Animator>();
    c->AddComponent<CharacterScript>();
    bus = s.CreateObject("Bus");
    bus->SetTag("Player");
  });
  for (int hit = 0; hit < 2; ++hit) {
    // Puts the state back before each hit, so the second "death" cannot be left over from the
    // first.
    c->GetComponent<Animator>()->Play("idle");
    h.engine.DeliverTrigger(*c, *bus);
    h.Frames(1);
    EXPECT_EQ(c->GetComponent<Animator>()->state(), "death") << "hit " << hit;
  }
  // A pedestrian would have vanished after two seconds; this character stays.
  h.Seconds(5);
  EXPECT_TRUE(c->activeSelf());
}

}  // namespace
}  // namespace bg::test
