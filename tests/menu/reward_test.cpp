// The rewarded-coin offer.
#include <gtest/gtest.h>

#include "menu/MainUIManager.h"
#include "state/game_state.h"
#include "support/menu_fixture.h"

namespace bg::test {
namespace {

using Reward = MenuFixture;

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
  h.store.SetInt(keys::kCoin, INT32_MAX - 100);
  OpenMenu();
  menu().RewardedADComplete();
  EXPECT_EQ(h.store.GetInt(keys::kCoin), INT32_MAX);
}

TEST_F(Reward, TheOfferButtonWithoutAnAdFacadeDoesNothing) {
  OpenMenu();
  Press("MainPanel/RewardedADButton");
  h.Seconds(10);
  EXPECT_FALSE(Shown("RewardComplete"));
  EXPECT_FALSE(Shown("NoInternetPanel"));
}

}  // namespace
}  // namespace bg::test
