// The street under the bus, as drawn: the autopilot drives each level and every 5 game seconds of
// its drive a frame is drawn and the road just behind the bus sampled. It must read as asphalt (a
// dark grey), never the sky's pale blue-grey that the fog had laid over long streets. Pictures of
// a frame that fails land in <build>/frontend-shots.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/autopilot.h"
#include "platform/camera_view.h"
#include "platform/media.h"
#include "window_game.h"

namespace bg::frontend {
namespace {

constexpr double kEvery = 5;           // game seconds between sampled frames
constexpr double kLongestPlay = 900;   // game seconds; every level ends well before
constexpr float kBusHalfLength = 5.5f;

enum class Looks { Asphalt, Marking, Wrong };

// Asphalt is a dark, neutral grey (a lamp at night warms it); markings are pale but not blue; the
// fog's sky colour is pale and blue, or at night a blue far brighter than the road.
Looks Classify(const uint8_t* p) {
  const int r = p[0], g = p[1], b = p[2], hi = std::max({r, g, b});
  if (b - r > 14 && hi > 70) return Looks::Wrong;
  if (hi > 150) return b <= r + 6 ? Looks::Marking : Looks::Wrong;
  return Looks::Asphalt;
}

class RoadInWindow : public test::WindowGame, public ::testing::WithParamInterface<int> {};

TEST_P(RoadInWindow, AsphaltUnderTheBusAllTheWay) {
  const int level = GetParam();
  OpenGame([](App& a) { a.store().SetInt("levels", 10); }, false);
  if (IsSkipped() || HasFatalFailure()) return;
  Autopilot pilot(*app, {});
  pilot.Play(level);
  int sampled = 0;
  double nextAt = -1;
  const int frames = static_cast<int>(kLongestPlay / app->frameTime());
  bool ended = false;
  for (int i = 0; i < frames && !ended; ++i) {
    ended = pilot.Update().has_value();
    app->Step();
    if (pilot.phase() != "driving") continue;
    const double now = app->engine().time().time;
    if (nextAt < 0) nextAt = now + kEvery;
    if (now < nextAt) continue;
    nextAt = now + kEvery;
    Camera* cam = Camera::Current(app->engine());
    GameObject* bus = Find("Player");
    if (!cam || !bus || cam->gameObject().name() != "MainCam") continue;
    Picture p;
    {
      GameFrame frame(*app, *window);
      frame.drawn = [&] { p = window->ReadPixels(); };
      frame.Run(Advance::None);
    }
    const CameraView view = ViewOf(*cam, p.width, p.height);
    int asphalt = 0, wrong = 0, seen = 0;
    for (float x : {-0.7f, 0.0f, 0.7f})
      for (float z : {-kBusHalfLength - 2.0f, -kBusHalfLength - 3.5f}) {
        const Vec3 world = bus->position() + bus->rotation() * Vec3(x, 0.02f, z);
        const std::optional<Vec2> at = ToScreen(view, world, p.width, p.height);
        if (!at || at->x < 0 || at->y < 0 || at->x >= p.width || at->y >= p.height) continue;
        ++seen;
        const Looks l = Classify(p.At(static_cast<int>(at->x), static_cast<int>(at->y)));
        asphalt += l == Looks::Asphalt;
        wrong += l == Looks::Wrong;
      }
    if (seen == 0) continue;
    ++sampled;
    if (wrong * 2 > seen || asphalt == 0) {
      std::string err;
      const std::string name = "road_level" + std::to_string(level) + "_at_" + std::to_string(static_cast<int>(now));
      WritePng(test::ShotDir() + "/" + name + ".png", p, &err);
      ADD_FAILURE() << "level " << level << " at " << now << " s: the road behind the bus is not asphalt (" << wrong
                    << " of " << seen << " samples pale or blue; " << name << ".png)";
    }
  }
  EXPECT_TRUE(ended) << "the play did not end; autopilot phase " << pilot.phase();
  EXPECT_GT(sampled, 10) << "too few frames sampled";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, RoadInWindow, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace bg::frontend
