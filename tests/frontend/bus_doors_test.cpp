// The bus's door leaves as drawn: hung on hinges at their rear edges, they swing out when the game
// plays "OpenDoor" and shut again on "CloseDoor", on every livery, and the lamp over them lights
// only while they stand open; in the window the picture around a door changes as it opens. Pictures land in <build>/frontend-shots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "app/autopilot.h"
#include "frontend/scene_batches.h"
#include "menu/MainUIManager.h"
#include "platform/animator_poses.h"
#include "platform/camera_view.h"
#include "support/bus_fixture.h"
#include "window_game.h"

namespace bg::frontend {
namespace {

constexpr int kDoors = 3;
constexpr float kHalfWidth = 1.3f;   // the gameplay bus's half width, where its doors' side is

// The object's matrix as the front end draws it: its transforms with every animator's pose on the
// way down from the root (the poses are render only; the scene's own transforms never turn).
glm::mat4 Drawn(const GameObject& o, double time) {
  glm::mat4 m = o.parent() ? Drawn(*o.parent(), time) : glm::mat4(1);
  m = m * glm::translate(glm::mat4(1), o.localPosition()) * glm::mat4_cast(o.localRotation()) *
      glm::scale(glm::mat4(1), o.localScale());
  if (auto* a = o.GetComponent<Animator>(); a && a->enabled())
    m = m * AnimatorPose(a->state(), a->stateTime(), a->GetInteger(kGaitParameter), time);
  return m;
}

// A leaf's outer face at its front and rear edges (half way up), in the bus's own frame.
struct Edges {
  Vec3 front, rear;
};
Edges LeafEdges(const GameObject& leaf, const GameObject& bus, double time) {
  const glm::mat4 toBus = glm::inverse(Drawn(bus, time)) * Drawn(leaf, time);
  return {Vec3(toBus * glm::vec4(0.5f, 0, 0.5f, 1)), Vec3(toBus * glm::vec4(0.5f, 0, -0.5f, 1))};
}

std::string Leaf(int d) { return "Player/Model/DoorHinge[" + std::to_string(d) + "]/Door[" + std::to_string(d) + "]"; }

class DoorSwing : public test::BusFixture, public ::testing::WithParamInterface<int> {
 protected:
  Edges At(int d) { return LeafEdges(*Need(Leaf(d)), *bus, h.engine.time().time); }
  bool LampLit() { return Need("Player/DoorLamp")->GetComponent<PointLight>()->isActiveAndEnabled(); }
};

TEST_P(DoorSwing, LeavesSwingOutAboutTheirHingesAndShutAgain) {
  const int car = GetParam();
  MainUIManager::carNumber = car;
  Build(3, test::BusLevel(2, {"pick", "drop"}));
  MainUIManager::carNumber = car;
  Run(0.1);
  // The leaf that swings is the one the garage's look is worn on.
  EXPECT_EQ(Need(Leaf(0))->GetComponent<MeshRenderer>()->MainTexture(3), "BusLivery" + std::to_string(car));

  Edges closed[kDoors];
  for (int d = 0; d < kDoors; ++d) {
    closed[d] = At(d);
    EXPECT_NEAR(closed[d].front.x, kHalfWidth + 0.045f, 0.01f) << "door " << d << " flat on the side";
    EXPECT_NEAR(closed[d].front.z - closed[d].rear.z, 1.1f, 0.01f);
  }
  EXPECT_FALSE(LampLit()) << "driving, the door lamp is off";
  Enter(Stop(0));
  EXPECT_FALSE(LampLit()) << "held at the stop, doors still shut";
  ASSERT_TRUE(Need("GateOpenBtn")->GetComponent<Button>()->Click());
  Run(0.4);  // half way
  float halfWay[kDoors];
  for (int d = 0; d < kDoors; ++d) halfWay[d] = At(d).front.x;
  Run(1);
  for (int d = 0; d < kDoors; ++d) {
    SCOPED_TRACE("door " + std::to_string(d));
    const Edges open = At(d);
    EXPECT_GT(open.front.x, kHalfWidth + 0.9f) << "the front edge swings out from the side";
    EXPECT_GT(open.front.x, halfWay[d] + 0.1f) << "and on, over the turn's time";
    EXPECT_GT(halfWay[d], closed[d].front.x + 0.1f);
    EXPECT_LT(glm::distance(open.rear, closed[d].rear), 0.01f) << "about the hinge at the rear edge";
    EXPECT_NEAR(glm::distance(open.front, open.rear), 1.1f, 0.01f) << "a rigid leaf";
    EXPECT_GT(open.front.y, 0.5f);
  }
  EXPECT_TRUE(LampLit()) << "the open doors are lit";
  // Shut once the passengers are on.
  Run(2 * 2 + 4);
  ASSERT_TRUE(Need("GateCloseBtn")->GetComponent<Button>()->Click());
  Run(1);
  for (int d = 0; d < kDoors; ++d) {
    const Edges shut = At(d);
    EXPECT_LT(glm::distance(shut.front, closed[d].front), 1e-3f) << "door " << d << " shut again";
    EXPECT_LT(glm::distance(shut.rear, closed[d].rear), 1e-3f) << "door " << d;
  }
  EXPECT_FALSE(LampLit()) << "shut, the lamp goes out";
}

INSTANTIATE_TEST_SUITE_P(EveryBus, DoorSwing, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "Bus" + std::to_string(info.param); });

// Mean difference 0..255 of two pictures over a region.
double RegionDifference(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(a.height, y1); y += 2)
    for (int x = std::max(0, x0); x < std::min(a.width, x1); x += 2) {
      const uint8_t *p = a.At(x, y), *q = b.At(x, y);
      sum += (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2])) / 3.0;
      ++n;
    }
  return n ? sum / n : 0;
}

