// Gathering the frame: static geometry merged once, moving things every frame, poses and shadows.
#include <gtest/gtest.h>

#include "frontend/ad_overlay.h"
#include "frontend/scene_batches.h"
#include "platform/app_focus.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/animator_poses.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "support/harness.h"
#include "support/case_name.h"

namespace bg::frontend {
namespace {

// Checks what is gathered for one frame: merged static geometry, moving shapes, contact shadows
// and rain lines. The fixture builds three static buildings and a bus; a test changes something in
// the scene, collects again into the same batches object and reads its lists. That object has to
// be kept between calls, because whether the static part was rebuilt is judged against the
// previous collection. Ground and lamp selection use the same scene, while poses, sky names, ad
// banners and focus reports are tested without it.
class Batches : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Scene([this](Scene& s) {
      level = s.CreateObject("Level");
      for (int i = 0; i < 3; ++i) {
        GameObject* b = s.CreateObject("Building", level);
        b->SetLocalPosition(Vec3(i * 10.0f, 0, 0));
        auto* mr = b->AddComponent<MeshRenderer>();
        // Puts the buildings in the merged static list; the bus body below leaves this unset and
        // is gathered as a moving thing.
        mr->isStatic = true;
      }
      bus = s.CreateObject("Bus");
      // The rigid body sits on the parent and the visible box on its child, so the shadow has to
      // take its size from the child. Being kinematic, the bus stays where the tests put it.
      bus->AddComponent<RigidBody>()->isKinematic = true;
      GameObject* body = s.CreateObject("Body", bus);
      body->SetLocalScale(Vec3(2.5f, 3, 12));
      // The body is 3 high and centred at 1.5, so it stands on height 0.
      body->SetLocalPosition(Vec3(0, 1.5f, 0));
      body->AddComponent<MeshRenderer>();
    });
  }
  // Passes no view, so nothing is left out for being out of sight.
  void Collect() { CollectScene(h.engine, h.engine.time().time, Vec3(0), out); }
  test::Harness h;
  GameObject* level = nullptr;
  GameObject* bus = nullptr;
  SceneBatches out;
};

TEST_F(Batches, StaticGeometryIsMergedOnceAndRebuiltOnlyWhenItChanges) {
  const size_t cube = ShapeVertexCount(Shape::Cube);
  Collect();
  EXPECT_TRUE(out.staticRebuilt);
  // Three buildings make three cubes, and the bus body is the one cube in the moving list.
  EXPECT_EQ(out.staticOpaque.size(), 3 * cube);
  EXPECT_EQ(out.dynamicOpaque.size(), cube);
  Collect();
  EXPECT_FALSE(out.staticRebuilt) << "nothing static changed";

  level->GetChild(0)->SetActive(false);
  Collect();
  EXPECT_TRUE(out.staticRebuilt);
  EXPECT_EQ(out.staticOpaque.size(), 2 * cube);

  level->SetLocalPosition(Vec3(0, 0, 5));
  Collect();
  EXPECT_TRUE(out.staticRebuilt) << "a moved parent moves its static children";
  // The level moved to z = 5 and the cube reaches half a unit to each side, so its near face lies
  // at 4.5. This shows that the parent's move is part of the merged vertices.
  EXPECT_NEAR(out.staticOpaque[0].pz, 4.5f, 1e-4f);

  bus->SetLocalPosition(Vec3(1, 0, 0));
  Collect();
  EXPECT_FALSE(out.staticRebuilt) << "moving things do not touch the merged geometry";
}

// A pickup turns by its component, whatever its tag; an object only tagged like one stands still.
TEST_F(Batches, PickupsTurnByTheirLookNotTheirTag) {
  GameObject* pickup = nullptr;
  GameObject* tagged = nullptr;
  h.Scene([&](Scene& s) {
    pickup = s.CreateObject("Pickup");
    pickup->AddComponent<PickupLook>()->kind = PickupKind::Gift;
    pickup->SetLocalScale(Vec3(1, 1, 3));
    pickup->AddComponent<MeshRenderer>();
    tagged = s.CreateObject("Tagged");
    tagged->SetTag("star");
    tagged->SetLocalPosition(Vec3(20, 0, 0));
    tagged->SetLocalScale(Vec3(1, 1, 3));
    tagged->AddComponent<MeshRenderer>();
  });
  const size_t cube = ShapeVertexCount(Shape::Cube);
  auto corners = [&](double time) {
    CollectScene(h.engine, time, Vec3(0), out);
    EXPECT_EQ(out.dynamicOpaque.size(), 2 * cube);
    return out.dynamicOpaque;
  };
  const auto a = corners(0), b = corners(0.4);
  EXPECT_NE(a[0].px, b[0].px) << "the pickup turns";
  for (size_t i = cube; i < 2 * cube; ++i) EXPECT_EQ(a[i].px, b[i].px) << "the tag alone does not turn it";
}

