// The bus in the real gameplay scene, built from the shipped level files: its wiring, and the ways
// a level ends from the bus's side.
#include "bus/PlayerBusManager.h"
#include "bus/RewardController.h"
#include "bus/RouteGuide.h"
#include "platform/camera_view.h"
#include "platform/ui_layout.h"
#include "menu/BusSelection.h"
#include "menu/MainUIManager.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/vehicle/vehicle.h"
#include "session/GamePlay.h"
#include "session/LevelsController.h"
#include "session/TimerTest.h"
#include "support/gameplay_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

// Plays the shipped levels in the real gameplay scene and checks the bus's wiring, its paint, its
// stops, the route guide and the ways a level ends. Play loads a level, closes the briefing and
// waits until driving may begin; tests that look at the state before that call Load alone.
// Triggers and collisions are handed straight to the engine, so no test has to drive to a stop.
// Time then passes through Run or h.Frames, and the outcome is read from GamePlay's ending and
// from what the HUD shows.
class BusInScene : public GameplayFixture {
 protected:
  PlayerBusManager* pbm() const { return PlayerBusManager::Instance; }
  void Play(int level) {
    Load(level);
    CloseBriefing();
    Run(2.1);  // the briefing's closing wait
  }
  GameObject* StopAt(size_t i) {
    // Not an assertion, since those return without a value and this method returns a pointer. A
    // bad index is reported here and gives null, which Enter reports again.
    EXPECT_LT(i, pbm()->ParkingPoint().size());
    return i < pbm()->ParkingPoint().size() ? pbm()->ParkingPoint()[i].get() : nullptr;
  }
  void Enter(GameObject* trigger) {
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(trigger, nullptr);
    h.engine.DeliverTrigger(*bus(), *trigger);
  }
  bool Completed() { return gp()->ending() == GamePlay::Ending::Completed; }
  bool Failed() { return gp()->ending() == GamePlay::Ending::Failed; }
  GameObject* FirstTagged(const std::string& tag) {
    GameObject* found = nullptr;
    // The passenger group's parent, so the search covers the level that is being played.
    GameObject* root = pbm()->passengerGroup()->parent();
    // A std::function because the lambda calls itself, which a plain auto variable could not do
    // here.
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
      // The first match in depth-first order is kept. Objects hidden by themselves or by a parent
      // are passed over, so a collected pickup is not found again.
      if (!found && o->CompareTag(tag) && o->activeInHierarchy()) found = o;
      for (GameObject* c : o->children()) walk(c);
    };
    walk(root);
    return found;
  }
};

TEST_F(BusInScene, TheBusCarriesEverythingItIsGiven) {
  Load(3);
  GameObject* b = bus();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name(), "Player");
  for (bool present : {b->GetComponent<RigidBody>() != nullptr, b->GetComponent<BoxCollider>() != nullptr,
                       b->GetComponent<VehicleController>() != nullptr, b->GetComponent<LevelsController>() != nullptr,
                       b->GetComponent<PlayerBusManager>() != nullptr, b->GetComponent<RewardController>() != nullptr,
                       b->GetComponent<BusSelection>() != nullptr})
    EXPECT_TRUE(present);
  PlayerBusManager* m = pbm();
  ASSERT_EQ(m, b->GetComponent<PlayerBusManager>());
  EXPECT_EQ(m->Player.get(), b);
  for (const Weak<GameObject>* o : {&m->BusCam, &m->BusHoodCamera, &m->GateOpenBtn, &m->GateCloseBtn, &m->BusDoors,
                                    &m->trafficMsg, &m->PerfectMessage, &m->WifiMessage, &m->SeatBeltMessage,
                                    &m->DrivingMessage, &m->SignalMessage, &m->SignalOnMessage, &m->BreakMsg,
                                    &m->SignalOnParrent, &m->LoadedLuggage, &m->FuelImage, &m->FuelWarnning,
                                    &m->WellDoneMsg, &m->DummyLuggage})
    EXPECT_TRUE(o->get() != nullptr);
  EXPECT_TRUE(m->MainCam && m->Fill && m->busArrivedSound && m->busGateSound && m->coinSound && m->CrashSound &&
              m->dilog_1 && m->dilog_2 && m->dilog_3 && m->dilog_4);
  EXPECT_EQ(m->BusHoodCamera->name(), "BusHoodCamera");
  // The hood camera starts switched off.
  EXPECT_FALSE(m->BusHoodCamera->activeSelf());
  EXPECT_EQ(RewardController::Instance, b->GetComponent<RewardController>());
  auto* lc = LevelsController::Instance;
  ASSERT_NE(lc, nullptr);
  // One passenger group for each of the ten levels; the bus must have taken the one for level 3.
  EXPECT_EQ(lc->PassengersParent.size(), 10u);
  EXPECT_EQ(m->passengerGroup().get(), LevelsController::At(lc->PassengersParent, 3));
  // One entry for each passenger in the group, which is the number that boarding times are worked
  // out from.
  EXPECT_EQ(m->pass().size(), m->passengerGroup()->childCount());
}

