// The session's ad requests reaching the real ad facade of the boot scene: the banner moves to slot 1
// in play and away on the way back to the menu, and the interstitial countdowns of pause, failure and
// completion never leave the game frozen.
#include <gtest/gtest.h>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "app/app.h"
#include "app/process_reset.h"
#include "menu/MainUIManager.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/ui.h"
#include "session/GamePlay.h"

namespace bg::test {
namespace {

class SessionAds : public ::testing::Test {
 protected:
  std::unique_ptr<App> app;
  Engine& e() { return app->engine(); }

  void SetUp() override {
    ResetProcessState();
    AppOptions o;
    o.headless = true;
    o.memoryStore = true;
    app = std::make_unique<App>(o);
    app->Boot();
    app->Step(60 * 8);  // consent, initialisation and the first loads
    ASSERT_NE(AdsController::Instance, nullptr);
  }
  void TearDown() override {
    app.reset();
    ResetProcessState();
  }
  void Play(int level) {
    MainUIManager::mode = 1;
    MainUIManager::levelNo = level;
    e().LoadSceneNow(e().SceneIndex("GamePlay"));
    e().Find("ClosePanel")->GetComponent<Button>()->Click();
  }
  bool Banner(int slot) {
    AdmobManager* m = e().FindComponent<AdmobManager>();
    if (!m || slot >= static_cast<int>(m->_bannerViews.size()) || !m->_bannerViews[slot]) return false;
    return m->_bannerViews[slot]->visible();
  }
  int Interstitials() { return e().Service<ads_sdk::AdNetwork>().showCount(ads_sdk::AdFormat::Interstitial); }
  void Seconds(double s) { app->Step(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(SessionAds, PlayMovesTheBannerToSlotOneAndTheMenuHidesIt) {
  Play(3);
  Seconds(3);  // the slot-1 banner loads
  EXPECT_TRUE(Banner(1));
  EXPECT_FALSE(Banner(0));
  GamePlay::Instance->Menu();
  Seconds(3.1);
  EXPECT_EQ(e().activeScene()->name(), "MainMenu");
  EXPECT_FALSE(Banner(1));
}

TEST_F(SessionAds, PauseCountdownRunsOverAGameBackAtTimeScaleOne) {
  Play(3);
  int before = Interstitials();
  GamePlay::Instance->Pause();
  EXPECT_EQ(e().time().timeScale, 0);  // the countdown froze the game
  app->Step(1);
  EXPECT_EQ(e().time().timeScale, 1);  // the pause sequence set it back
  EXPECT_TRUE(e().Find("pausePanel")->activeSelf());
  Seconds(6);
  EXPECT_EQ(Interstitials(), before + 1);
  EXPECT_EQ(e().time().timeScale, 1);
}

TEST_F(SessionAds, EachEndingAsksForOneInterstitial) {
  Play(3);
  int before = Interstitials();
  GamePlay::Instance->LevelComplete();
  GamePlay::Instance->StartFail();  // ignored: the play has ended
  Seconds(6);
  EXPECT_EQ(Interstitials(), before + 1);
  EXPECT_EQ(e().time().timeScale, 1);
  EXPECT_TRUE(e().Find("levelCompletePanel")->activeSelf());
  EXPECT_FALSE(e().Find("levelFailPanel")->activeSelf());
}

}  // namespace
}  // namespace bg::test