// The camera 20 m behind the bus, looking along it; the fog hides everything 100 m away.
// The fog is worked out at the corners: a street of one long box took its far ends' fog all along
// it, right under the bus. Merged, a long piece is cut so no triangle spans much of the fog's depth.
TEST_F(Batches, LongStaticPiecesAreCutShortForTheFog) {
  GameObject* road = h.engine.activeScene()->CreateObject("Road", level);
  road->SetLocalPosition(Vec3(0, -0.04f, 100));
  road->SetLocalScale(Vec3(9, 0.1f, 320));
  road->AddComponent<MeshRenderer>()->isStatic = true;
  Collect();
  ASSERT_TRUE(out.staticRebuilt);
  float longest = 0;
  for (size_t i = 0; i + 2 < out.staticOpaque.size(); i += 3)
    for (int a = 0; a < 3; ++a) {
      const Vertex &p = out.staticOpaque[i + a], &q = out.staticOpaque[i + (a + 1) % 3];
      longest = std::max(longest, glm::length(Vec3(p.px - q.px, p.py - q.py, p.pz - q.pz)));
    }
  EXPECT_LT(longest, 36) << "no edge much longer than a piece";
  // The whole street is still there, its top at the road's height from end to end.
  float lo = 1e9f, hi = -1e9f;
  for (const Vertex& v : out.staticOpaque)
    if (v.ny > 0.9f && v.py > 0) {
      lo = std::min(lo, v.pz);
      hi = std::max(hi, v.pz);
    }
  EXPECT_NEAR(lo, -60, 0.01f);
  EXPECT_NEAR(hi, 260, 0.01f);

  // Handed to a sink chunk by chunk, the pieces fill exactly the room announced for them (the
  // renderer's buffer is that size: a chunk past its end would not be drawn).
  SceneBatches streamed;
  size_t room = 0, end = 0;
  streamed.staticSink = [&](const Vertex* v, size_t count, size_t first) {
    if (!v) room = first;
    else end = std::max(end, first + count);
  };
  CollectScene(h.engine, h.engine.time().time, Vec3(0), streamed);
  EXPECT_EQ(room, out.staticOpaque.size());
  EXPECT_EQ(end, room);
}

// The camera 20 m behind the bus, looking along it; the fog hides everything 100 m away.
TEST_F(Batches, MovingThingsOutOfViewOrPastTheFogAreLeftOut) {
  const Vec3 eye(0, 2, -20);
  // Combines the camera's projection and view matrices with the distance at which the fog hides
  // everything.
  const ViewVolume view{glm::perspective(glm::radians(60.0f), 16 / 9.0f, 0.3f, 1000.0f) *
                            glm::lookAt(eye, eye + Vec3(0, 0, 1), Vec3(0, 1, 0)),
                        100};
  struct Case {
    const char* where;
    Vec3 at;
    bool shows;
  };
  // The bus is 12 long, so it reaches 6 either way from its position. At z = 80 its near end is at
  // 74, which is 94 from the eye at -20 and inside the fog's 100, though its far end is 106 away.
  // At 150 the near end is already 164 away. At -20 it surrounds the eye and its front is still in
  // view.
  const Case cases[] = {
      {"ahead", Vec3(0), true},
      {"beside the eye, its far end in view", Vec3(0, 0, -20), true},
      {"behind the eye", Vec3(0, 0, -40), false},
      {"off to the side", Vec3(200, 0, 0), false},
      {"its near end inside the fog's reach", Vec3(0, 0, 80), true},
      {"past the fog's reach", Vec3(0, 0, 150), false},
  };
  for (const Case& c : cases) {
    bus->SetLocalPosition(c.at);
    CollectScene(h.engine, 0, eye, out, &view);
    EXPECT_EQ(out.dynamicOpaque.empty(), !c.shows) << c.where;
    // The shadow has to go together with the body, or a dark patch would be left without a bus.
    EXPECT_EQ(out.transparent.empty(), !c.shows) << c.where << ": its contact shadow";
    EXPECT_EQ(out.staticVertexCount, 3 * ShapeVertexCount(Shape::Cube)) << c.where << ": the town is merged whatever the view";
  }
}