// The bus on the road wears the garage's look of the chosen bus: its texture and the paint the
// window draws it in (the garage models are painted from the same table, tests/menu).
class GarageLook : public BusInScene, public ::testing::WithParamInterface<int> {};

TEST_P(GarageLook, IsWornOnTheRoad) {
  const int car = GetParam();
  MainUIManager::carNumber = car;
  Load(2);
  MainUIManager::carNumber = car;  // the load keeps it; set again in case a start step reset it
  Run(0.1);
  const std::string tex = "BusLivery" + std::to_string(car);
  auto* body = Need("BusBody")->GetComponent<MeshRenderer>();
  EXPECT_EQ(body->MainTexture(0), tex);
  // Slot 3 of the door's materials carries the livery, so the doors match the body.
  EXPECT_EQ(Need("Door[0]")->GetComponent<MeshRenderer>()->MainTexture(3), tex);
  const Color want = LiveryPaint(car);
  EXPECT_TRUE(body->color.r == want.r && body->color.g == want.g && body->color.b == want.b)
      << "bus " << car << " is drawn " << body->color.r << "," << body->color.g << "," << body->color.b;
  // Bus 1 is the reference and would be equal to itself. For the others, one differing colour
  // channel is enough.
  if (car != 1) {
    const Color first = LiveryPaint(1);
    EXPECT_FALSE(body->color.r == first.r && body->color.g == first.g && body->color.b == first.b)
        << "a bought bus must not look like the free one";
  }
}

INSTANTIATE_TEST_SUITE_P(Buses, GarageLook, ::testing::Values(1, 2, 3, 4),
                         [](const auto& i) { return CaseName("Bus", i.param); });

TEST_F(BusInScene, StopHidesTheDrivingControlsAndHoldsTheBus) {
  Play(3);
  GameObject* controls = gp()->ControlButtons.get();
  ASSERT_NE(controls, nullptr);
  EXPECT_TRUE(controls->activeInHierarchy());
  GameObject* stop = StopAt(0);
  Enter(stop);
  std::string why;
  // The simulated report goes through the physics world, which can refuse it, unlike
  // DeliverTrigger, which the test's Enter uses.
  EXPECT_FALSE(h.engine.Service<PhysicsWorld>().SimulateTrigger(*bus(), *stop, &why))
      << "the stop fires once: the world can no longer report it";
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_TRUE(bus()->GetComponent<RigidBody>()->isKinematic);
  EXPECT_TRUE(Shown("GateOpenBtn"));
  Press("GateOpenBtn");
  size_t n = pbm()->pass().size();
  // Boarding takes up to 2 s for each passenger plus about 4 s around it; two passengers give 2 *
  // 2 + 4.1 = 8.1 s. The number is read before the wait because boarding empties the group.
  Run(2.0 * static_cast<double>(n) + 4.1);
  EXPECT_TRUE(Shown("GateCloseBtn"));
  // Passengers leave the group as they board, so a child still here has been left behind, and each
  // one is named.
  for (GameObject* p : pbm()->passengerGroup()->children()) ADD_FAILURE() << p->name() << " did not board";
  Press("GateCloseBtn");
  EXPECT_TRUE(controls->activeSelf());
  // The controls return as soon as the door button is pressed, but the bus is released only after
  // this wait.
  Run(2.1);
  EXPECT_FALSE(bus()->GetComponent<RigidBody>()->isKinematic);
}

TEST_F(BusInScene, LevelOneCompletesFourteenSecondsAfterItsSecondStop) {
  Play(1);
  Enter(StopAt(0));
  Enter(StopAt(1));
  // 13.9 s and then 14.1 s bracket the 14 seconds, so an ending that comes early fails as well as
  // one that comes late.
  Run(13.9);
  EXPECT_FALSE(Completed());
  Run(0.2);
  EXPECT_TRUE(Completed());
  Run(0.1);
  EXPECT_TRUE(Shown("levelCompletePanel"));
}

