// A play in the window, recorded as it goes, played back headless by the executable to the same end:
// the same scene, saved values, bus position, panels and ads.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/autopilot.h"
#include "frontend/ad_overlay.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "window_game.h"

namespace bg::frontend {
namespace {

namespace fs = std::filesystem;

// Plays the game in its window while the app records, then has the busgame executable replay the
// recording headless and compares where the two runs end. Recording starts in the callback SetUp
// hands to OpenGame and goes on until the test has asked for the end state. In between, Click
// pushes mouse events and StepUntil runs frames until a condition holds, with Calm used before
// clicks that an ad or a stopped clock could spoil. The same questions then go to the executable
// as a script, and its answers are matched against the live ones.
class ReplayInWindow : public test::WindowGame {
 protected:
  std::string file;
  void SetUp() override {
    // The process id keeps test processes running side by side from writing to one recording.
    file = (fs::temp_directory_path() / ("busgame-window-replay-" + std::to_string(getpid()) + ".txt")).string();
    OpenGame([this](App& a) {
      std::string error;
      ASSERT_TRUE(a.StartRecording(file, {}, error)) << error;
    });
  }
  void TearDown() override { fs::remove(file); }
  Engine& engine() { return app->engine(); }
  // A left click at the centre of where the window draws the widget: SDL's own mouse events, through
  // the window's event loop.
  void Click(const std::string& name) {
    window->PollEvents(engine());
    window->RouteScreenSize(engine());
    Vec2 at;
    GameObject* o = Find(name);
    ASSERT_NE(o, nullptr) << name;
    Button* b = o->GetComponent<Button>();
    ASSERT_NE(b, nullptr) << name;
    ASSERT_EQ(ButtonTapPoint(engine(), *b, name, at), "");
    // Press and release are both queued before the single poll below, so the step after it sees a
    // whole click.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event ev{};
      ev.type = type;
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.x = static_cast<Sint32>(at.x);
      ev.button.y = static_cast<Sint32>(at.y);
      SDL_PushEvent(&ev);
    }
    window->PollEvents(engine());
    app->Step(1);
  }
  // Frames, each drawn, until `done`; a full-screen ad is closed with its close button.
  bool StepUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is asked once before each frame and once more after the last, so it may count
    // calls or drive the bus as a side effect.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      auto* net = engine().FindService<ads_sdk::AdNetwork>();
      // Tried on frames 0, 30, 60 and so on, which repeats the tap for as long as an ad stays up.
      if (net && net->onScreen() && i % 30 == 0) {
        const Rect r = UiLayout::Of(engine()).Place(AdOverlay::kClose);
        Answer("tap " + std::to_string(static_cast<int>(r.x + r.w / 2)) + " " + std::to_string(static_cast<int>(r.y + r.h / 2)));
      }
      window->PollEvents(engine());
      window->RouteScreenSize(engine());
      app->Step(1);
      // Events and game steps run on each pass, but only passes 0, 20, 40 and so on are drawn.
      if (i % 20 == 0) {
        window->Draw(engine());
        window->Present();
      }
    }
    return done();
  }
  bool Calm() {
    int calm = 0;
    return StepUntil(
        [&] {
          auto* net = engine().FindService<ads_sdk::AdNetwork>();
          // An ad on screen or a time scale other than 1 starts the count again. With neither, the
          // 60th call in a row succeeds, after 59 frames.
          calm = (net && net->onScreen()) || engine().time().timeScale != 1 ? 0 : calm + 1;
          return calm >= 60;
        },
        2400);
  }
};

// Both runs are asked these in this order and the answers compared as one text, so they must match
// to the character. The position is left out because it is allowed a small difference.
const char* const kEndState[] = {"scene",
                                 "get save coin int",
                                 "get save levels int",
                                 "get var MainUIManager.levelNo",
                                 "get var Time.timeScale",
                                 "get active pausePanel",
                                 "get active TextPanel",
                                 "get active GateOpenBtn",
                                 "get active GateCloseBtn",
                                 "get text levelTime",
                                 "bus",
                                 "get traffic",
                                 "ads"};

