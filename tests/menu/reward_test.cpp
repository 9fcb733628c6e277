// The rewarded-coin offer.
#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "menu/MainUIManager.h"
#include "platform/ads_sdk/ad_network.h"
#include "state/game_state.h"
#include "support/menu_fixture.h"

namespace bg::test {
namespace {

using Reward = MenuFixture;

// Each completed video adds 200 to the store at once: 50 becomes 250, then 450. The label follows
// a frame later, and the panel closes after its four seconds.
TEST_F(Reward, EachCompletedVideoPaysTheRewardIntoTheShownBalance) {
  h.store.SetInt(keys::kCoin, 50);
  OpenMenu();
  menu().RewardedADComplete();
  EXPECT_TRUE(Shown("RewardComplete"));
  EXPECT_EQ(h.store.GetInt(keys::kCoin), 250);
  menu().RewardedADComplete();
  EXPECT_EQ(h.store.GetInt(keys::kCoin), 450) << "two videos add 400";
  h.Frames(1);
  EXPECT_EQ(TextOf("totalCoins[0]"), "450$");
  h.Seconds(4.05);
  EXPECT_FALSE(Shown("RewardComplete"));
}

// The two waits bracket the closing time: at 3.9 s the panel must still be up, and at 4.1 s it
// must be gone.
TEST_F(Reward, WithoutAVideoTheNoInternetPanelShowsForFourSecondsAndNothingIsPaid) {
  OpenMenu();
  menu().RewardedADFail();
  EXPECT_TRUE(Shown("NoInternetPanel"));
  h.Seconds(3.9);
  EXPECT_TRUE(Shown("NoInternetPanel"));
  h.Seconds(0.2);
  EXPECT_FALSE(Shown("NoInternetPanel"));
  EXPECT_EQ(h.store.GetInt(keys::kCoin), 0);
}

// Each close hides both panels and not just its own. The failure at 0 s closes at 4 s, while the
// reward panel opened at 2 s would have lasted until 6 s. At 4.05 s both are already hidden.
TEST_F(Reward, AnOverlappingCloseHidesBothPanels) {
  OpenMenu();
  menu().RewardedADFail();
  h.Seconds(2);
  menu().RewardedADComplete();
  h.Seconds(2.05);
  EXPECT_FALSE(Shown("NoInternetPanel"));
  EXPECT_FALSE(Shown("RewardComplete")) << "the first close hides the second panel early";
}

TEST_F(Reward, TheBalanceSaturatesInsteadOfWrapping) {
  // Adding 200 here would pass the largest 32-bit value by 100, so the sum has to stop at that
  // value and not turn negative.
  h.store.SetInt(keys::kCoin, INT32_MAX - 100);
  OpenMenu();
  menu().RewardedADComplete();
  EXPECT_EQ(h.store.GetInt(keys::kCoin), INT32_MAX);
}

TEST_F(Reward, TheOfferButtonWithoutAnAdFacadeDoesNothing) {
  OpenMenu();
  Press("MainPanel/CoinPlate/RewardedADButton");
  // Ten seconds give a delayed answer time to arrive, so the test also rules out a panel that
  // opens later.
  h.Seconds(10);
  EXPECT_FALSE(Shown("RewardComplete"));
  EXPECT_FALSE(Shown("NoInternetPanel"));
}

// Through the game's ad facade and its stand-in network.
class RewardWithAds : public MenuFixture {
 protected:
  // The ad facade is set up before the menu opens. A failed assertion in SetUp keeps the test body
  // from running, so the tests below can count on AdsController::Instance.
  void SetUp() override {
    WithAds();
    OpenMenu();
    ASSERT_NE(AdsController::Instance, nullptr);
    h.Seconds(8);  // the SDK initialises and the full-screen units load
  }
  ads_sdk::FormatBehaviour& behaviour(ads_sdk::AdFormat f) { return h.engine.Service<ads_sdk::AdNetwork>().behaviour(f); }
  // Runs frames until the coin balance changes or `s` seconds passed.
  void UntilPaidOr(double s) {
    int32_t before = h.store.GetInt(keys::kCoin);
    // The limit counts unscaled time, so a changed time scale does not stretch the wait.
    double until = h.engine.time().unscaledTime + s;
    while (h.engine.time().unscaledTime < until && h.store.GetInt(keys::kCoin) == before) h.Frames(1);
  }
};

TEST_F(RewardWithAds, TwoWatchedVideosAddFourHundred) {
  for (int watched = 1; watched <= 2; ++watched) {
    Press("MainPanel/CoinPlate/RewardedADButton");
    UntilPaidOr(60);
    // UntilPaidOr returns at the first change of the balance, so this also shows that one video
    // pays exactly once up to that point: 200, then 400.
    EXPECT_EQ(h.store.GetInt(keys::kCoin), 200 * watched);
    EXPECT_TRUE(Shown("RewardComplete"));
    h.Seconds(20);  // the panel closes and the next video loads
    EXPECT_FALSE(Shown("RewardComplete"));
  }
}

TEST_F(RewardWithAds, AMenuGoneBeforeTheRewardPaysNothing) {
  Press("MainPanel/CoinPlate/RewardedADButton");
  // The menu is replaced while its video is still pending. Nothing is paid, so the wait below runs
  // its full 60 seconds and gives a late reward the chance to show up.
  h.engine.LoadSceneNow(h.engine.SceneIndex("MainMenu"));  // a new visit: the first menu is gone
  UntilPaidOr(60);
  EXPECT_EQ(h.store.GetInt(keys::kCoin), 0) << "the handler of the destroyed menu does nothing";
  EXPECT_FALSE(Shown("RewardComplete"));
}

}  // namespace
}  // namespace bg::test