TEST_F(BusInScene, DropOffCompletesTenSecondsAfterArrival) {
  Play(6);
  Enter(StopAt(0));
  // The drop-off is the last stop of a level. It is entered straight after the pick-up, without
  // working the doors.
  GameObject* drop = StopAt(pbm()->ParkingPoint().size() - 1);
  Enter(drop);
  // Brackets the ten seconds: not ended at 9.9 s, ended at 10.1 s.
  Run(9.9);
  EXPECT_FALSE(Completed());
  Run(0.2);
  EXPECT_TRUE(Completed());
}

TEST_F(BusInScene, ObstacleFailsTheLevelWithOnePanel) {
  int level = 0;
  // Takes the first level that has an obstacle, so the test survives a change of the level files.
  // Levels count from 1 and docs from 0, hence the l - 1.
  for (int l = 1; l <= 10 && !level; ++l)
    if (!docs[static_cast<size_t>(l - 1)].value("obstacles", nlohmann::json::array()).empty()) level = l;
  ASSERT_NE(level, 0) << "no shipped level has obstacles";
  Play(level);
  GameObject* obstacle = FirstTagged("obstacle");
  ASSERT_NE(obstacle, nullptr);
  h.engine.DeliverCollision(*bus(), *obstacle);
  // A second contact before any frame has run, as when the bus scrapes along; still only the fail
  // panel may show.
  h.engine.DeliverCollision(*bus(), *obstacle);
  Run(0.1);
  EXPECT_TRUE(Failed());
  EXPECT_TRUE(Shown("levelFailPanel"));
  EXPECT_FALSE(Shown("levelCompletePanel"));
}

TEST_F(BusInScene, TimeBonusAtTenSecondsLeftShowsOneMinute) {
  int level = 0;
  // Takes the first level with a "timer" pickup; the inner loop may finish its list, but the outer
  // one stops there.
  for (int l = 1; l <= 10 && !level; ++l)
    for (auto& p : docs[static_cast<size_t>(l - 1)].value("pickups", nlohmann::json::array()))
      if (p.value("tag", "") == "timer") level = l;
  ASSERT_NE(level, 0) << "no shipped level has a time bonus";
  Play(level);
  timer()->timer = 10;
  Enter(FirstTagged("timer"));
  EXPECT_FLOAT_EQ(timer()->timer, 60);
  EXPECT_EQ(TimerTest::Format(timer()->timer), "01:00");
  // One frame takes a fraction of a second off the 60, and the display drops fractions, so 59.98
  // would read 00:59.
  h.Frames(1);
  EXPECT_EQ(TextOf("levelTime"), "00:59") << "the countdown goes on from there";
  EXPECT_EQ(TextOf("G_timerCoin/Count"), "50");
}

TEST_F(BusInScene, FuelOfLevelSevenRunsOutAndFailsOnce) {
  Play(7);
  EXPECT_TRUE(Shown("FuelImage"));
  timer()->timer = 10000;  // keep the countdown out of it
  // 100 frames more than the 10000 that a full tank lasts.
  h.Frames(10100);
  EXPECT_EQ(pbm()->Fill->fillAmount, 0);
  EXPECT_TRUE(pbm()->fuelFailed());
  EXPECT_TRUE(Failed());
  EXPECT_TRUE(Shown("levelFailPanel"));
  EXPECT_TRUE(Shown("FuelWarnning"));
}

// The route guide points at the stops in the stop service's order, then at the finish line where a
// finish sequence ends the level (the last marker lies beyond it), and at nothing before the
// briefing closed or after the play ended.
class Guide : public BusInScene {
 protected:
  RouteGuide* guide() { return bus()->GetComponent<RouteGuide>(); }
  std::string Target() {
    // The guide picks its target as frames run, so a frame has to pass after a change before the
    // target is read.
    h.Frames(1);
    GameObject* t = guide()->target();
    return t ? t->name() : "none";
  }
  // Only arrives at the stop; the guide moves on at the arrival, not when boarding is over.
  void Serve(size_t stop) {
    Enter(StopAt(stop));
    Run(0.1);
  }
};

