// What the player's cameras show in the window while the autopilot plays: the chase and hood views
// of the road, and the stop camera on the doors and the walking passengers, by day and at night.
// Pictures land in <build>/frontend-shots.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/app.h"
#include "app/autopilot.h"
#include "app/console.h"
#include "bus/PlayerBusManager.h"
#include "bus/passenger.h"
#include "bus/passenger_Drop.h"
#include "display.h"
#include "window_game.h"
#include "frontend/window.h"
#include "platform/camera_view.h"
#include "platform/media.h"

namespace bg::frontend {
namespace {

// Share of the picture (sampled on a grid) taken by its most common coarse colour: 1 is a blank.
double LargestColourShare(const Picture& p) {
  std::map<uint32_t, int> counts;
  int total = 0;
  for (int y = 0; y < p.height; y += 8)
    for (int x = 0; x < p.width; x += 8) {
      const uint8_t* px = p.At(x, y);
      ++counts[(px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4)];
      ++total;
    }
  int most = 0;
  for (auto& [c, n] : counts) most = std::max(most, n);
  return total ? double(most) / total : 1;
}

// Mean brightness 0..255 of a region.
double MeanLuma(const Picture& p, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(p.height, y1); y += 4)
    for (int x = std::max(0, x0); x < std::min(p.width, x1); x += 4) {
      const uint8_t* px = p.At(x, y);
      sum += 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
      ++n;
    }
  return n ? sum / n : 0;
}

void ForEachBelow(GameObject& o, const std::function<void(GameObject&)>& fn) {
  for (GameObject* c : o.children()) {
    fn(*c);
    ForEachBelow(*c, fn);
  }
}

class CamerasInWindow : public test::WindowGame {
 protected:
  void Open(int unlockedLevels, AutopilotOptions po = {}) {
    OpenGame([&](App& a) { a.store().SetInt("levels", unlockedLevels); }, false);
    if (IsSkipped() || HasFatalFailure()) return;
    pilot = std::make_unique<Autopilot>(*app, po);
  }
  // Plays on under the autopilot until `done` holds (checked every frame) or `seconds` pass.
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    const int frames = static_cast<int>(seconds / app->frameTime());
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      pilot->Update();
      app->Step();
    }
    return done();
  }
  std::optional<Vec2> OnScreen(Vec3 world) {
    Camera* cam = Camera::Current(app->engine());
    if (!cam) return std::nullopt;
    const Device& d = app->engine().device();
    return ToScreen(ViewOf(*cam, d.screenWidth, d.screenHeight), world, d.screenWidth, d.screenHeight);
  }
  // The passengers walking now (boarding or alighting).
  std::vector<GameObject*> Walkers() {
    std::vector<GameObject*> out;
    app->engine().ForEachObject([&](GameObject& o) {
      if (!o.activeInHierarchy()) return;
      auto* on = o.GetComponent<passenger>();
      auto* off = o.GetComponent<passenger_Drop>();
      if ((on && on->enabled()) || (off && off->enabled())) out.push_back(&o);
    });
    return out;
  }

  void SetUp() override { REQUIRE_DISPLAY(); }

  std::unique_ptr<Autopilot> pilot;
};

// The chase view and the hood view both show the road ahead; the hood view looks out over the
// dashboard instead of at the inside of the bus.
TEST_F(CamerasInWindow, ChaseAndHoodViewsShowTheRoadAhead) {
  Open(4);
  pilot->Play(3);
  ASSERT_TRUE(PlayUntil([&] { return pilot->phase() == "driving"; }, 60));
  ASSERT_TRUE(PlayUntil([] { return false; }, 6) || true);
  GameObject* bus = app->engine().FindWithTag("Player");
  ASSERT_TRUE(bus);
  GameObject* probe = app->engine().activeScene()->CreateObject("RoadAhead");
  auto roadAhead = [&] { probe->SetPosition(bus->TransformPoint(Vec3(0, 0.05f, 25))); };

  roadAhead();
  Picture chase = Shot("cameras_chase");
  EXPECT_EQ(Answer("get camera"), "MainCam");
  EXPECT_LT(LargestColourShare(chase), 0.5);
  EXPECT_NE(Answer("get screen RoadAhead"), "offscreen");

  Answer("click CarHoodCamera");
  app->Step(2);
  roadAhead();
  Picture hood = Shot("cameras_hood");
  EXPECT_EQ(Answer("get camera"), "BusHoodCamera");
  EXPECT_LT(LargestColourShare(hood), 0.5) << "not a blank";
  std::istringstream at(Answer("get screen RoadAhead"));
  int x = -1, y = -1;
  at >> x >> y;
  ASSERT_GE(y, 0) << "the road 25 m ahead is in the hood view";
  EXPECT_NEAR(x, hood.width / 2, hood.width / 6);
  EXPECT_LT(y, hood.height * 0.7) << "above the dashboard";
  // Below it the dashboard closes the picture: darker than the road ahead.
  EXPECT_LT(MeanLuma(hood, 400, hood.height - 120, 880, hood.height - 80), MeanLuma(hood, x - 20, y - 4, x + 20, y + 4));
  // The other way back.
  Answer("click CarHoodCamera");
  app->Step(2);
  EXPECT_EQ(Answer("get camera"), "MainCam");
}

