// Replays played back in the same process: a console session and a monkey run that finds a breach
// come back to the same state and the same breach; a replay that is not one, or is broken, is
// refused with the reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/console.h"
#include "app/monkey.h"
#include "app/replay.h"
#include "platform/ui.h"
#include "support/case_name.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  std::string path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "busgame-replay-XXXXXX").string();
    path = ::mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

std::string Slurp(const std::string& file) {
  std::stringstream ss;
  ss << std::ifstream(file).rdbuf();
  return ss.str();
}

// Plays FILE on a fresh app (its seed and saved values); `prepare` runs on every engine first (a
// test's planted hook). Returns the replay's report; the app is kept for questions.
std::string Replayed(const std::string& file, std::unique_ptr<App>& app, const std::function<void(Engine&)>& prepare = {}) {
  Replay r;
  std::string error;
  EXPECT_TRUE(LoadReplay(file, r, error)) << error;
  app = std::make_unique<App>(AppOptions{.headless = true, .memoryStore = true, .seed = r.seed});
  if (prepare) {
    app->onEngineCreated.push_back(prepare);
    prepare(app->engine());
  }
  for (auto& [k, v] : r.ints) app->store().SetInt(k, v);
  for (auto& [k, v] : r.strings) app->store().SetString(k, v);
  app->Boot();
  std::ostringstream out;
  EXPECT_TRUE(PlayReplay(*app, r, out)) << out.str();
  return out.str();
}

// The answers to the same questions, asked of two games.
std::string Answers(App& app, const std::vector<std::string>& lines) {
  std::ostringstream out;
  Console c(app, out);
  int n = 0;
  for (const std::string& l : lines) c.ExecuteLine(l, ++n);
  return out.str();
}

const std::vector<std::string> kState = {"scene",
                                         "get save coin int",
                                         "get save levels int",
                                         "get save motto string",
                                         "get var MainUIManager.levelNo",
                                         "get var MainUIManager.carNumber",
                                         "get var Time.timeScale",
                                         "get active TextPanel",
                                         "get active pausePanel",
                                         "get pos Player",
                                         "get traffic",
                                         "ads"};

// A console session of taps, clicks, saved values, an app restart, the background, and driving in
// a level plays back to the same state, and its file reads as the console's commands.
TEST(Replay, AConsoleSessionPlaysBackToTheSameState) {
  TempDir tmp;
  const std::string file = tmp.path + "/session.txt";
  App app{AppOptions{.headless = true, .memoryStore = true, .seed = 77}};
  app.store().SetInt("coin", 1234);
  app.store().SetString("motto", "Ann \"the driver\"");
  std::string error;
  ASSERT_TRUE(app.StartRecording(file, {}, error)) << error;
  app.Boot();
  std::ostringstream out;
  Console c(app, out);
  int n = 0;
  for (const char* l : {"wait 6", "click BackFromPrfile", "set save coin int 50000", "restart", "wait 6",
                        "click BackFromPrfile", "click play", "background", "step 30", "foreground", "wait 2", "adclose",
                        "wait 1", "click ModeOne", "wait 12", "click StartBtn", "click level1", "wait 12", "click ClosePanel",
                        "wait 3", "drive 1 0.2", "wait 4", "drive 0.5 -0.5 0.2", "wait 2", "click Pause", "step 10"})
    ASSERT_EQ(c.ExecuteLine(l, ++n), Console::Status::Ok) << l << ": " << out.str();
  const std::string recorded = Answers(app, kState);
  app.StopRecording();

  const std::string text = Slurp(file);
  for (const char* line : {"\nseed 77\n", "\nsave int coin 1234\n", "\nsave string motto \"Ann \\\"the driver\\\"\"\n",
                           "\nset save coin int 50000\n", "\nrestart\n", "\nbackground\n", "\ndrive 1 0.2 0\n", "\nend\n"})
    EXPECT_NE(text.find(line), std::string::npos) << "the replay lacks " << line;
  EXPECT_EQ(text.find("get pos"), std::string::npos) << "questions are not recorded";

  std::unique_ptr<App> again;
  const std::string report = Replayed(file, again);
  EXPECT_NE(report.find("replayed "), std::string::npos) << report;
  EXPECT_EQ(report.find("may play differently"), std::string::npos) << report;
  EXPECT_EQ(Answers(*again, kState), recorded);
  EXPECT_EQ(Answers(*again, {"get active pausePanel"}), "true\n");
}

// A fault planted for the test: every second press of "play" or "Pause" takes 7 coins, which no
// rule of the game allows. It lives only in this test's engines.
struct PlantedFault : Component {
  int presses = 0;
  const Scene* seen = nullptr;
  void OnUpdate() override {
    if (engine().activeScene() == seen) return;
    seen = engine().activeScene();  // a scene is whole once it is active: its buttons are there
    for (const char* name : {"play", "Pause"}) {
      GameObject* o = engine().Find(name);
      if (Button* b = o ? o->GetComponent<Button>() : nullptr)
        b->onClick.Connect(*this, [this] {
          if (++presses % 2 == 0) engine().store().AddInt("coin", -7);
        });
    }
  }
};