TEST_F(Guide, FollowsTheStopsThenTheFinishLine) {
  Load(4);  // pick, pick2, then the finish ahead of the drop-off marker
  EXPECT_EQ(Target(), "none");
  EXPECT_FALSE(Shown("RouteMarker"));
  EXPECT_FALSE(Shown("guideArrow"));
  CloseBriefing();
  Run(2.1);
  EXPECT_EQ(Target(), "ParkingPoint[0]");
  EXPECT_TRUE(Shown("RouteMarker"));
  EXPECT_TRUE(Shown("guideArrow"));
  EXPECT_TRUE(Shown("guideDistance"));
  Serve(0);
  EXPECT_EQ(Target(), "ParkingPoint[1]");
  Serve(1);
  EXPECT_EQ(Target(), "FinishLine");
  // Ends the play directly, without waiting for the finish sequence.
  gp()->LevelComplete();
  EXPECT_EQ(Target(), "none");
  EXPECT_FALSE(Shown("RouteMarker"));
}

TEST_F(Guide, EndsAtTheDropOffWhereTheLevelEndsAtAStop) {
  Play(6);  // pick, then drop
  EXPECT_EQ(Target(), "ParkingPoint[0]");
  Serve(0);
  EXPECT_EQ(Target(), "ParkingPoint[1]");
  // Nothing is left to point at once the bus is at the drop-off, although the level itself
  // completes ten seconds later.
  Serve(1);
  EXPECT_EQ(Target(), "none");
}

TEST_F(Guide, LevelOneEndsAtItsSecondPickUp) {
  Play(1);
  Serve(0);
  EXPECT_EQ(Target(), "ParkingPoint[1]");
  // Unlike level 4, which also has two pick-ups, level 1 ends at the second one, so no finish line
  // follows.
  Serve(1);
  EXPECT_EQ(Target(), "none");
}

TEST_F(Guide, MarkerHoversOverTheTargetAndTheArrowTurnsWithTheBus) {
  Play(3);
  GameObject* stop = StopAt(0);
  // Puts the bus 100 m short of the stop on the z axis, facing it, so distance and arrow have
  // known values.
  bus()->SetPose(stop->position() - Vec3(0, 0, 100), LookRotation(Vec3(0, 0, 1)));
  h.Frames(1);
  EXPECT_NEAR(guide()->distance(), 100, 0.01);
  EXPECT_EQ(TextOf("guideDistance"), "100 m");
  const Vec3 m = Need("RouteMarker")->position();
  EXPECT_NEAR(m.x, stop->position().x, 1e-3);
  EXPECT_NEAR(m.z, stop->position().z, 1e-3);
  EXPECT_NEAR(m.y, RouteGuide::kMarkerHeight, 1e-3);
  Image* arrow = Need("guideArrow")->GetComponent<Image>();
  EXPECT_NEAR(arrow->rotation, 0, 0.5) << "straight ahead points up";
  // Facing +x (east) with the stop to the north: the stop is on the left.
  bus()->SetRotation(LookRotation(Vec3(1, 0, 0)));
  h.Frames(1);
  // The arrow's rotation is negative to the left and positive to the right.
  EXPECT_NEAR(arrow->rotation, -90, 0.5);
  // Facing west, the stop to the north is on the right, so the sign flips.
  bus()->SetRotation(LookRotation(Vec3(-1, 0, 0)));
  h.Frames(1);
  EXPECT_NEAR(arrow->rotation, 90, 0.5);
}

