// The six decorative motions, each on an object of its own, and their use in the menu scene.
#include <gtest/gtest.h>

#include <set>

#include <cmath>

#include "menu/ImageMovement.h"
#include "menu/MovingArrows.h"
#include "menu/ObjectRotation.h"
#include "menu/Rotate.h"
#include "menu/RotateCheckpoint.h"
#include "menu/UpDownAnim.h"
#include "support/menu_fixture.h"

namespace bg::test {
namespace {

// Checks six small motion components by building a scene, running the harness for a set time or
// number of frames, and comparing the object's position, rotation or active flags with a value
// worked out by hand. Most tests go through Make, which leaves the object under test in obj; the
// arrow tests build their own holder with three children. Tests that stop time do so through the
// engine's timeScale, which tells motions that follow scaled time from those that count frames.
// The last test opens the real menu and checks that its objects move.
class Decoration : public ::testing::Test {
 protected:
  Harness h;
  // Set by Make and replaced on each call; it stays null in tests that build their own scene.
  GameObject* obj = nullptr;
  // One object carrying T, configured by fn before the scene starts.
  template <class T, class Fn>
  T& Make(Fn fn, Vec3 pos = {0, 0, 0}, Vec3 euler = {0, 0, 0}) {
    // Filled in by the lambda, so h.Scene has to run it before returning: *c is dereferenced
    // straight after.
    T* c = nullptr;
    h.Scene([&](Scene& s) {
      obj = s.CreateObject("Deco");
      obj->SetPosition(pos);
      obj->SetEulerAngles(euler);
      c = obj->AddComponent<T>();
      fn(*c);
    });
    return *c;
  }
  // Compares whole orientations, because different Euler triples can describe the same rotation.
  float AngleTo(Vec3 euler) { return Angle(obj->rotation(), FromEuler(euler)); }
};

TEST_F(Decoration, ImageMovementDriftsRightAtItsSpeedAndStopsWithTime) {
  Make<ImageMovement>([](ImageMovement& m) { m.speed = 3; }, {1, 2, 3});
  h.Seconds(1);
  // From x = 1 at speed 3, one second gives 1 + 3 * 1 = 4.
  EXPECT_NEAR(obj->position().x, 4, 1e-3);
  EXPECT_FLOAT_EQ(obj->position().y, 2);
  h.engine.time().timeScale = 0;
  h.Seconds(1);
  EXPECT_NEAR(obj->position().x, 4, 1e-3);
}

TEST_F(Decoration, MovingArrowsShowsExactlyOneOfThreeInTurn) {
  GameObject *a = nullptr, *b = nullptr, *c = nullptr;
  h.Scene([&](Scene& s) {
    GameObject* holder = s.CreateObject("Arrows");
    a = s.CreateObject("one", holder);
    b = s.CreateObject("two", holder);
    c = s.CreateObject("three", holder);
    auto* m = holder->AddComponent<MovingArrows>();
    m->one = a;
    m->two = b;
    m->three = c;
    m->speed = 0.5f;
  });
  auto state = [&] { return std::string{a->activeSelf() ? '1' : '0', b->activeSelf() ? '1' : '0', c->activeSelf() ? '1' : '0'}; };
  const char* expected[] = {"100", "010", "001", "100", "010"};
  // The state is checked before time advances, so "100" must hold as soon as the scene is up; the
  // last two entries cover the wrap from three back to one.
  for (const char* e : expected) {
    EXPECT_EQ(state(), e);
    h.Seconds(0.5);
  }
}

TEST_F(Decoration, MovingArrowsWithSpeedZeroStepsEveryFrame) {
  GameObject *a = nullptr, *b = nullptr, *c = nullptr;
  h.Scene([&](Scene& s) {
    GameObject* holder = s.CreateObject("Arrows");
    a = s.CreateObject("one", holder);
    b = s.CreateObject("two", holder);
    c = s.CreateObject("three", holder);
    auto* m = holder->AddComponent<MovingArrows>();
    m->one = a;
    m->two = b;
    m->three = c;
  });
  for (GameObject* shown : {a, b, c, a}) {
    EXPECT_TRUE(shown->activeSelf());
    // The flags add up as 0 or 1, so a sum of 1 means the other two are off.
    EXPECT_EQ(a->activeSelf() + b->activeSelf() + c->activeSelf(), 1);
    h.Frames(1);
  }
}

TEST_F(Decoration, UpDownAnimBobsOnASineOfSceneTime) {
  Make<UpDownAnim>([](UpDownAnim&) {}, {5, 1, 0});
  h.Seconds(1);
  double t = h.engine.time().timeSinceLevelLoad;
  // The sine is added to the starting height of 1: at t = 1 that is 1 + 2 * sin(0.5), about 1.96.
  EXPECT_NEAR(obj->position().y, 1 + 2 * std::sin(t * 0.5), 1e-4);
  EXPECT_FLOAT_EQ(obj->position().x, 5);
}

TEST_F(Decoration, UpDownAnimPausedResumesAtTheCurrentTimesSineValue) {
  auto& anim = Make<UpDownAnim>([](UpDownAnim& a) { a.Move = false; }, {0, 1, 0});
  h.Seconds(2);
  EXPECT_FLOAT_EQ(obj->position().y, 1) << "not moved while Move is false";
  anim.Move = true;
  h.Frames(1);
  double t = h.engine.time().timeSinceLevelLoad;
  EXPECT_NEAR(obj->position().y, 1 + 2 * std::sin(t * 0.5), 1e-4) << "continues from the current time";
  // At about 2 s the height is near 1 + 2 * sin(1) = 2.68; a sine begun afresh on resuming would
  // still be close to 1.
  EXPECT_GT(obj->position().y, 1.8f);
}

TEST_F(Decoration, RotateSpinsAHundredDegreesASecondAndKeepsItsTilt) {
  Make<Rotate>([](Rotate&) {}, {0, 0, 0}, {20, 10, 0});
  h.Seconds(0.5);
  // Half a second at 100 degrees a second adds 50 to the yaw of 10, giving 60, while the pitch
  // stays 20.
  EXPECT_LT(AngleTo({20, 60, 0}), 0.1f);
}

TEST_F(Decoration, ObjectRotationTurnsAboutEveryChosenAxis) {
  Make<ObjectRotation>([](ObjectRotation& r) {
    r.speed = 30;
    r.x = true;
    r.z = true;
  });
  // Only one frame, because turns about two axes do not commute: many small steps would not add up
  // to one product of the total angles.
  h.Frames(1);
  float d = static_cast<float>(30 * Harness::kFrame);
  Quat expected = FromEuler({d, 0, 0}) * FromEuler({0, 0, d});
  EXPECT_LT(Angle(obj->rotation(), expected), 0.01f);
  EXPECT_EQ(ObjectRotation::Instance, obj->GetComponent<ObjectRotation>());
  h.engine.time().timeScale = 0;
  h.Frames(10);
  EXPECT_LT(Angle(obj->rotation(), expected), 0.01f) << "time-scaled";
}

TEST_F(Decoration, RotateCheckpointUsesTheFirstChosenAxisPerFrameEvenWithTimeStopped) {
  // The first case also sets z, and the second sets y and z, to show that the earlier axis wins;
  // the last chooses none and must not turn.
  struct {
    bool x, y, z;
    Vec3 axis;
  } cases[] = {{true, false, true, {1, 0, 0}}, {false, true, true, {0, 1, 0}}, {false, false, true, {0, 0, 1}},
               {false, false, false, {0, 0, 0}}};
  for (auto c : cases) {
    Make<RotateCheckpoint>([&](RotateCheckpoint& r) {
      r.rotateSpeed = 3;
      r.rotateX = c.x;
      r.rotateY = c.y;
      r.rotateZ = c.z;
    });
    h.engine.time().timeScale = 0;
    h.Frames(10);
    h.engine.time().timeScale = 1;
    // 3 degrees a frame over 10 frames is 30 about the chosen axis; the zero axis expects no
    // rotation.
    EXPECT_LT(AngleTo(c.axis * 30.0f), 0.05f) << c.x << c.y << c.z;
  }
}

using MenuDecorations = MenuFixture;

TEST_F(MenuDecorations, TheMenuUsesEachMotion) {
  OpenMenu();
  GameObject& cloud = *Need("Cloud");
  GameObject& sign = *Need("SignBoard");
  GameObject& turntable = *Need("Turntable");
  GameObject& fan = *Need("CeilingFan");
  GameObject& coin = *Need("CoinIcon");
  // Copies taken before the frames run, since the references above follow the moving objects.
  Vec3 cloudAt = cloud.position();
  Quat table = turntable.rotation(), fanAt = fan.rotation(), coinAt = coin.rotation();
  h.Frames(30);
  EXPECT_GT(cloud.position().x, cloudAt.x);
  EXPECT_GT(Angle(turntable.rotation(), table), 1);
  EXPECT_GT(Angle(fan.rotation(), fanAt), 1);
  EXPECT_GT(Angle(coin.rotation(), coinAt), 1);
  EXPECT_NE(sign.position().y, 6);
  // Joins the names of all active arrows, so two at once give "onetwo" and none gives an empty
  // string; neither passes the checks below.
  auto shownArrow = [this] {
    std::string shown;
    for (const char* n : {"one", "two", "three"})
      if (Need(std::string("MainPanel/PlayArrows/") + n)->activeSelf()) shown += n;
    return shown;
  };
  EXPECT_TRUE(shownArrow() == "one" || shownArrow() == "two" || shownArrow() == "three") << shownArrow();
  // Leaving the main panel and coming back leaves the arrows blinking.
  Need("MainPanel")->SetActive(false);
  h.Frames(5);
  Need("MainPanel")->SetActive(true);
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    h.Frames(1);
    seen.insert(shownArrow());
  }
  // Exact equality also fails if any frame showed no arrow or several, not just if one was missed.
  EXPECT_EQ(seen, (std::set<std::string>{"one", "two", "three"}));
}

}  // namespace
}  // namespace bg::test
