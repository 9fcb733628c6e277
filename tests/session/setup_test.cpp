// Level set-up through the real scene: the bus on the spawn point with its engine off, the night
// levels, the intro cut scene of levels 1 and 4, and the level activation when the briefing closes.
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/vehicle/vehicle.h"
#include "session/LevelSeletion.h"
#include "session/LevelsController.h"
#include "session/LightSet.h"
#include "support/gameplay_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

using LevelSetup = GameplayFixture;

// Compares x, z and heading; the height in pos is ignored. The heading is checked as the angle
// between two rotations, so 0 and 360 degrees count as equal.
void ExpectAt(GameObject* o, Vec3 pos, float yaw) {
  ASSERT_NE(o, nullptr);
  EXPECT_NEAR(o->position().x, pos.x, 1e-4);
  EXPECT_NEAR(o->position().z, pos.z, 1e-4);
  EXPECT_NEAR(Angle(o->rotation(), FromEuler(Vec3(0, yaw, 0))), 0, 0.01);
}

TEST_F(LevelSetup, BusStartsOnTheSpawnPointWithItsEngineOff) {
  // The documents are indexed from 0, so docs[4] is level 5, and they must be edited before Load
  // builds the scene from them. The pair is x and z: {7, -55} becomes (7, 0, -55).
  docs[4]["spawnPoint"] = {{"pos", {7, -55}}, {"rot", 30}};
  Load(5);
  ExpectAt(bus(), Vec3(7, 0, -55), 30);
  auto* vc = bus()->GetComponent<VehicleController>();
  ASSERT_NE(vc, nullptr);
  EXPECT_FALSE(vc->engineOn);
  EXPECT_EQ(LevelsController::Instance, bus()->GetComponent<LevelsController>());
}

TEST_F(LevelSetup, SpawnPlacementIgnoresTheMode) {
  // The same placement as in the test above, but loaded with mode 0, where other parts of the
  // level set-up are skipped.
  docs[1]["spawnPoint"] = {{"pos", {-9, 3}}, {"rot", 0}};
  Load(2, /*mode=*/0);
  ExpectAt(bus(), Vec3(-9, 0, 3), 0);
}

TEST_F(LevelSetup, ClosingTheBriefingShowsOnlyTheChosenLevelAndMovesTheBusToItsStart) {
  // The start marker is not the spawn point: the bus stands on the spawn point while the briefing
  // is open and moves to the marker when it closes.
  docs[6]["startMarker"] = {{"pos", {12, -20}}, {"rot", 45}};
  Load(7);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(Shown("levels[" + std::to_string(i) + "]")) << i;
  CloseBriefing();
  // Level 7 has index 6, so exactly that one of the ten may be visible.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Shown("levels[" + std::to_string(i) + "]"), i == 6) << i;
  ExpectAt(bus(), Vec3(12, 0, -20), 45);
  EXPECT_TRUE(Shown("Environment"));
}

TEST_F(LevelSetup, SelectLevelAgainPutsTheBusBackOnTheMarker) {
  docs[2]["startMarker"] = {{"pos", {0, -30}}, {"rot", 0}};
  Load(3);
  CloseBriefing();
  // Moved well away first, so that finding the bus on the marker proves the second selectLevel
  // call placed it.
  bus()->SetPosition(Vec3(40, 0, 80));
  LevelSeletion::Instance->selectLevel();
  ExpectAt(bus(), Vec3(0, 0, -30), 0);
}

TEST_F(LevelSetup, OutsideTheMissionModeSelectLevelChangesNothing) {
  Load(3, /*mode=*/0);
  Vec3 before = bus()->position();
  LevelSeletion::Instance->selectLevel();
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(Shown("levels[" + std::to_string(i) + "]"));
  // Exact equality is meant here: the bus must not be placed again at all, not even close by.
  EXPECT_EQ(bus()->position(), before);
}

// Expected look of a level. Night and rain are separate flags because level 6 is a night level
// without rain.
struct SkyCase {
  int level;
  bool night;
  bool rain;
};

class NightLevels : public LevelSetup, public ::testing::WithParamInterface<SkyCase> {};