void Plant(Engine& e) { e.persistentScene().CreateObject("PlantedFault")->AddComponent<PlantedFault>(); }

TEST(Replay, AMonkeyBreachComesBackFromItsReplay) {
  TempDir tmp;
  const std::string file = tmp.path + "/monkey.txt";
  App app{AppOptions{.headless = true, .memoryStore = true}};
  app.onEngineCreated.push_back(Plant);
  Plant(app.engine());
  std::string error;
  ASSERT_TRUE(app.StartRecording(file, {"monkey"}, error)) << error;
  app.Boot();
  Monkey m(app, 4);
  // Until the first breach (the random choices depend on the standard library's distributions).
  for (int i = 0; i < 60 && m.stats().violations.empty(); ++i) m.Run(50);
  const std::vector<std::string> breaches = m.stats().violations;
  app.StopRecording();
  ASSERT_FALSE(breaches.empty()) << "the planted fault was never met";
  EXPECT_NE(breaches.front().find("\"coin\" changed by -7"), std::string::npos) << breaches.front();

  std::unique_ptr<App> again;
  const std::string report = Replayed(file, again, Plant);
  std::string expected;
  for (const std::string& v : breaches) expected += "violation: " + v + "\n";
  EXPECT_NE(report.find(expected), std::string::npos) << report;
  EXPECT_EQ(again->store().GetInt("coin"), app.store().GetInt("coin"));
  // Without the fault the same inputs break nothing.
  std::unique_ptr<App> clean;
  EXPECT_EQ(Replayed(file, clean).find("violation"), std::string::npos);
}

struct BadReplay {
  const char* name;
  const char* text;
  const char* error;  // "" = it loads
};

class ReplayFiles : public ::testing::TestWithParam<BadReplay> {};

TEST_P(ReplayFiles, AreReadOrRefusedWithTheReason) {
  TempDir tmp;
  const std::string file = tmp.path + "/r.txt";
  std::ofstream(file) << GetParam().text;
  Replay r;
  std::string error;
  const bool ok = LoadReplay(file, r, error);
  if (*GetParam().error == 0) {
    EXPECT_TRUE(ok) << error;
  } else {
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayFiles,
    ::testing::Values(BadReplay{"script", "scene\nstep 2\n", "line 1: not a replay"},
                      BadReplay{"empty", "", "not a replay (empty)"},
                      BadReplay{"later_format", "replay 2\nstart\n", "replay format 2 is not known"},
                      BadReplay{"header_without_start", "replay 1\nseed 3\n", "the header does not end"},
                      BadReplay{"bad_seed", "replay 1\nseed -4\nstart\n", "line 2: the seed must be"},
                      BadReplay{"bad_saved_number", "replay 1\nsave int coin lots\nstart\n", "'coin' is not a whole number"},
                      BadReplay{"bad_frame_time", "replay 1\nstart\nframe -1\n", "line 3: a frame time must be"},
                      BadReplay{"unterminated_quote", "replay 1\nsave string name \"Ann\nstart\n", "unterminated quote"},
                      BadReplay{"cut_off_last_line", "replay 1\nstart\nframe 0.02\ntap 1", ""}),
    [](const auto& i) { return test::CaseName(i.param.name); });

// What a recording cut off by a kill holds: its frames up to the last one written, not the events
// after it; one from another build plays, and says so.
TEST(Replay, ACutOffRecordingEndsWithItsLastFrameAndAnotherBuildIsTold) {
  TempDir tmp;
  const std::string file = tmp.path + "/cut.txt";
  std::ofstream(file) << "replay 1\nbuild not-this-one\nseed 9\nstart\nframe 0.02\nframe\nset save coin int 5\nframe\n"
                         "set save coin int 6\ntap 640";
  Replay r;
  std::string error;
  ASSERT_TRUE(LoadReplay(file, r, error)) << error;
  EXPECT_EQ(r.frames, 3);
  EXPECT_EQ(r.ending, "");
  std::unique_ptr<App> app;
  const std::string report = Replayed(file, app);
  EXPECT_NE(report.find("replay: made by build not-this-one, this is build " + std::string(BuildId())), std::string::npos)
      << report;
  EXPECT_NE(report.find("replayed 3 frames; the recording stops there"), std::string::npos) << report;
  EXPECT_EQ(app->store().GetInt("coin"), 5) << "what came after the last frame is not played";
  EXPECT_DOUBLE_EQ(app->engine().time().unscaledTime, 0.06);
}

}  // namespace
}  // namespace bg