// Level 1's route runs north up its first street and turns east at the first junction.
TEST_F(Guide, TellsTheTurnAheadAndTheStopAheadAlongTheRoute) {
  Play(1);
  const RoutePath& route = guide()->route;
  ASSERT_FALSE(route.turns().empty());
  const RouteTurn first = route.turns().front();
  auto placeAt = [&](float along) {
    const Vec2 p = route.PointAt(along), d = route.DirectionAt(along);
    bus()->SetPose(Vec3(p.x, 0, p.y), LookRotation(Vec3(d.x, 0, d.y)));
    h.Frames(1);
  };
  placeAt(first.start - 40);
  EXPECT_TRUE(Shown("turnHint"));
  EXPECT_EQ(TextOf("turnHint/Text"), "right in 40 m");
  EXPECT_LT(guide()->roadAngle(), 5) << "on the straight the arrow points down the street";
  placeAt(first.start - 300);
  EXPECT_FALSE(Shown("turnHint")) << "too far off to tell yet";
  // Round the corner the arrow leads round it, not at the far end of the next street.
  placeAt((first.start + first.end) / 2);
  EXPECT_LT(guide()->roadAngle(), 30);
  EXPECT_GT(guide()->bearing(), 5) << "it leans to the right, into the bend";
  // The first stop lies on the street after the turn: the distance is the way round the corner.
  const float stopAlong = guide()->targetAlong();
  placeAt(stopAlong - 60);
  EXPECT_TRUE(Shown("stopHint"));
  EXPECT_EQ(TextOf("stopHint/Text"), "Slow down: stop in 60 m");
  EXPECT_EQ(TextOf("guideDistance"), "60 m");
  placeAt(first.start - 10);
  EXPECT_NEAR(guide()->routeDistance(), stopAlong - first.start + 10, 0.5);
  EXPECT_GT(guide()->routeDistance(), guide()->distance() + 5) << "the way by the streets is longer than the straight line";
}

TEST_F(Guide, TheMarkerIsInTheChaseCameraFrom150Metres) {
  Play(3);
  GameObject* stop = StopAt(0);
  bus()->SetPose(stop->position() - Vec3(0, 0, 150), LookRotation(Vec3(0, 0, 1)));
  h.Frames(2);  // the camera rig follows the bus
  auto* cam = Need("MainCam")->GetComponent<Camera>();
  // The view and both projections use the same 1280x720 window, whose centre is (640, 360). Screen
  // y grows downwards, so a y below 360 lies in the upper half.
  CameraView v = ViewOf(*cam, 1280, 720);
  auto at = ToScreen(v, Need("RouteMarker/Diamond")->position(), 1280, 720);
  ASSERT_TRUE(at.has_value()) << "the marker is off screen";
  EXPECT_NEAR(at->x, 640, 80) << "ahead of the bus";
  EXPECT_LT(at->y, 360) << "above the horizon line, over the roofs";
  // Drawn large enough to make out: its 4.5 m gem spans several pixels at that range.
  auto edge = ToScreen(v, Need("RouteMarker/Diamond")->position() + Vec3(2.25f, 0, 0), 1280, 720);
  ASSERT_TRUE(edge.has_value());
  // The second point is half the gem's width, 2.25 m, to the side, so more than 7 pixels here
  // means more than 14 for the whole gem.
  EXPECT_GT(edge->x - at->x, 7);
}

// The guide's arrow and distance sit where nothing else of the HUD is drawn, at every window size.
TEST_F(Guide, TheArrowAndTheDistanceOverlapNothingElseOnTheHud) {
  Play(7);  // the level with the most on its HUD (the fuel gauge)
  h.Frames(1);
  ASSERT_TRUE(Shown("guideArrow"));
  // Wide, nearly square and upright windows, because the layout places the widgets differently for
  // each shape.
  const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}, {960, 540}, {1024, 768}, {2400, 1080},
                                       {720, 1280}, {1080, 2400}, {800, 1280}};
  for (auto [w, hgt] : sizes) {
    // Places the widgets for a window of this size by calculation, so the scene needs no resizing
    // and no extra frame between sizes.
    const UiLayout l(static_cast<float>(w), static_cast<float>(hgt));
    for (const char* mine : {"guideArrow", "guideDistance"}) {
      const Rect a = l.Place(*Need(mine)->GetComponent<Widget>());
      for (const ShownWidget& sw : ShownWidgets(h.engine)) {
        GameObject& o = sw.widget->gameObject();
        // The guide's own two widgets are left out, which also keeps each from being compared with
        // itself.
        if (o.name() == "guideArrow" || o.name() == "guideDistance") continue;
        // A fully transparent image draws nothing, so it may lie under the guide; the same goes
        // for an empty text below.
        if (auto* img = dynamic_cast<Image*>(sw.widget); img && img->color.a <= 0) continue;
        auto* t = dynamic_cast<Text*>(sw.widget);
        if (t && t->text.empty()) continue;
        const Rect b = l.Place(*sw.widget);
        // Strict comparisons, so rectangles that share only an edge do not overlap: one from 0 to
        // 10 and one starting at 10 pass.
        const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        EXPECT_FALSE(overlap) << mine << " overlaps " << o.Path() << " at " << w << "x" << hgt;
      }
    }
  }
}

}  // namespace
}  // namespace bg::test
