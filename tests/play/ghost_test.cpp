// The ghost of the best play: a level finished for the first time keeps the bus's path in the data
// folder, and the level played again drives a see-through bus along it, where the best play was at
// every frame (within 1 cm); it can be switched off; a bad ghost file is refused with its reason
// in the log, shows no ghost and is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/app.h"
#include "app/autopilot.h"
#include "bus/Ghost.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "support/case_name.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

// A fresh temporary directory that lives as long as the object. Each test declares it before any
// App that uses it, so the App is destroyed first and the directory is removed after it.
struct Folder {
  fs::path dir;
  Folder() {
    // mkdtemp replaces the six X's in place, so the name has to sit in a writable string rather
    // than be passed as a temporary's c_str().
    std::string t = (fs::temp_directory_path() / "busgame-ghost-XXXXXX").string();
    dir = mkdtemp(t.data());
  }
  ~Folder() {
    // The error_code overload reports a failed removal through ec, so no filesystem_error leaves
    // the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// One bus position with the ghost clock it was taken at. Two plays are matched by this clock, not
// by frame number, since their frame counts before the clock starts need not agree.
struct Frame {
  float clock;
  Vec3 pos;
};

// Plays `level` with the autopilot; `each` sees every frame. Returns the play's result.
template <class F>
std::optional<PlayResult> Play(App& app, int level, F each) {
  // Raises the stored value to at least this level and never lowers it.
  app.store().SetInt("levels", std::max(level, app.store().GetInt("levels")));
  app.Boot();
  Autopilot pilot(app);
  pilot.Play(level);
  // A cap of 800 seconds of game time: with a frame time of 1/60 that is 48000 frames. A drive
  // that gets stuck then ends with nullopt instead of hanging the test.
  const int frames = static_cast<int>(800 / app.frameTime());
  for (int i = 0; i < frames; ++i) {
    // The pilot acts before the step and `each` looks after it, so `each` sees the finished frame.
    // Once a result is there, neither runs again.
    if (auto r = pilot.Update()) return r;
    app.Step();
    each();
  }
  return std::nullopt;
}

// Null while the scene has no GhostBus or the object has no runner, so the per-frame callbacks can
// call this from the first frame on.
GhostRunner* Runner(App& app) {
  GameObject* g = app.engine().Find("GhostBus");
  return g ? g->GetComponent<GhostRunner>() : nullptr;
}

// Reads in binary so that the comparison is byte for byte. A file that can't be opened gives an
// empty string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Ghost, DrivesWhereTheBestPlayWasAtEveryFrame) {
  Folder folder;
  std::vector<Frame> best;
  {
    App app{AppOptions{.headless = true, .dataDir = folder.dir.string()}};
    auto r = Play(app, 1, [&] {
      GameObject* bus = app.engine().FindWithTag("Player");
      auto* rec = bus ? bus->GetComponent<GhostRecorder>() : nullptr;
      if (!rec || !GhostClockRuns()) return;
      // Keeps a frame only if its clock is later than the last one kept. The list is therefore
      // strictly ascending, which the second play's forward-only cursor relies on.
      if (best.empty() || rec->clock() > best.back().clock) best.push_back({rec->clock(), bus->position()});
    });
    ASSERT_TRUE(r);
    ASSERT_EQ(r->result, "completed");
    // The first play had no ghost to race.
  }
  ASSERT_GT(best.size(), 600u);
  ASSERT_TRUE(fs::exists(folder.dir / "ghost1.txt"));

  App app{AppOptions{.headless = true, .dataDir = folder.dir.string()}};
  size_t compared = 0, next = 0;
  float worst = 0;
  bool collides = false;
  auto r = Play(app, 1, [&] {
    GhostRunner* g = Runner(app);
    if (!g || !GhostClockRuns()) return;
    GameObject* body = g->Body.get();
    // ASSERT inside the lambda leaves only the lambda: the failure is recorded, but the drive goes
    // on.
    ASSERT_TRUE(body);
    ASSERT_TRUE(g->hasPath());
    if (!body->activeInHierarchy()) return;
    if (g->gameObject().GetComponentInChildren<Collider>() || g->gameObject().GetComponent<RigidBody>()) collides = true;
    while (next < best.size() && best[next].clock < g->clock() - 1e-4f) ++next;
    // Compares only frames whose clocks agree within 0.1 ms. With kept clocks 1.0000 and 1.0167
    // and a ghost at 1.0167, the cursor skips the first and matches the second; with no partner
    // the frame is passed over.
    if (next >= best.size() || std::abs(best[next].clock - g->clock()) > 1e-4f) return;
    const Vec3 d = g->gameObject().position() - best[next].pos;
    worst = std::max(worst, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    ++compared;
  });
  ASSERT_TRUE(r);
  EXPECT_EQ(r->result, "completed") << r->line();
  EXPECT_FALSE(collides);
  // Frames skipped above, or a ghost that stays hidden, would leave `worst` small without proving
  // anything, so over nine tenths must have been compared: of 1000 recorded frames, at least 901.
  EXPECT_GT(compared, best.size() * 9 / 10) << "of " << best.size();
  EXPECT_LE(worst, 0.01f);
}

TEST(Ghost, ThePausePanelsSwitchHidesItAndTheChoiceIsKept) {
  Folder folder;
  {
    App app{AppOptions{.headless = true, .dataDir = folder.dir.string()}};
    // Any result will do here; the play only has to end before the time cap.
    ASSERT_TRUE(Play(app, 1, [] {}));
  }
  App app{AppOptions{.headless = true, .dataDir = folder.dir.string()}};
  bool checked = false;
  Play(app, 1, [&] {
    GhostRunner* g = Runner(app);
    if (checked || !g || !GhostClockRuns() || g->clock() < 2) return;
    // Set before the assertions, so a failing one is reported once and not again on every later
    // frame.
    checked = true;
    GameObject* pause = app.engine().Find("pausePanel");
    ASSERT_TRUE(pause);
    GameObject* sw = pause->FindChild("Ghost");
    ASSERT_TRUE(sw);
    Button* b = sw->GetComponent<Button>();
    ASSERT_TRUE(b);
    EXPECT_TRUE(g->Body->activeSelf());
    EXPECT_EQ(b->label, "GHOST ON");
    g->Toggle();
    EXPECT_FALSE(g->Body->activeSelf());
    EXPECT_EQ(b->label, "GHOST OFF");
    // The stored value is 1 when the ghost is switched off.
    EXPECT_EQ(app.store().GetInt("ghost"), 1);
    g->Toggle();
    EXPECT_TRUE(g->Body->activeSelf());
  });
  EXPECT_TRUE(checked);
}

// `text` is a whole ghost file, and `why` a fragment that the refusal must contain.
struct BadFile {
  const char* name;
  std::string text;
  const char* why;
};

class BadGhostFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadGhostFile, IsRefusedWithItsReasonAndKept) {
  GhostPath out;
  std::string why;
  EXPECT_FALSE(GhostPath::Parse(GetParam().text, 1, out, why));
  EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
  EXPECT_TRUE(out.samples.empty());
}

// A valid text has a header, the level, the sample count, one line of five numbers per sample and
// a closing "end". "Cut" promises two samples and holds one, so its reason names sample 2.
INSTANTIATE_TEST_SUITE_P(
    Ghost, BadGhostFile,
    ::testing::Values(BadFile{"Empty", "", "does not start"},
                      BadFile{"OtherLevel", "busgame ghost 1\nlevel 2\nsamples 1\n0 0 0 0 0\nend\n", "holds level 2"},
                      BadFile{"TooMany", "busgame ghost 1\nlevel 1\nsamples 99999999\n", "claims"},
                      BadFile{"Cut", "busgame ghost 1\nlevel 1\nsamples 2\n0 0 0 0 0\n", "sample 2"},
                      BadFile{"NotNumbers", "busgame ghost 1\nlevel 1\nsamples 1\n0 x 0 0 0\nend\n", "not five numbers"},
                      BadFile{"TrailingWord", "busgame ghost 1\nlevel 1\nsamples 1\n0 0 0 0 0 z\nend\n", "not five numbers"},
                      BadFile{"Backwards", "busgame ghost 1\nlevel 1\nsamples 2\n1 0 0 0 0\n0.5 0 0 0 0\nend\n", "later"},
                      BadFile{"Huge", "busgame ghost 1\nlevel 1\nsamples 1\n0 1e30 0 0 0\nend\n", "out of range"},
                      BadFile{"NoEnd", "busgame ghost 1\nlevel 1\nsamples 1\n0 0 0 0 0\n", "end"}),
    [](const auto& i) { return test::CaseName(i.param.name); });

TEST(Ghost, ABadFileShowsNoGhostSaysWhyAndIsLeftAsItWas) {
  Folder folder;
  const std::string junk = "busgame ghost 1\nlevel 1\nsamples 3\n0 0 0 0 0\n";
  { std::ofstream(folder.dir / "ghost1.txt") << junk; }
  App app{AppOptions{.headless = true, .dataDir = folder.dir.string()}};
  bool seen = false;
  app.store().SetInt("levels", 1);
  app.Boot();
  Autopilot pilot(app);
  pilot.Play(1);
  // Stops at the first frame where the runner exists and the clock runs, which is all the checks
  // need; the autopilot has to get the game that far.
  for (int i = 0; i < 6000 && !seen; ++i) {
    app.Step();
    if (GhostRunner* g = Runner(app); g && GhostClockRuns()) {
      seen = true;
      EXPECT_FALSE(g->hasPath());
      EXPECT_FALSE(g->Body->activeSelf());
    }
    pilot.Update();
  }
  // Without this, a runner that never appeared would skip the checks in the loop unnoticed.
  EXPECT_TRUE(seen);
  bool logged = false;
  for (const LogLine& l : app.engine().log().lines())
    if (l.level == LogLevel::Error && l.text.find("ghost1.txt is refused: sample 2") != std::string::npos) logged = true;
  EXPECT_TRUE(logged);
  EXPECT_EQ(Slurp(folder.dir / "ghost1.txt"), junk);
}

TEST(Ghost, APathRoundTripsThroughItsTextWithinAMillimetre) {
  GhostPath p;
  p.level = 4;
  for (int i = 0; i < 100; ++i)
    p.samples.push_back({static_cast<float>(i) / 60, 123.4567f + i, 0.25f, -987.6543f - i, static_cast<float>(i * 3.6)});
  GhostPath back;
  std::string why;
  ASSERT_TRUE(GhostPath::Parse(p.Text(), 4, back, why)) << why;
  ASSERT_EQ(back.samples.size(), p.samples.size());
  for (size_t i = 0; i < p.samples.size(); ++i) {
    EXPECT_NEAR(back.samples[i].x, p.samples[i].x, 0.001f);
    EXPECT_NEAR(back.samples[i].z, p.samples[i].z, 0.001f);
  }
  // Between samples the straight line; the heading the short way round 360.
  GhostPath turn;
  // Halfway from 350 to 10 degrees the short way is 360, the same heading as 0; a plain average
  // would give 180. The fmod below brings 0 and 360 to the same value.
  turn.samples = {{0, 0, 0, 0, 350}, {1, 10, 0, 0, 10}};
  GhostSample g;
  ASSERT_TRUE(turn.At(0.5f, g));
  EXPECT_NEAR(g.x, 5, 1e-4);
  EXPECT_NEAR(std::fmod(g.yaw + 360, 360), 0, 1e-3);
}

}  // namespace
}  // namespace bg