TEST_F(Batches, RigidBodiesCastAContactShadowOfTheirFootprint) {
  Collect();
  ASSERT_FALSE(out.transparent.empty());
  float maxZ = 0, maxX = 0;
  for (auto& v : out.transparent) {
    maxZ = std::max(maxZ, std::abs(v.pz));
    maxX = std::max(maxX, std::abs(v.px));
    EXPECT_NEAR(v.py, 0.03f, 1e-4f);
  }
  // The body is 12 long and 2.5 wide, so half of it is 6 by 1.25. The shadow must reach a little
  // past the ends but stay under 2.5 to the side, which a round shadow of the bus's length would
  // not.
  EXPECT_GT(maxZ, 6) << "as long as the bus";
  EXPECT_LT(maxX, 2.5f);
}

// Rain falls while a Rain component is enabled on an active object, whatever the object is called.
TEST_F(Batches, RainFallsOnlyWhileARainComponentShows) {
  Scene& s = *h.engine.activeScene();
  s.CreateObject("rain");  // a name alone makes no rain
  GameObject* weather = s.CreateObject("Weather");
  GameObject* drops = s.CreateObject("Drops", weather);
  auto* rain = drops->AddComponent<Rain>();
  weather->SetActive(false);
  Collect();
  EXPECT_TRUE(out.lines.empty()) << "its parent hidden";
  weather->SetActive(true);
  Collect();
  EXPECT_FALSE(out.lines.empty());
  rain->SetEnabled(false);
  Collect();
  EXPECT_TRUE(out.lines.empty()) << "disabled";
  rain->SetEnabled(true);
  h.engine.Destroy(drops);
  // The frame lets the destruction take effect before the scene is collected again.
  h.Frames(1);
  Collect();
  EXPECT_TRUE(out.lines.empty()) << "destroyed";
}

// The ground drawn is the one enabled last of those that show: a level's, once it shows, over the
// scene's shared one.
TEST_F(Batches, TheGroundDrawnIsTheOneEnabledLastThatShows) {
  Scene& s = *h.engine.activeScene();
  EXPECT_EQ(Ground::Current(h.engine), nullptr) << "a scene without one";
  auto* shared = s.CreateObject("Ground")->AddComponent<Ground>();
  GameObject* levelRoot = s.CreateObject("LevelRoot");
  // Hidden before its ground is added, so that ground does not count as enabled until the level
  // shows. It then becomes the last one enabled and wins over the shared one.
  levelRoot->SetActive(false);
  auto* own = s.CreateObject("Ground", levelRoot)->AddComponent<Ground>();
  EXPECT_EQ(Ground::Current(h.engine), shared) << "the level hidden";
  levelRoot->SetActive(true);
  EXPECT_EQ(Ground::Current(h.engine), own);
  own->SetEnabled(false);
  EXPECT_EQ(Ground::Current(h.engine), shared) << "the level's disabled";
  // Switched on again first, so that the destruction below removes the ground that is current at
  // that moment.
  own->SetEnabled(true);
  h.engine.Destroy(&own->gameObject());
  h.Frames(1);
  EXPECT_EQ(Ground::Current(h.engine), shared) << "the level's destroyed";
}

// The lamps that light a night frame: those enabled on shown objects, a lamp shown later included.
TEST_F(Batches, TheLampsThatLightAreTheEnabledOnesOnShownObjects) {
  Scene& s = *h.engine.activeScene();
  GameObject* street = s.CreateObject("Street");
  street->SetActive(false);
  auto* lamp = s.CreateObject("Lamp", street)->AddComponent<PointLight>();
  EXPECT_TRUE(PointLight::Running(h.engine).empty()) << "its street hidden";
  street->SetActive(true);
  // Comparing whole lists of pointers checks both that there is one lamp and that it is this one.
  EXPECT_EQ(PointLight::Running(h.engine), std::vector<PointLight*>{lamp});
  lamp->SetEnabled(false);
  EXPECT_TRUE(PointLight::Running(h.engine).empty()) << "switched off";
}

// The ground hides nothing under it, so no drop falls below it.
TEST_F(Batches, RainFallsToTheGroundAndNoFurther) {
  Scene& s = *h.engine.activeScene();
  s.CreateObject("Weather")->AddComponent<Rain>();
  GameObject* ground = s.CreateObject("Ground");
  ground->SetPosition(Vec3(0, -0.05f, 0));
  ground->AddComponent<Ground>();
  // Three moments catch the drops at different points of their fall, since a single one might
  // happen to have none near the ground.
  for (double t : {0.0, 0.3, 1.7}) {
    CollectScene(h.engine, t, Vec3(0, 2.5f, 0), out);
    ASSERT_FALSE(out.lines.empty());
    float lowest = 1e9f, highest = -1e9f;
    for (const Vertex& v : out.lines) {
      lowest = std::min(lowest, v.py);
      highest = std::max(highest, v.py);
    }
    EXPECT_GE(lowest, -0.05f) << "at " << t << " s";
    // Together with the lower limit this shows that the rain is cut at the ground and not merely
    // moved up: the eye is at 2.5 and some drops must still be above 8.
    EXPECT_GT(highest, 8) << "still falling from above the eye";
  }
}