// Pixels of a region where two pictures differ (a dark tyre over the dark doorway too).
int ChangedPixels(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) {
      const uint8_t *p = a.At(x, y), *q = b.At(x, y);
      n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12;
    }
  return n;
}

class DoorsInWindow : public test::WindowGame {
 protected:
  void SetUp() override { REQUIRE_DISPLAY(); }
  std::optional<Vec2> OnScreen(Vec3 world) {
    Camera* cam = Camera::Current(app->engine());
    if (!cam) return std::nullopt;
    const Device& d = app->engine().device();
    return ToScreen(ViewOf(*cam, d.screenWidth, d.screenHeight), world, d.screenWidth, d.screenHeight);
  }
  // Where the front edge of door `d`'s leaf is drawn, half way up its outer face.
  std::optional<Vec2> FrontEdge(int d) {
    GameObject* leaf = Find(Leaf(d));
    if (!leaf) return std::nullopt;
    return OnScreen(Vec3(Drawn(*leaf, app->engine().time().time) * glm::vec4(0.5f, 0, 0.5f, 1)));
  }
};

// Level 1's first stop, as a player drives there: the doors open and the picture around the
// front door changes with its leaf, which stands out from the side; they shut again.
TEST_F(DoorsInWindow, AtTheFirstStopTheDoorsSwingOpenOnScreenAndShut) {
  OpenGame({}, false);
  if (IsSkipped() || HasFatalFailure()) return;
  Autopilot pilot(*app, {});
  pilot.Play(1);
  // The pilot drives; the doors are the test's.
  bool atStop = false;
  for (int i = 0; i < 60 * 400 && !atStop; ++i) {
    atStop = Shown("GateOpenBtn");
    if (!atStop) {
      pilot.Update();
      app->Step();
    }
  }
  ASSERT_TRUE(atStop) << "the bus never reached a stop; autopilot phase " << pilot.phase();
  app->Step(30);
  ASSERT_EQ(Answer("get camera"), "BusCam");
  std::optional<Vec2> shutAt[kDoors];
  for (int d = 0; d < kDoors; ++d) shutAt[d] = FrontEdge(d);
  Picture closed = Shot("doors_closed_at_stop");

  Answer("click GateOpenBtn");
  app->Step(60);
  ASSERT_EQ(Answer("get camera"), "BusCam");
  Picture open = Shot("doors_open_at_stop");
  {
    // No wheel shows over a doorway: hidden, the wheels change nothing inside any open doorway.
    std::vector<GameObject*> wheels;
    for (const char* w : {"FrontRight", "RearRight", "FrontLeft", "RearLeft"})
      if (GameObject* o = Find(std::string("Player/Model/Trim/Wheel") + w)) wheels.push_back(o);
    ASSERT_EQ(wheels.size(), 4u);
    for (GameObject* w : wheels) w->SetActive(false);
    Picture wheelless = Shot("doors_open_without_wheels");
    for (GameObject* w : wheels) w->SetActive(true);
    for (int d = 0; d < kDoors; ++d) {
      GameObject* way = Find("Player/Model/Doorway[" + std::to_string(d) + "]");
      ASSERT_TRUE(way);
      Vec2 lo(1e9f), hi(-1e9f);
      for (float y : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) {
          std::optional<Vec2> at = OnScreen(Vec3(Drawn(*way, app->engine().time().time) * glm::vec4(0.5f, y, z, 1)));
          ASSERT_TRUE(at) << "doorway " << d << " on screen";
          lo = glm::min(lo, *at);
          hi = glm::max(hi, *at);
        }
      // Inside its corners (the box round a slanted quad also holds some of what is around it).
      const Vec2 in0 = lo + 0.08f * (hi - lo), in1 = hi - 0.08f * (hi - lo);
      EXPECT_EQ(ChangedPixels(open, wheelless, static_cast<int>(in0.x), static_cast<int>(in0.y),
                              static_cast<int>(in1.x), static_cast<int>(in1.y)),
                0)
          << "a wheel is drawn across doorway " << d;
    }
  }
  // A leaf swinging towards the camera moves little across the picture; one seen from the side, far.
  float farthest = 0;
  for (int d = 0; d < kDoors; ++d) {
    std::optional<Vec2> now = FrontEdge(d);
    ASSERT_TRUE(shutAt[d] && now) << "door " << d << " on screen";
    EXPECT_GT(glm::distance(*now, *shutAt[d]), 8) << "door " << d << "'s front edge moved on screen";
    farthest = std::max(farthest, glm::distance(*now, *shutAt[d]));
  }
  EXPECT_GT(farthest, 30);
  // Around the front door's open leaf, from its hinge to its front edge.
  const std::optional<Vec2> hinge = OnScreen(Find("Player/Model/DoorHinge[0]")->position()), edge = FrontEdge(0);
  ASSERT_TRUE(hinge && edge);
  const int x0 = static_cast<int>(std::min(hinge->x, edge->x)) - 10, x1 = static_cast<int>(std::max(hinge->x, edge->x)) + 10;
  const int y0 = static_cast<int>(std::min(hinge->y, edge->y)) - 40, y1 = static_cast<int>(std::max(hinge->y, edge->y)) + 40;
  EXPECT_GT(RegionDifference(closed, open, x0, y0, x1, y1), 8) << "the open leaf shows around the front door";

  ASSERT_TRUE([&] {
    for (int i = 0; i < 60 * 30; ++i) {
      if (Shown("GateCloseBtn")) return true;
      app->Step();
    }
    return false;
  }()) << "the close button never showed";
  Answer("click GateCloseBtn");
  app->Step(60);
  Shot("doors_shut_again");
  for (int d = 0; d < kDoors; ++d) {
    GameObject* leaf = Find(Leaf(d));
    ASSERT_TRUE(leaf);
    // Drawn where the scene's own transform has it: no turn left.
    const Vec3 drawn(Drawn(*leaf, app->engine().time().time)[3]);
    EXPECT_LT(glm::distance(drawn, leaf->position()), 1e-3f) << "door " << d << " shut";
  }
}

}  // namespace
}  // namespace bg::frontend
