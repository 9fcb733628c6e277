// The garage: arrows, labels by ownership, buying, the gliding camera and the bus liveries.
#include <gtest/gtest.h>

#include <cmath>

#include "menu/BusSelection.h"
#include "menu/CameraRotateAround.h"
#include "menu/MainUIManager.h"
#include "state/game_state.h"
#include "support/menu_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

// Drives the garage panel through the real menu, pressing its buttons and reading back labels,
// visible objects and saved values. SetUp walks from the main panel through the mode panel to the
// garage, so each test begins there on bus 1. ShowBus then steps with the arrows until the static
// MainUIManager::carNumber matches, and Models and Specs turn the visible state into strings to
// compare. The ownership and purchase tables seed the store before stepping to a bus, then check
// what the panel and the store hold.
class Garage : public MenuFixture {
 protected:
  void SetUp() override {
    OpenMenu();
    Press("MainPanel/play");
    Press("ModePanel/ModeOne");
  }
  // At most one loop runs: from bus 1, ShowBus(3) presses right twice and left not at all. Keep n
  // within 1 to 4, because the number stops at those ends and a loop aiming past them could not
  // reach its goal.
  void ShowBus(int n) {
    while (MainUIManager::carNumber < n) Press("GaragePanel/right");
    while (MainUIManager::carNumber > n) Press("GaragePanel/left");
  }
  // Which of car1..car4 are shown, "1000" for bus 1.
  std::string Models() {
    std::string s;
    for (int i = 1; i <= 4; ++i) s += Need("car" + std::to_string(i))->activeSelf() ? '1' : '0';
    return s;
  }
  // Specification counts from 0 and the buses from 1, so bus 3 gives "0010" through
  // Specification[2]. The string has the same form as that of Models, which lets one table serve
  // both.
  std::string Specs() {
    std::string s;
    for (int i = 0; i < 4; ++i) s += Need("Specification[" + std::to_string(i) + "]")->activeSelf() ? '1' : '0';
    return s;
  }
};

TEST_F(Garage, ArrowsStepThroughTheFourBusesAndHideAtTheEnds) {
  const char* models[] = {"1000", "0100", "0010", "0001"};
  for (int n = 2; n <= 4; ++n) {
    Press("GaragePanel/right");
    EXPECT_EQ(MainUIManager::carNumber, n);
    EXPECT_EQ(Models(), models[n - 1]);
    EXPECT_EQ(Specs(), models[n - 1]);
    EXPECT_TRUE(Shown("GaragePanel/left"));
  }
  EXPECT_FALSE(Shown("GaragePanel/right")) << "hidden on bus 4";
  for (int n = 3; n >= 1; --n) {
    Press("GaragePanel/left");
    EXPECT_EQ(MainUIManager::carNumber, n);
    EXPECT_EQ(Models(), models[n - 1]);
    EXPECT_TRUE(Shown("GaragePanel/right"));
  }
  EXPECT_FALSE(Shown("GaragePanel/left")) << "hidden on bus 1";
}

TEST_F(Garage, TheBusNumberNeverLeavesOneToFour) {
  // Calls the methods directly, since the arrows hide at the ends. From bus 1 three calls reach 4,
  // and the other three must change nothing.
  for (int i = 0; i < 6; ++i) menu().CarNumberIncrease();
  EXPECT_EQ(MainUIManager::carNumber, 4);
  for (int i = 0; i < 6; ++i) menu().CarNumberDecrease();
  EXPECT_EQ(MainUIManager::carNumber, 1);
}

TEST_F(Garage, SelectCarIgnoresANumberOutsideOneToFour) {
  // Set behind the menu's back: SelectCar must then leave the model and label of bus 1 as SetUp
  // left them.
  MainUIManager::carNumber = 5;
  menu().SelectCar();
  EXPECT_EQ(Models(), "1000");
  EXPECT_EQ(TextOf("CoinsCars"), "Free $");
}

struct OwnershipCase {
  int bus;
  int saved;  // value under the bus's key
  const char* label;
  // Also decides the start button, which must be shown exactly when the buy button is not.
  bool buyShown;
};

class GarageOwnership : public Garage, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(GarageOwnership, LabelAndControlsFollowTheSavedKey) {
  const OwnershipCase& c = GetParam();
  // The saved names, as old saves hold them: the digit is one less than the bus's number.
  const char* keysByBus[] = {nullptr, nullptr, "car1", "car2", "car3"};
  // Buses 0 and 1 have no key in the table, so a case must use bus 2 to 4. The value is saved
  // before the arrows reach the bus, so it is in place when the label is chosen.
  h.store.SetInt(keysByBus[c.bus], c.saved);
  ShowBus(c.bus);
  EXPECT_EQ(TextOf("CoinsCars"), c.label);
  EXPECT_EQ(Shown("GaragePanel/purchase1"), c.buyShown);
  EXPECT_EQ(Shown("GaragePanel/StartBtn"), !c.buyShown);
}