TEST_F(ReplayInWindow, APlayThroughTheMenuToTheFirstStopReplaysHeadlessToTheSameEnd) {
  if (IsSkipped() || HasFatalFailure()) return;
  const char* bin = std::getenv("BUSGAME_TEST_BIN");
  if (!bin) GTEST_SKIP() << "BUSGAME_TEST_BIN is not set (run through ctest)";
  ASSERT_TRUE(StepUntil([&] { return engine().activeScene() && engine().activeScene()->name() == "MainMenu"; }, 900));
  ASSERT_TRUE(Calm());
  Click("BackFromPrfile");
  Click("play");
  Click("ModeOne");
  ASSERT_TRUE(StepUntil([&] { return Shown("GaragePanel/StartBtn"); }, 1200));
  ASSERT_TRUE(Calm());
  Click("StartBtn");
  Click("level1");
  ASSERT_TRUE(StepUntil([&] { return engine().activeScene()->name() == "GamePlay" && Shown("TextPanel"); }, 1800));
  ASSERT_TRUE(Calm());
  Click("ClosePanel");

  // To the first stop: the autopilot steers and works the pedals; the doors are the test's clicks.
  AutopilotOptions ao;
  ao.briefingWait = 1e9;
  Autopilot pilot(*app, ao);
  ASSERT_TRUE(StepUntil(
      [&] {
        // Checked before the pilot's update, so the pilot gives no more input once the door button
        // shows.
        if (Shown("GateOpenBtn")) return true;
        pilot.Update();
        return false;
      },
      60 * 300))
      << "the bus never reached a stop; autopilot phase " << pilot.phase();
  Click("GateOpenBtn");
  ASSERT_TRUE(StepUntil([&] { return Shown("GateCloseBtn"); }, 60 * 60)) << "the doors did not open";
  app->Step(30);
  Click("GateCloseBtn");
  app->Step(30);
  Click("Pause");
  app->Step(10);
  ASSERT_TRUE(Shown("pausePanel"));
  Shot("replay_window_paused_at_the_first_stop");

  std::string expected = "";
  // No step comes between these answers and the end of the recording, so both stand at the same
  // moment.
  for (const char* q : kEndState) expected += Answer(q) + "\n";
  const std::string pos = Answer("get pos Player");
  app->StopRecording();

  const std::string questions = file + ".q", answers = file + ".a";
  {
    // The enclosing block closes the stream, which flushes the script to disk before the
    // executable reads it.
    std::ofstream q(questions);
    for (const char* line : kEndState) q << line << '\n';
    // Asked last, so its answer follows the text that must match exactly.
    q << "get pos Player\n";
  }
  const int rc = std::system((std::string(bin) + "/busgame --replay " + file + " --script " + questions + " > " + answers).c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0);
  std::stringstream ss;
  ss << std::ifstream(answers).rdbuf();
  const std::string replayed = ss.str();
  fs::remove(questions);
  fs::remove(answers);
  // The first line of output is the replay's own report; the answers start after it.
  const size_t first = replayed.find('\n');
  ASSERT_NE(first, std::string::npos) << replayed;
  EXPECT_EQ(replayed.rfind("replayed ", 0), 0u) << replayed;
  const std::string rest = replayed.substr(first + 1);
  // Strictly longer, as the position must still follow; this also keeps the substr calls below
  // within the text.
  ASSERT_GT(rest.size(), expected.size()) << replayed;
  EXPECT_EQ(rest.substr(0, expected.size()), expected);
  std::istringstream a(pos), b(rest.substr(expected.size()));
  // The starting values differ so that unreadable positions cannot pass as equal. If neither
  // answer begins with a number, ax and bx both become 0, but ay stays 0 and by stays 1e9, and the
  // check on y fails.
  double ax = 0, ay = 0, az = 0, bx = 1e9, by = 1e9, bz = 1e9;
  a >> ax >> ay >> az;
  b >> bx >> by >> bz;
  EXPECT_NEAR(ax, bx, 0.01) << pos << " / " << rest.substr(expected.size());
  EXPECT_NEAR(ay, by, 0.01);
  EXPECT_NEAR(az, bz, 0.01);
}

}  // namespace
}  // namespace bg::frontend