TEST_P(NightLevels, SkyAmbientAndRain) {
  Load(GetParam().level);
  const RenderSettings& r = h.engine.renderSettings();
  EXPECT_EQ(r.skybox == "Night", GetParam().night);
  EXPECT_EQ(r.sky == SkyLook::Night, GetParam().night) << "the front end draws the sky by its look";
  // Night sets the ambient light to opaque black; a day level must have some other value.
  EXPECT_EQ(r.ambient == (Color{0, 0, 0, 1}), GetParam().night);
  EXPECT_EQ(Shown("rain"), GetParam().rain);
  EXPECT_EQ(Rain::Falling(h.engine), GetParam().rain) << "what the front end draws";
}

INSTANTIATE_TEST_SUITE_P(Levels, NightLevels,
                         ::testing::Values(SkyCase{1, false, false}, SkyCase{2, true, true}, SkyCase{3, false, false},
                                           SkyCase{6, true, false}, SkyCase{7, false, false},
                                           SkyCase{10, false, false}),
                         [](const auto& i) { return CaseName("Level", i.param.level); });

TEST_F(LevelSetup, NightLevelOutsideTheMissionModeKeepsTheDaySky) {
  // Level 2 has both night and rain in the mission mode, so this one load shows that mode 0 leaves
  // out both.
  Load(2, /*mode=*/0);
  EXPECT_EQ(h.engine.renderSettings().skybox, "Day");
  EXPECT_FALSE(Shown("rain"));
  EXPECT_FALSE(Rain::Falling(h.engine));
}

TEST_F(LevelSetup, LightSetButtonsSetSkyAndAmbient) {
  // A day level, so the night sky and the black ambient can only come from the two calls below.
  Load(3);
  LightSet::Instance->Skybox_Fun();
  EXPECT_EQ(h.engine.renderSettings().skybox, "Night");
  LightSet::Instance->lighting_T();
  EXPECT_EQ(h.engine.renderSettings().ambient, (Color{0, 0, 0, 1}));
}

class CutScene : public LevelSetup, public ::testing::WithParamInterface<int> {
 protected:
  Camera* mainCam() { return Need("MainCam")->GetComponent<Camera>(); }
  AudioListener* listener() { return Need("MainCam")->GetComponent<AudioListener>(); }
};

TEST_P(CutScene, HidesControlsAndMainCameraForTenSeconds) {
  Load(GetParam());
  EXPECT_FALSE(mainCam()->enabled());
  EXPECT_FALSE(listener()->enabled());
  EXPECT_FALSE(Shown("DrivingControls"));
  EXPECT_TRUE(Shown("CutScene"));
  // With the main camera disabled, the cut scene's camera is the one that draws.
  EXPECT_EQ(Camera::Current(h.engine), Need("CutScene")->GetComponent<Camera>());
  // The two runs bracket the 10 s mark: still hidden at 9.95 s, restored by 10.05 s.
  Run(9.95);
  EXPECT_FALSE(mainCam()->enabled());
  Run(0.1);
  EXPECT_TRUE(mainCam()->enabled());
  EXPECT_TRUE(listener()->enabled());
  EXPECT_TRUE(Shown("DrivingControls"));
  EXPECT_FALSE(Shown("CutScene"));
  EXPECT_EQ(Camera::Current(h.engine), mainCam());
}

INSTANTIATE_TEST_SUITE_P(Levels, CutScene, ::testing::Values(1, 4),
                         [](const auto& i) { return CaseName("Level", i.param); });

TEST_F(LevelSetup, OtherLevelsKeepTheCutSceneObjectAndTheMainCamera) {
  for (int level : {2, 3, 5, 10}) {
    Load(level);
    EXPECT_TRUE(Need("MainCam")->GetComponent<Camera>()->enabled()) << level;
    EXPECT_TRUE(Shown("DrivingControls")) << level;
    EXPECT_TRUE(Shown("CutScene")) << level;  // left as the scene has it, below the main camera
    // The cut scene object stays active in these levels, so its camera must lose to the main one.
    EXPECT_EQ(Camera::Current(h.engine), Need("MainCam")->GetComponent<Camera>()) << level;
  }
}

TEST_F(LevelSetup, HornButtonPlaysTheHorn) {
  Load(3);
  LevelsController* lc = LevelsController::Instance;
  ASSERT_NE(lc, nullptr);
  ASSERT_NE(lc->Horn.get(), nullptr);
  // Counting plays shows that the press started the sound anew, which isPlaying alone could not
  // tell from a horn already sounding.
  uint32_t before = lc->Horn->playCount();
  Press("PlayHorn");
  EXPECT_EQ(lc->Horn->playCount(), before + 1);
}

}  // namespace
}  // namespace bg::test
