// The street under the bus, as drawn: the autopilot drives each level and every 5 game seconds of
// its drive a frame is drawn and the road beside the bus sampled. It must read as asphalt (a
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
  // No full-screen ad over the street.
  for (const char* format : {"appopen", "interstitial"}) ASSERT_EQ(Answer(std::string("set ads ") + format + " fill off"), "");
  Autopilot pilot(*app, {});
  pilot.Play(level);
  int sampled = 0;
  double nextAt = -1;
  const int frames = static_cast<int>(kLongestPlay / app->frameTime());
  std::optional<PlayResult> result;
  for (int i = 0; i < frames && !result; ++i) {
    result = pilot.Update();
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
    int wrong = 0, seen = 0;
    // Beside the bus on its left, over the centre line (the chase camera sees the road there past
    // the bus's rear corner; right behind it is under the picture's lower edge).
    for (float x : {-3.8f, -4.6f})
      for (float z : {-kBusHalfLength, -kBusHalfLength + 2, -kBusHalfLength + 3.5f}) {
        const Vec3 world = bus->position() + bus->rotation() * Vec3(x, 0.02f, z);
        const std::optional<Vec2> at = ToScreen(view, world, p.width, p.height);
        if (!at || at->x < 0 || at->y < 0 || at->x >= p.width || at->y >= p.height) continue;
        ++seen;
        const Looks l = Classify(p.At(static_cast<int>(at->x), static_cast<int>(at->y)));
        wrong += l == Looks::Wrong;
      }
    if (seen == 0) continue;
    ++sampled;
    if (wrong * 2 > seen) {
      std::string err;
      const std::string name = "road_level" + std::to_string(level) + "_at_" + std::to_string(static_cast<int>(now));
      WritePng(test::ShotDir() + "/" + name + ".png", p, &err);
      ADD_FAILURE() << "level " << level << " at " << now << " s: the road beside the bus is not asphalt (" << wrong
                    << " of " << seen << " samples pale or blue; " << name << ".png)";
    }
  }
  ASSERT_TRUE(result) << "the play did not end; autopilot phase " << pilot.phase();
  EXPECT_EQ(result->result, "completed") << result->line();
  EXPECT_GT(sampled, 10) << "too few frames sampled";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, RoadInWindow, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace bg::frontend