// With a view, the streaks it cannot show are left out and those it can are the same as without one.
TEST_F(Batches, RainOutOfViewIsLeftOutAndTheRestIsUnchanged) {
  h.engine.activeScene()->CreateObject("Weather")->AddComponent<Rain>();
  const Vec3 eye(3, 2.5f, -7);
  // The view looks to one side and slightly down, so the edges of the picture cut through the box
  // of rain at an angle.
  const ViewVolume view{glm::perspective(glm::radians(60.0f), 16 / 9.0f, 0.3f, 1000.0f) *
                            glm::lookAt(eye, eye + Vec3(0.3f, -0.2f, 1), Vec3(0, 1, 0)),
                        100};
  CollectScene(h.engine, 1.3, eye, out);
  // A copy, because the next call fills the same list again. Time and eye are the same in both
  // calls, so the streaks differ only by what the view leaves out.
  const std::vector<Vertex> all = out.lines;
  CollectScene(h.engine, 1.3, eye, out, &view);
  ASSERT_FALSE(out.lines.empty());
  EXPECT_LT(out.lines.size(), all.size() / 2) << "most of the box round the eye is out of view";
  auto same = [](const Vertex& a, const Vertex& b) { return a.px == b.px && a.py == b.py && a.pz == b.pz; };
  size_t kept = 0;
  // Each streak is two vertices, first the top and then the bottom, so the list is walked in
  // pairs.
  for (size_t i = 0; i + 1 < all.size(); i += 2) {
    const Vertex &top = all[i], &bottom = all[i + 1];
    // The box takes its lowest height from the bottom vertex and its highest from the top one.
    // Both corners use the top's z, so the box has no depth.
    const bool seen = BoxInView(view.viewProj, Vec3(top.px, bottom.py, top.pz), Vec3(bottom.px, top.py, top.pz));
    if (!seen) continue;
    ASSERT_LT(kept + 1, out.lines.size()) << "a streak in view is missing";
    // The streaks kept must stand in the same order as in the full list, because they are compared
    // one after another and not searched for.
    EXPECT_TRUE(same(out.lines[kept], top) && same(out.lines[kept + 1], bottom)) << "streak " << i / 2;
    kept += 2;
  }
  // Catches extra streaks at the end of the list, which the loop above would not reach.
  EXPECT_EQ(kept, out.lines.size()) << "only streaks in view are kept";
}

TEST(AnimatorPoses, DeathFallsOverAndSeatedPassengersSitLower) {
  // A fourth component of 0 makes this a direction, so the pose turns it but does not move it. An
  // upright object gives y = 1 and one lying flat gives 0.
  Vec3 up = Vec3(AnimatorPose("death", 1.0, 0, 0) * glm::vec4(0, 1, 0, 0));
  EXPECT_NEAR(up.y, 0, 1e-4f) << "lying down after the fall";
  // After a quarter of a second the fall is still under way, so a pose that jumped straight to its
  // end would fail here.
  Vec3 half = Vec3(AnimatorPose("death", 0.25, 0, 0) * glm::vec4(0, 1, 0, 0));
  EXPECT_GT(half.y, 0.1f);
  // Column 3 of the matrix holds the move, so a negative y there means the passenger is lowered.
  EXPECT_LT(Vec3(AnimatorPose("", 0, 2, 0)[3]).y, 0) << "male 2: seated";
  EXPECT_EQ(AnimatorPose("", 0, 0, 0), glm::mat4(1));
  EXPECT_NE(AnimatorPose("OpenDoor", 1, 0, 0), AnimatorPose("CloseDoor", 1, 0, 0));
  EXPECT_EQ(AnimatorPose("CloseDoor", 5, 0, 0), glm::mat4(1)) << "closed again";
}

