// The gameplay scene as built from the shipped level files: the session's objects carry their
// fields' names and the start steps prepare the chosen level.
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/vehicle/vehicle.h"
#include "session/GamePlay.h"
#include "session/LevelSeletion.h"
#include "session/LightSet.h"
#include "session/TimerTest.h"
#include "session/WriteText.h"
#include "support/gameplay_fixture.h"

namespace bg::test {
namespace {

using SceneBuild = GameplayFixture;

TEST_F(SceneBuild, SessionObjectsAreWiredByName) {
  Load(3);
  GamePlay* g = gp();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(&g->gameObject(), Need("GamePlay"));
  EXPECT_NE(g->GetComponent<TimerTest>(), nullptr);
  EXPECT_FALSE(g->GetComponent<TimerTest>()->enabled());
  EXPECT_NE(g->GetComponent<ButtonInput>(), nullptr);
  EXPECT_NE(g->GetComponent<Dashboard>(), nullptr);
  EXPECT_EQ(g->pausePanel.get(), Need("pausePanel"));
  EXPECT_EQ(g->levelFailPanel.get(), Need("levelFailPanel"));
  EXPECT_EQ(g->levelCompletePanel.get(), Need("levelCompletePanel"));
  EXPECT_EQ(g->ControlButtons.get(), Need("ControlButtons"));
  EXPECT_EQ(g->Music.get(), Need("Music"));
  EXPECT_FALSE(Shown("pausePanel") || Shown("levelFailPanel") || Shown("levelCompletePanel"));
  EXPECT_TRUE(Shown("TextPanel"));
  EXPECT_EQ(LevelSeletion::Instance->levels.size(), 10u);
  EXPECT_EQ(LevelSeletion::Instance->levels[4].get(), Need("levels[4]"));
  EXPECT_EQ(LevelSeletion::Instance->PlayerPos[4].get(), Need("PlayerPos[4]"));
  EXPECT_EQ(LightSet::Instance->FinishCam.get(), Need("FinishCam"));
  ASSERT_NE(briefing(), nullptr);
  EXPECT_EQ(briefing()->strings.size(), 10u);
  EXPECT_EQ(briefing()->strings[2], docs[2]["mission"].get<std::string>());
}

// A day level played after a night level is lit by day.
TEST_F(SceneBuild, ADayLevelAfterANightLevelIsLitByDay) {
  Load(2);
  const std::string night = h.engine.renderSettings().skybox;
  ASSERT_NE(night, "Day") << "level 2 plays at night";
  Load(3);
  EXPECT_EQ(h.engine.renderSettings().skybox, "Day");
  EXPECT_EQ(h.engine.renderSettings().ambient.r, RenderSettings{}.ambient.r);
}

}  // namespace
}  // namespace bg::test