// Test names are built from bus and saved value and must be unique, so no two rows may share both.
INSTANTIATE_TEST_SUITE_P(Table, GarageOwnership,
                         ::testing::Values(OwnershipCase{2, 0, "5000$", true}, OwnershipCase{2, 1, "$ Purchased", false},
                                           OwnershipCase{2, 2, "5000$", true},  // only 1 means owned
                                           OwnershipCase{3, 0, "10000$", true}, OwnershipCase{3, 1, "$ Purchased", false},
                                           OwnershipCase{4, -1, "15000$", true}, OwnershipCase{4, 1, "$ Purchased", false}),
                         [](const auto& i) { return CaseName("Bus", i.param.bus, "Saved", i.param.saved); });

TEST_F(Garage, BackFromAnUnownedBusToBusOneOffersStartAgain) {
  ShowBus(2);
  EXPECT_TRUE(Shown("GaragePanel/purchase1"));
  Press("GaragePanel/left");
  EXPECT_FALSE(Shown("GaragePanel/purchase1"));
  EXPECT_TRUE(Shown("GaragePanel/StartBtn"));
  EXPECT_EQ(TextOf("CoinsCars"), "Free $");
}

struct BuyCase {
  int bus;
  const char* key;
  int coins;
  bool bought;
  int coinsAfter;
};

class GarageBuy : public Garage, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(GarageBuy, BuysAtThePriceAndRefusesOneCoinShort) {
  const BuyCase& c = GetParam();
  h.store.SetInt("coin", c.coins);
  ShowBus(c.bus);
  // Counted after the coins are seeded and the bus is reached, so only what the purchase writes
  // can raise it.
  const size_t changes = h.store.changes.size();
  Press("GaragePanel/purchase1");
  // With 20000 coins bus 4 costs 15000 and leaves 5000; with 14999 the purchase is refused and all
  // 14999 stay.
  EXPECT_EQ(h.store.GetInt("coin"), c.coinsAfter);
  EXPECT_EQ(h.store.GetInt(c.key), c.bought ? 1 : 0);
  if (c.bought) {
    // One change on disk: a crash keeps the coins and the bus, or neither.
    ASSERT_EQ(h.store.changes.size(), changes + 1) << ::testing::PrintToString(h.store.changes);
    EXPECT_EQ(h.store.changes.back(), (std::vector<std::string>{"coin", c.key}));
  } else {
    EXPECT_EQ(h.store.changes.size(), changes) << "nothing is written";
  }
  EXPECT_EQ(Shown("successMsg"), c.bought);
  EXPECT_EQ(Shown("notEnoughMsg"), !c.bought);
  EXPECT_EQ(Shown("GaragePanel/purchase1"), !c.bought);
  EXPECT_EQ(Shown("GaragePanel/StartBtn"), c.bought);
  if (c.bought) {
    EXPECT_EQ(TextOf("CoinsCars"), "$ Purchased");
  }
  h.Frames(1);
  EXPECT_EQ(TextOf("totalCoins[1]"), std::to_string(c.coinsAfter) + "$") << "the balance follows in the next frame";
  // Only checks that the messages are gone by now, not the moment they vanish.
  h.Seconds(2.05);
  EXPECT_FALSE(Shown("successMsg"));
  EXPECT_FALSE(Shown("notEnoughMsg"));
}

INSTANTIATE_TEST_SUITE_P(Table, GarageBuy,
                         ::testing::Values(BuyCase{2, "car1", 5000, true, 0}, BuyCase{2, "car1", 4999, false, 4999},
                                           BuyCase{3, "car2", 10000, true, 0}, BuyCase{3, "car2", 9999, false, 9999},
                                           BuyCase{4, "car3", 15000, true, 0}, BuyCase{4, "car3", 20000, true, 5000},
                                           BuyCase{4, "car3", 14999, false, 14999}),
                         [](const auto& i) { return CaseName("Bus", i.param.bus, "With", i.param.coins, "Coins"); });

TEST_F(Garage, BuyingBusOneDoesNothing) {
  // More than the dearest bus costs, so a lack of coins cannot be why nothing is bought.
  h.store.SetInt(keys::kCoin, 100000);
  menu().BuyMethod();
  EXPECT_EQ(h.store.GetInt(keys::kCoin), 100000);
  EXPECT_FALSE(Shown("successMsg"));
  EXPECT_FALSE(Shown("notEnoughMsg"));
}