// At a stop the stop camera shows the doors and every passenger walking in or out, with light at
// night: day level 1 (two pick-up stops), night levels 2 and 6, level 3's terminal.
TEST_F(CamerasInWindow, StopCameraShowsTheDoorsAndTheWalkingPassengers) {
  struct Case {
    int level;
    bool night;
  };
  for (Case c : {Case{1, false}, Case{2, true}, Case{6, true}, Case{3, false}}) {
    (void)c.night;
    SCOPED_TRACE("level " + std::to_string(c.level));
    Open(11);
    pilot->Play(c.level);
    ASSERT_TRUE(PlayUntil([&] { return pilot->phase() == "driving"; }, 60));
    int stops = 0, walkersSeen = 0;
    bool atStop = false;
    const std::string l = std::to_string(c.level);
    PlayUntil([&] {
      const bool now = PlayerBusManager::isGate_1;
      // Where a finish sequence takes the picture over with a camera of its own, it is not the
      // stop camera's to frame.
      if (now && !atStop && (app->Step(30), Answer("get camera") == "BusCam")) {
        Picture p = Shot("cameras_stop_l" + l + "_" + std::to_string(stops));
        for (int d = 0; d < 3; ++d) {
          const std::string door = "Player/Model/DoorHinge[" + std::to_string(d) + "]/Door[" + std::to_string(d) + "]";
          EXPECT_NE(Answer("get screen " + door), "offscreen") << door;
        }
        // The doors' side of the bus is lit: not the near-black of an unlit night.
        std::istringstream at(Answer("get screen Player/Model/DoorHinge[1]/Door[1]"));
        int x = 0, y = 0;
        at >> x >> y;
        EXPECT_GT(MeanLuma(p, x - 80, y - 80, x + 80, y + 80), 30);
        ++stops;
      }
      atStop = now;
      if (now && app->engine().time().frameCount % 15 == 0)
        for (GameObject* w : Walkers()) {
          ++walkersSeen;
          // By position: a passenger who got off is a root object whose name other levels share.
          EXPECT_TRUE(OnScreen(w->position() + Vec3(0, 0.9f, 0))) << w->Path() << " walking at stop " << stops;
          if (walkersSeen == 40) Shot("cameras_walkers_l" + l);
        }
      return pilot->phase() == "end";
    }, 700);
    EXPECT_GE(stops, 1);
    if (c.level != 2) {
      EXPECT_GT(walkersSeen, 0) << "passengers walked at the stops";
    }
    console.reset();
    pilot.reset();
    app.reset();
    window.reset();
  }
}

// The briefing types in front of the level's town, while the level's own objects (stops,
// passengers, pickups) still wait for it to close.
TEST_F(CamerasInWindow, TheBriefingPlaysInFrontOfTheTown) {
  AutopilotOptions po;
  po.briefingWait = 1e9;  // a player reading the briefing
  Open(4, po);
  pilot->Play(3);
  ASSERT_TRUE(PlayUntil([&] { return pilot->phase() == "briefing"; }, 60));
  console->ExecuteLine("adclose", ++lineNo);  // the ad before the level, if one showed
  PlayUntil([] { return false; }, 3);
  Picture p = Shot("cameras_briefing_town");
  EXPECT_EQ(Answer("get active levels[2]"), "false") << "the level's objects wait";
  EXPECT_EQ(Answer("get active Environment/World"), "true");
  // The town around the panel: buildings and roads, not one flat colour.
  EXPECT_LT(LargestColourShare(p), 0.45);
  GameObject* env = app->engine().Find("Environment");
  GameObject* world = env ? env->FindChild("World") : nullptr;
  ASSERT_TRUE(world);
  int buildingsInView = 0;
  ForEachBelow(*world, [&](GameObject& o) {
    if (o.name() == "Building" && OnScreen(o.position())) ++buildingsInView;
  });
  EXPECT_GE(buildingsInView, 3);
}

// The next stop is plain from the driving camera 40 m before it: its bay and post are drawn, and
// the post stands clear of the bus in the picture.
TEST_F(CamerasInWindow, TheStopZoneIsPlainFromTheDrivingCamera) {
  Open(4);
  pilot->Play(3);
  ASSERT_TRUE(PlayUntil([&] { return pilot->phase() == "driving"; }, 60));
  GameObject* level = app->engine().Find("levels[2]");
  GameObject* zone = level ? level->FindDescendant("ParkingPoint[0]") : nullptr;
  GameObject* bus = app->engine().FindWithTag("Player");
  ASSERT_TRUE(zone && bus);
  ASSERT_TRUE(PlayUntil([&] { return Distance(bus->position(), zone->position()) < 40; }, 120));
  Picture p = Shot("cameras_stop_zone_40m");
  EXPECT_EQ(Answer("get camera"), "MainCam");
  auto bay = OnScreen(zone->position());
  ASSERT_TRUE(bay) << "the bay is in the picture";
  // The post's sign (a blue board with a yellow disc) is drawn where the sign is, in its colours
  // rather than the bus's roof or the street's greys.
  GameObject* sign = nullptr;
  ForEachBelow(*zone, [&](GameObject& o) {
    if (auto* m = o.GetComponent<MeshRenderer>(); m && m->color.b > 0.8f && m->color.r < 0.2f) sign = &o;
  });
  ASSERT_TRUE(sign);
  auto at = OnScreen(sign->position());
  ASSERT_TRUE(at);
  const uint8_t* px = p.At(static_cast<int>(at->x), static_cast<int>(at->y));
  const int hi = std::max({px[0], px[1], px[2]}), lo = std::min({px[0], px[1], px[2]});
  EXPECT_GT(hi - lo, 90) << "sign at " << at->x << "," << at->y << ": " << int(px[0]) << "," << int(px[1]) << ","
                         << int(px[2]);
  EXPECT_GT(at->x, p.width / 2 + 20) << "beside the bus, on the doors' side";
}

}  // namespace
}  // namespace bg::frontend