// Every state of the one table turns its object from its start to its end, and only the fall
// stops a walker's gait; a state outside the table leaves the object as it stands.
TEST(AnimatorPoses, FollowTheTableOfStates) {
  // The turn of a pose about `axis`, in radians.
  auto turn = [](const glm::mat4& m, Vec3 axis) {
    glm::quat q = glm::quat_cast(glm::mat3(m));
    // q and -q describe the same rotation; choosing the one with w at least 0 keeps the angle
    // within half a turn.
    if (q.w < 0) q = -q;  // the shorter way round
    return glm::angle(q) * glm::dot(glm::axis(q), axis);
  };
  for (const StatePose* p : kStatePoses) {
    const Vec3 axis(p->axis[0], p->axis[1], p->axis[2]);
    EXPECT_EQ(PoseOfState(p->state), p);
    EXPECT_NEAR(turn(AnimatorPose(p->state, 0, Gait::kStanding, 0), axis), p->from, 1e-4f) << p->state;
    EXPECT_NEAR(turn(AnimatorPose(p->state, p->seconds, Gait::kStanding, 0), axis), p->to, 1e-4f) << p->state;
    // A seated walker is lowered by its gait, so at the end of the state the move down must still
    // be there exactly when the table says the gait is kept.
    const bool seatedLower = Vec3(AnimatorPose(p->state, p->seconds, Gait::kSeated, 0)[3]).y < 0;
    EXPECT_EQ(seatedLower, p->keepsGait) << p->state;
  }
  EXPECT_EQ(PoseOfState("walk"), nullptr);
  // An unknown state leaves a standing object with the identity matrix, even with 3 seconds gone.
  EXPECT_EQ(AnimatorPose("walk", 3, Gait::kStanding, 0), glm::mat4(1));
}

struct BannerCase {
  ads_sdk::AdPosition pos;
  ads_sdk::AdSize size;
  Rect expect;
};
class Banners : public ::testing::TestWithParam<BannerCase> {};
TEST_P(Banners, SitAtTheirPositionWithTheirSize) {
  test::Harness h;
  auto& net = h.engine.Service<ads_sdk::AdNetwork>();
  auto b = net.CreateBanner(ads_sdk::kTestUnitBanner, GetParam().size, GetParam().pos);
  // The width is handed over because a full-width banner has no width of its own to use.
  Rect r = BannerRect(*b, net.screenWidth);
  EXPECT_FLOAT_EQ(r.x, GetParam().expect.x);
  EXPECT_FLOAT_EQ(r.y, GetParam().expect.y);
  EXPECT_FLOAT_EQ(r.w, GetParam().expect.w);
  EXPECT_FLOAT_EQ(r.h, GetParam().expect.h);
}
using P = ads_sdk::AdPosition;
// The expected rectangles are worked out for a screen of 1280 by 720. A 320 by 50 banner at the
// top starts at (1280 - 320) / 2 = 480, and at the bottom at 720 - 50 = 670. In the centre its y
// is (720 - 50) / 2 = 335. The full-width one takes all 1280 and starts at 720 - 60 = 660.
INSTANTIATE_TEST_SUITE_P(
    Positions, Banners,
    ::testing::Values(BannerCase{P::Top, {320, 50}, {480, 0, 320, 50}}, BannerCase{P::Bottom, {320, 50}, {480, 670, 320, 50}},
                      BannerCase{P::TopLeft, {320, 50}, {0, 0, 320, 50}}, BannerCase{P::TopRight, {320, 50}, {960, 0, 320, 50}},
                      BannerCase{P::BottomLeft, {300, 250}, {0, 470, 300, 250}},
                      BannerCase{P::BottomRight, {300, 250}, {980, 470, 300, 250}},
                      BannerCase{P::Center, {320, 50}, {480, 335, 320, 50}},
                      BannerCase{P::Bottom, {ads_sdk::AdSize::kFullWidth, 60, true}, {0, 660, 1280, 60}}),
    [](const auto& i) {
      // The bottom position is used twice, with two sizes, and test names must be unique, so the
      // full-width case gets a suffix.
      return test::CaseName(ads_sdk::PositionName(i.param.pos), i.param.size.width == ads_sdk::AdSize::kFullWidth ? "FullWidth" : "");
    });

TEST(AppFocusService, EveryReportReachesConnectedHandlersUntilTheirConnectionEnds) {
  test::Harness h;
  auto& focus = h.engine.Service<AppFocus>();
  std::vector<bool> seen;
  Connection link = focus.changed.Connect([&](bool fg) { seen.push_back(fg); });
  focus.Report(false);
  focus.Report(true);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  link.Disconnect();
  focus.Report(false);
  EXPECT_EQ(seen.size(), 2u);
  // The report still changes the service's own state after the handler is gone; only the
  // notification stops.
  EXPECT_FALSE(focus.foreground());
}

}  // namespace
}  // namespace bg::frontend