TEST_F(Garage, StartGoesToTheLevelPanelAndBackReturns) {
  Press("GaragePanel/StartBtn");
  // The whole string is compared, with a single 1 in it, so a panel left open beside the new one
  // fails too.
  EXPECT_EQ(Panels(), "0010000");
  Press("LevelPanel/backfromlevel");
  EXPECT_EQ(Panels(), "0000010");
  Press("GaragePanel/backfromcarselection");
  EXPECT_EQ(Panels(), "0000001");
}

TEST_F(Garage, CameraGlidesSixPercentAFrameAndSnapsToThePoseRotation) {
  ShowBus(3);
  GameObject& cam = *Need("myCam");
  GameObject& pose = *Need("Poses[2]");
  // Taken after the arrows, because the step is 6% of the distance still left, not of the whole
  // way.
  Vec3 before = cam.position();
  h.Frames(1);
  Vec3 expected = before + (pose.position() - before) * 0.06f;
  EXPECT_NEAR(Distance(cam.position(), expected), 0, 1e-3);
  EXPECT_LT(Angle(cam.rotation(), pose.rotation()), 0.01f);
  // Each frame leaves 94% of the gap, and 0.94 to the power of 200 is about 0.000004, so even 100
  // units shrink to well under the tolerance.
  h.Frames(200);
  EXPECT_NEAR(Distance(cam.position(), pose.position()), 0, 1e-2);
}

TEST_F(Garage, TheMenuOpensOnBusOneAfterALevel) {
  ShowBus(3);
  OpenMenu();  // back from a level: the menu scene is loaded anew
  // The number is static and outlives the scene, so opening the menu has to set it back from 3.
  EXPECT_EQ(MainUIManager::carNumber, 1);
  EXPECT_EQ(Models(), "1000");
  EXPECT_EQ(TextOf("CoinsCars"), "Free $");
}

TEST_F(Garage, EachModelWearsItsOwnLiveryOnceShown) {
  h.Seconds(0.05);
  auto* body1 = Need("Garage/car1/Body")->GetComponent<MeshRenderer>();
  EXPECT_EQ(body1->texture, "BusLivery1");
  ShowBus(3);
  auto* body3 = Need("Garage/car3/Body")->GetComponent<MeshRenderer>();
  // No game time may pass between ShowBus and this check, or the delayed livery would already be
  // on.
  EXPECT_EQ(body3->texture, "") << "not before 0.008 s";
  h.Seconds(0.05);
  EXPECT_EQ(body3->texture, "BusLivery3");
  // The livery sits at index 3 on Door0 but at index 2 on the other two doors.
  EXPECT_EQ(Need("Garage/car3/Door0")->GetComponent<MeshRenderer>()->MainTexture(3), "BusLivery3");
  EXPECT_EQ(Need("Garage/car3/Door1")->GetComponent<MeshRenderer>()->MainTexture(2), "BusLivery3");
  EXPECT_EQ(Need("Garage/car3/Door2")->GetComponent<MeshRenderer>()->MainTexture(2), "BusLivery3");
  EXPECT_EQ(Need("Garage/car3/BusDashboard")->GetComponent<MeshRenderer>()->materials.at(0), "BusDashboard3");
  EXPECT_EQ(Need("Garage/car3/BusChairs")->GetComponent<MeshRenderer>()->materials.at(0), "BusChairs3");
}

TEST_F(Garage, EachModelIsPaintedInItsBusLivery) {
  for (int car = 1; car <= 4; ++car) {
    // Buses 2 to 4 have not been shown yet, so the paint must be there from the start, unlike the
    // livery texture. Exact equality holds only while the colour is copied unchanged.
    const Color c = Need("Garage/car" + std::to_string(car) + "/Body")->GetComponent<MeshRenderer>()->color;
    const Color want = LiveryPaint(car);
    EXPECT_TRUE(c.r == want.r && c.g == want.g && c.b == want.b) << "car" << car;
  }
}

TEST_F(Garage, TheGarageWorldIsShownAtStart) { EXPECT_TRUE(Shown("Garage")); }

TEST_F(Garage, TheOrbitCameraCirclesTheFirstBusAtFortyDegreesASecond) {
  GameObject& orbit = *Need("OrbitCam");
  Vec3 centre = Need("car1")->position();
  Vec3 a = orbit.position() - centre;
  h.Seconds(1);
  Vec3 b = orbit.position() - centre;
  EXPECT_NEAR(glm::length(Vec2(a.x, a.z)), glm::length(Vec2(b.x, b.z)), 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  // The angle between the two offsets seen from above, from their cross and dot products: (1, 0)
  // to (0.766, 0.643) gives 40. Taking the absolute value accepts a turn in either direction.
  float turned = std::fabs(std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z)) * 180 / 3.14159265f;
  EXPECT_NEAR(turned, 40, 0.5);
  EXPECT_EQ(CameraRotateAround::instance, Need("OrbitCam")->GetComponent<CameraRotateAround>());
}

}  // namespace
}  // namespace bg::test
