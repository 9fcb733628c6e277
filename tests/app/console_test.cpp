// The automation console: scripts and their answers, errors, and the command line.
#include <gtest/gtest.h>

#include "support/binary_fixture.h"
#include <sys/wait.h>
#include <unistd.h>
#include "support/case_name.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/app.h"
#include "app/console.h"
#include "bus/PlayerBusManager.h"
#include "menu/MainUIManager.h"
#include "platform/ui.h"
#include "support/console_app.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

// Runs console scripts given as text and compares everything they print, word for word, with the
// expected answers, then checks the command-line parser and the built executable. Error lines come
// back in the same text as the answers, so one comparison also fixes their order. The app is
// booted before each of the script tests, so a script starts in the Boot scene before any frame
// has run. Calls to Run within one test share the app and the console, so state carries over, but
// line numbers in errors start again at 1. The executable tests start real processes instead,
// where only files in the data directory carry over.
struct ConsoleScript : test::ConsoleTest<::testing::Test> {
  ConsoleScript() { app.Boot(); }
};

// The number after the name is the scene's index in the build list, not a frame count: `load 1`
// answers `Splash 1` too. A bare `step` runs one frame, as `step 1` does, and each of these two
// frames moves on one scene.
TEST_F(ConsoleScript, BootsToTheMenuFrameByFrame) {
  EXPECT_EQ(Run("scene\nstep\nscene\nstep 1\nscene\n"), "Boot 0\nSplash 1\nMainMenu 2\n");
}

TEST_F(ConsoleScript, CommentsAndBlankLinesPrintNothing) {
  EXPECT_EQ(Run("# a comment\n\n   \nscene # trailing comment\n"), "Boot 0\n");
}

// The last `scene` still answers `Boot 0`, which shows that neither `step x` nor `step -1` ran a
// frame before it was refused.
TEST_F(ConsoleScript, ABadLineNamesTheProblemAndItsLineAndTheScriptGoesOn) {
  EXPECT_EQ(Run("scene\nfly away\nstep x\nget var Nope\nstep -1\nscene\n"),
            "Boot 0\n"
            "error: unknown command 'fly' (line 2)\n"
            "error: the number of frames must be a whole number, not 'x' (line 3)\n"
            "error: unknown variable 'Nope' (line 4)\n"
            "error: the number of frames must not be negative (line 5)\n"
            "Boot 0\n");
  EXPECT_EQ(console.errorCount(), 4);
}

// The third line gets no answer, since the script ends at the error instead of going on to it.
TEST_F(ConsoleScript, StrictStopsAtTheFirstErrorWithStatusTwo) {
  int status = 0;
  EXPECT_EQ(Run("scene\nbogus\nscene\n", true, &status), "Boot 0\nerror: unknown command 'bogus' (line 2)\n");
  EXPECT_EQ(status, 2);
}

TEST_F(ConsoleScript, QuitEndsTheScript) {
  // Starts at 1 so that the 0 expected below can only have come from the run.
  int status = 1;
  EXPECT_EQ(Run("scene\nquit\nscene\n", false, &status), "Boot 0\n");
  EXPECT_EQ(status, 0);
}

// An absent int reads as 0 and an absent string as an empty line, hence the two newlines after the
// first 0. Within a quoted value a backslash keeps the quote mark as part of the text, and the
// answer prints it without the backslash.
TEST_F(ConsoleScript, SavedKeysReadAbsentAsZeroOrEmptyAndRoundTrip) {
  EXPECT_EQ(Run("get save coin int\n"
                "get save name string\n"
                "set save coin int 1500\n"
                "set save name string \"Zoë \\\"the\\\" driver\"\n"
                "set save cash int -50\n"
                "get save coin int\n"
                "get save name string\n"
                "get save cash int\n"),
            "0\n\n1500\nZoë \"the\" driver\n-50\n");
  // Looks in the store itself, because a console that misread the value and misprinted it the same
  // way would still pass the comparison above.
  EXPECT_EQ(app.store().GetString("name"), "Zoë \"the\" driver");
}

// The third line leaves out VALUE: that is a usage error, not a value of 0.
TEST_F(ConsoleScript, SavedKeyErrors) {
  EXPECT_EQ(Run("get save coin float\nset save coin int lots\nset save coin int\n"),
            "error: the kind must be int or string, not 'float' (line 1)\n"
            "error: the value must be a whole number, not 'lots' (line 2)\n"
            "error: usage: set save KEY int|string VALUE (line 3)\n");
}

// One answer stays on one line, so whoever reads the output can still match answers to commands.
// The newline comes out as a backslash and an n.
TEST_F(ConsoleScript, ATextWithNewlinesIsPrintedOnOneLine) {
  app.store().SetString("note", "two\nlines");
  EXPECT_EQ(Run("get save note string\n"), "two\\nlines\n");
}

TEST_F(ConsoleScript, ProcessWideVariablesAndTheTimeScale) {
  EXPECT_EQ(Run("get var MainUIManager.levelNo\n"
                "get var MainUIManager.mode\n"
                "get var MainUIManager.carNumber\n"
                "get var MainUIManager.ScoreReward\n"
                "get var PlayerBusManager.isGate_1\n"
                "get var PlayerBusManager.isPick\n"
                "get var PlayerBusManager.isDrop\n"
                "get var PlayerBusManager.isGateClose\n"
                "get var WriteText.isLevel\n"
                "get var WriteText.stringIndex\n"
                "get var Time.timeScale\n"),
            "0\n0\n0\n200\nfalse\nfalse\nfalse\nfalse\nfalse\n0\n1\n");
  EXPECT_EQ(Run("set var MainUIManager.levelNo 7\nget var MainUIManager.levelNo\n"
                "set var WriteText.isLevel true\nget var WriteText.isLevel\n"
                "set var Time.timeScale 0.4\nget var Time.timeScale\n"
                "set var Time.timeScale -1\nset var MainUIManager.mode one\n"),
            "7\ntrue\n0.4\n"
            "error: the time scale must be from 0 to 100, not -1 (line 7)\n"
            "error: MainUIManager.mode must be a whole number, not 'one' (line 8)\n");
  EXPECT_EQ(MainUIManager::levelNo, 7);
  // Still 0.4, so the refused -1 did not touch the value set before it.
  EXPECT_EQ(app.engine().time().timeScale, 0.4);
}

// Every command and variable has one registration: a second would replace or shadow the first.
TEST_F(ConsoleScript, ACommandOrVariableRegisteredTwiceIsRefused) {
  // The check is on the command's words; the empty handler is there only to make the call
  // complete.
  EXPECT_THROW(console.Register({"scene"}, Recorded::No, "scene", [](Console&, const std::vector<std::string>&) {}), std::logic_error);
  EXPECT_THROW(console.RegisterVar("MainUIManager.mode", &MainUIManager::mode), std::logic_error);
  EXPECT_THROW(console.RegisterVar("PlayerBusManager.isPick", &PlayerBusManager::isPick), std::logic_error);
  // The whole list of words is the key, so this does not clash with `scene`. When both could match
  // a line, the longer one takes it rather than `scene` with an argument.
  console.Register({"scene", "again"}, Recorded::No, "scene again", [](Console& c, const std::vector<std::string>&) { c.Print("ok"); });
  EXPECT_EQ(Run("scene again\n"), "ok\n") << "longer words are a command of their own";
}

// Whether a command's line goes into the replay is what its registration says, and only a line that
// worked is kept.
TEST_F(ConsoleScript, ARecordedCommandIsKeptAsTypedAndAnUnrecordedOneIsNot) {
  // The process id keeps test processes that run at the same time from writing to the same file.
  const fs::path file = fs::temp_directory_path() / ("busgame-recorded-" + std::to_string(getpid()) + ".txt");
  std::string error;
  ASSERT_TRUE(app.StartRecording(file.string(), {}, error)) << error;
  // The handler gets the words after the command's own, so a bare `paint` arrives with an empty
  // list. Throwing ConsoleError is how a handler reports that its line failed, and a failed line
  // is not recorded.
  console.Register({"paint"}, Recorded::Yes, "paint COLOUR", [](Console&, const std::vector<std::string>& a) {
    if (a.empty()) throw ConsoleError("paint what?");
  });
  console.Register({"peek"}, Recorded::No, "peek", [](Console& c, const std::vector<std::string>&) { c.Print("0"); });
  Run("paint \"sky blue\"\npeek\npaint\nset save coin int 5\nget save coin int\nstep 1\n");
  app.StopRecording();
  std::ifstream in(file);
  std::string line, kept;
  // Only lines that begin with one of this script's words are gathered, in file order, so anything
  // else the recording holds does not affect the comparison. `rfind(x, 0) == 0` tests for a
  // prefix.
  while (std::getline(in, line))
    if (line.rfind("paint", 0) == 0 || line.rfind("peek", 0) == 0 || line.rfind("set ", 0) == 0 || line.rfind("get ", 0) == 0 ||
        line.rfind("step", 0) == 0)
      kept += line + "\n";
  fs::remove(file);
  EXPECT_EQ(kept, "paint \"sky blue\"\nset save coin int 5\n") << "a failed paint, the questions and the step are not kept";
}

TEST(ConsoleNumbers, AreTheShortestTextThatReadsBackTheSame) {
  // Needs the shortest text for a float: widened to double first, 0.4f would print as
  // 0.4000000059604645.
  EXPECT_EQ(Console::Number(0.4f), "0.4");
  EXPECT_EQ(Console::Number(0.4), "0.4");
  EXPECT_EQ(Console::Number(12), "12");
  EXPECT_EQ(Console::Number(0), "0");
  EXPECT_EQ(Console::Number(-50), "-50");
  // This sum is not the double nearest to 0.3, so it takes 17 digits to read back as the same
  // value.
  EXPECT_EQ(Console::Number(0.1 + 0.2), "0.30000000000000004");
  // The largest 32-bit int must keep every digit; passed through a float it would become
  // 2147483648.
  EXPECT_EQ(Console::Number(2147483647), "2147483647");
  EXPECT_EQ(Console::Number(1.0 / 3), "0.3333333333333333");
}

// Adds a small tree to the booted app: a panel with the children play, label, bar and tagged, in
// that order. The tree test relies on the order, both for its listing and for `GetChild(2)` being
// the bar.
struct ConsoleObjects : ConsoleScript {
  Button* button = nullptr;
  GameObject* panel = nullptr;
  int clicks = 0;
  ConsoleObjects() {
    Engine& e = app.engine();
    panel = e.CreateObject("panel");
    button = e.CreateObject("play", panel)->AddComponent<Button>();
    button->rect = Rect{100, 100, 200, 80};  // a tap at its centre reaches it
    button->onClick.Connect(*button, [this] { ++clicks; });
    e.CreateObject("label", panel)->AddComponent<Text>()->text = "line one\nline two";
    Image* bar = e.CreateObject("bar", panel)->AddComponent<Image>();
    bar->fillAmount = 0.25f;
    e.CreateObject("tagged", panel)->SetTag("Player");
  }
};

TEST_F(ConsoleObjects, ReadActiveTextAndFillByNamePathOrTag) {
  EXPECT_EQ(Run("get active play\nget active panel/play\nget active tag:Player\nget text label\nget fill bar\n"),
            "true\ntrue\ntrue\nline one\\nline two\n0.25\n");
  // Only the parent is switched off, yet `play` answers false: the answer takes the ancestors into
  // account. An inactive object can still be found by its name.
  panel->SetActive(false);
  EXPECT_EQ(Run("get active play\n"), "false\n");
  // An object that exists but lacks the component gets a different error from a name that matches
  // nothing.
  EXPECT_EQ(Run("get text play\nget fill label\nget active nothing\n"),
            "error: 'play' has no text (line 1)\n"
            "error: 'label' has no image (line 2)\n"
            "error: no object 'nothing' (line 3)\n");
}

TEST_F(ConsoleObjects, ClickPressesOnlyAButtonThatIsActiveAndInteractable) {
  EXPECT_EQ(Run("click play\n"), "");
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  EXPECT_EQ(Run("click play\n"), "error: button 'play' is not interactable (line 1)\n");
  button->interactable = true;
  panel->SetActive(false);
  // The label is inactive as well, being under the same panel, but the error is about the missing
  // button: that is checked before whether the object is active.
  EXPECT_EQ(Run("click play\nclick label\n"),
            "error: button 'play' is not active (line 1)\nerror: 'label' has no button (line 2)\n");
  // Still the one press from the start; the refused clicks did not reach the handler.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ConsoleObjects, ClickIsATapThatAWidgetOnTopTakes) {
  Image* cover = app.engine().CreateObject("cover")->AddComponent<Image>();
  cover->rect = Rect{150, 120, 300, 100};  // over the button's centre (200, 140)
  // `get covered` gives a line for each covered control, naming it and then what covers it, and
  // closes with `end`.
  EXPECT_EQ(Run("click play\nget covered\n"),
            "error: 'play' is covered by 'cover' (line 1)\nplay cover\nend\n");
  EXPECT_EQ(clicks, 0);
  cover->color.a = 0;  // an invisible image lets the tap through
  EXPECT_EQ(Run("click play\n"), "");
  cover->color.a = 1;
  // Now far from the button's centre, so only the modal flag can explain the next refusal.
  cover->rect = Rect{600, 400, 100, 100};
  cover->modal = true;  // a modal panel takes every tap outside it too
  EXPECT_EQ(Run("click play\n"), "error: 'play' is covered by 'cover' (line 1)\n");
  // The single press is the one made while the cover was invisible.
  EXPECT_EQ(clicks, 1);
}

// The button's centre is at (1175, 640), beyond the right edge of a screen 720 wide. The click
// lands only if it goes to where the layout has placed the button for that screen, not to the
// rectangle as it was set.
TEST_F(ConsoleObjects, ClickUsesTheScreenSizeOfTheLayout) {
  button->rect = Rect{1100, 600, 150, 80};  // the bottom right corner
  EXPECT_EQ(Run("set screen 720 1280\nclick play\n"), "");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Run("set screen 10 10\n"), "error: screen size out of range: 10x10 (line 1)\n");
}

TEST_F(ConsoleObjects, TreeListsTheSubtreeThenEnd) {
  // Child 2 is the bar. An inactive object is still listed, with a mark.
  panel->GetChild(2)->SetActive(false);
  EXPECT_EQ(Run("tree panel\n"),
            "panel\n"
            "  play [Button]\n"
            "  label [Text]\n"
            "  bar (inactive) [Image]\n"
            "  tagged tag:Player\n"
            "end\n");
}

TEST_F(ConsoleScript, LogPrintsTheLinesSinceTheLastLogThenEnd) {
  // Reading the log uses up its lines, so this empties it before the two lines under test are
  // written.
  Run("log\n");  // what the boot logged
  app.engine().log().Info("first");
  app.engine().log().Error("second\nline");
  EXPECT_EQ(Run("log\nlog\n"), "first\nsecond\\nline\nend\nend\n");
}

// Frames here are 1/60 s: 0.5 s is 30 of them, and 0.01 s, less than one, is rounded up to a whole
// frame. At time scale 0 a wait measured in game time would never end, which is why real time is
// counted.
TEST_F(ConsoleScript, WaitStepsWholeFramesOfSimulatedRealTime) {
  const uint64_t start = app.engine().frameCount();
  Run("set var Time.timeScale 0\nwait 0.5\n");
  EXPECT_EQ(app.engine().frameCount() - start, 30u) << "real time passes at time scale 0";
  Run("wait 0.01\n");
  EXPECT_EQ(app.engine().frameCount() - start, 31u) << "at least that much: one whole frame";
  Run("wait 0\n");
  EXPECT_EQ(app.engine().frameCount() - start, 31u);
}

// No `step` comes between `load` and `scene`, so the change cannot be waiting for a frame. A
// number is taken as an index, and a failed load leaves the current scene as it was.
TEST_F(ConsoleScript, LoadByNameOrIndexIsImmediate) {
  EXPECT_EQ(Run("load MainMenu\nscene\nload 1\nscene\nload Nowhere\nload 9\nscene\n"),
            "MainMenu 2\nSplash 1\n"
            "error: no scene 'Nowhere' in the build list (line 5)\n"
            "error: no scene '9' in the build list (line 6)\n"
            "Splash 1\n");
}

// The level number goes back to 0, while the coins and the device's memory stay. The scene is Boot
// again, and it takes two more frames to reach the menu.
TEST_F(ConsoleScript, RestartResetsProcessStateKeepsSavesAndDeviceFactsAndBootsAgain) {
  EXPECT_EQ(Run("step 2\n"
                "set var MainUIManager.levelNo 5\n"
                "set save coin int 1000\n"
                "set device memory 1024\n"
                "restart\n"
                "scene\n"
                "get var MainUIManager.levelNo\n"
                "get save coin int\n"
                "step 2\n"
                "scene\n"),
            "Boot 0\n0\n1000\nMainMenu 2\n");
  EXPECT_EQ(app.engine().device().systemMemoryMB, 1024);
  EXPECT_EQ(app.generation(), 2u);
}

TEST_F(ConsoleScript, LogLinesOfTheOldEngineAreNotLostInARestart) {
  Run("log\n");
  app.engine().log().Info("before restart");
  // Only the start of the output is compared, since lines logged by the new engine's boot may
  // follow.
  EXPECT_EQ(Run("restart\nlog\n").rfind("before restart\n", 0), 0u) << "the old engine's unread lines come first";
}

// --- the command line ---------------------------------------------------------------------------------

struct ArgsCase {
  std::vector<std::string> args;
  const char* error;  // "" = accepted
};

// Each case runs as a test of its own, so a wrong message for one option does not hide the others.
class CommandLine : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLine, AcceptsGoodOptionsAndNamesTheBadOne) {
  std::vector<std::string> words = {"busgame"};
  words.insert(words.end(), GetParam().args.begin(), GetParam().args.end());
  // These pointers refer to the strings in `words`, which must therefore not grow or change until
  // parsing is done.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  AppOptions o;
  std::string error;
  bool ok = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error);
  // The expected result follows from the expected message: an accepted line must return true and
  // also leave the error empty.
  EXPECT_EQ(ok, std::string(GetParam().error).empty()) << error;
  EXPECT_EQ(error, GetParam().error);
}

// Several limits are tried from both sides: level 10 passes and 11 fails, and a pace of 1 passes
// while 1.01 and 0 fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        ArgsCase{{}, ""}, ArgsCase{{"--headless", "--strict", "--fps", "30", "--seed", "7"}, ""},
        ArgsCase{{"--window", "--script", "a.txt", "--data-dir", "/tmp/x", "--ads-debug"}, ""},
        ArgsCase{{"--autoplay", "all"}, ""}, ArgsCase{{"--autoplay", "10"}, ""}, ArgsCase{{"--monkey", "500"}, ""},
        ArgsCase{{"--language", "pt_BR"}, ""}, ArgsCase{{"--language", "en_XA"}, ""},
        ArgsCase{{"--language", "pt"}, "option --language needs a known language code (en, de, es, fr, pt_BR, en_XA), not 'pt'"},
        ArgsCase{{"--language"}, "option --language needs a value"},
        ArgsCase{{"--bogus"}, "unknown option '--bogus'"}, ArgsCase{{"headless"}, "unknown option 'headless'"},
        ArgsCase{{"--fps"}, "option --fps needs a value"},
        ArgsCase{{"--fps", "0"}, "option --fps needs a frame rate above 0 (at most 10000), not '0'"},
        ArgsCase{{"--fps", "fast"}, "option --fps needs a frame rate above 0 (at most 10000), not 'fast'"},
        ArgsCase{{"--seed", "-1"}, "option --seed needs a whole number from 0 to 4294967295, not '-1'"},
        ArgsCase{{"--autoplay", "11"}, "option --autoplay needs a level from 1 to 10 or 'all', not '11'"},
        ArgsCase{{"--monkey", "0"}, "option --monkey needs a number of presses from 1 to 1000000, not '0'"},
        ArgsCase{{"--script", ""}, "option --script needs a file name"},
        ArgsCase{{"--data-dir"}, "option --data-dir needs a value"}, ArgsCase{{"--pace", "0.5"}, ""},
        ArgsCase{{"--pace", "1"}, ""},
        ArgsCase{{"--pace", "0"}, "option --pace needs a factor above 0 and at most 1, not '0'"},
        ArgsCase{{"--pace", "1.01"}, "option --pace needs a factor above 0 and at most 1, not '1.01'"},
        ArgsCase{{"--pace", "-0.5"}, "option --pace needs a factor above 0 and at most 1, not '-0.5'"},
        ArgsCase{{"--pace", "slow"}, "option --pace needs a factor above 0 and at most 1, not 'slow'"},
        ArgsCase{{"--pace"}, "option --pace needs a value"}),
    [](const auto& i) {
      // GoogleTest needs a distinct, non-empty name for each case, so the words are joined to make
      // one. The case without any words would have nothing to build on and gets a fixed name.
      std::string words;
      for (const auto& w : i.param.args) words += w + " ";
      return i.param.args.empty() ? std::string("NoOptions") : test::CaseName(words);
    });

TEST(CommandLineValues, LandInTheOptions) {
  std::vector<std::string> words = {"busgame", "--headless", "--fps", "30", "--seed", "99", "--ads-debug",
                                    "--autoplay", "3", "--monkey", "12", "--data-dir", "/tmp/d", "--pace", "0.65"};
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.fps, 30);
  EXPECT_EQ(o.seed, 99u);
  EXPECT_TRUE(o.adsDebug);
  // Kept as text, since the option also accepts `all`.
  EXPECT_EQ(o.autoplay, "3");
  EXPECT_EQ(o.monkey, 12);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.pace, 0.65);
}

// No option is passed, so the app would need a window. The refusal must be a single line on
// standard error, with the same status 2 that a bad option gives.
TEST(RunAppTest, WithoutAWindowInTheBuildItPointsAtHeadless) {
  std::vector<std::string> words = {"busgame"};
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  testing::internal::CaptureStderr();
  int status = RunApp(1, argv.data());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line";
}

// --- the executable --------------------------------------------------------------------------------------

using Binary = test::BinaryFixture;

TEST_F(Binary, SavesPersistInTheDataDirectoryAcrossRuns) {
  int st = 0;
  EXPECT_EQ(Run("--headless --data-dir " + dir + "/data", "set save coin int 2000\nset save name string Ann\n", st), "");
  EXPECT_EQ(st, 0);
  // A second process reads the values back, so they can only have come from the data directory.
  EXPECT_EQ(Run("--headless --data-dir " + dir + "/data", "get save coin int\nget save name string\n", st),
            "2000\nAnn\n");
  EXPECT_TRUE(fs::exists(dir + "/data/saves.dat"));
}

// Two copies on a data folder that does not exist yet: the first makes it and holds it from the
// start, so its writes land and the copy started next is the one that keeps them in memory only.
TEST_F(Binary, TheFirstCopyOnAFreshDataFolderHoldsItAndKeepsItsWrites) {
  const std::string data = dir + "/fresh/busgame", out1 = dir + "/first.txt", err1 = dir + "/first-err.txt";
  // The pipe feeds the first copy's standard input, and that copy keeps running while the pipe
  // stays open. The pipe goes one way only, so its output goes to files that the test can poll.
  FILE* first = ::popen((exe + " --headless --data-dir " + data + " > " + out1 + " 2> " + err1).c_str(), "w");
  ASSERT_NE(first, nullptr);
  std::fputs("get save coin int\n", first);
  // Without the flush the line could stay in this process's buffer, and the loop below would wait
  // for an answer to a command that was never sent.
  std::fflush(first);
  // Polls every 10 ms, up to 1000 times, so for about 10 s at least before giving up. The answer
  // shows that the first copy is up before the second one starts.
  for (int i = 0; i < 1000 && Slurp(out1).empty(); ++i) ::usleep(10000);
  ASSERT_EQ(Slurp(out1), "0\n") << "the first copy did not answer: " << Slurp(err1);

  int st = 0;
  // The second copy reads back its own 9 and exits with 0: a folder in use brings a warning, not a
  // failure.
  EXPECT_EQ(Run("--headless --data-dir " + data, "set save coin int 9\nget save coin int\n", st), "9\n");
  EXPECT_EQ(st, 0);
  EXPECT_NE(Slurp(dir + "/err.txt").find("Another copy of the game is using the saved values in " + data),
            std::string::npos)
      << Slurp(dir + "/err.txt");

  std::fputs("set save coin int 5\n", first);
  // Closing the pipe ends the first copy's input, and `pclose` waits for it to exit, so its write
  // is finished before the last run reads the folder.
  EXPECT_EQ(WEXITSTATUS(::pclose(first)), 0);
  EXPECT_EQ(Slurp(err1), "") << "the first copy's writes are its own";
  // A 9 here would mean that the second copy had written to the folder after all.
  EXPECT_EQ(Run("--headless --data-dir " + data, "get save coin int\n", st), "5\n");
}

TEST_F(Binary, ReadsAScriptFileAndStrictExitsWithTwo) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the executable opens it.
  std::ofstream(dir + "/s.txt") << "scene\nnonsense\nscene\n";
  int st = 0;
  EXPECT_EQ(Run("--headless --memory-store --script " + dir + "/s.txt", "", st),
            "Boot 0\nerror: unknown command 'nonsense' (line 2)\nBoot 0\n");
  // Without `--strict` a bad line does not change the exit status; the same file gives 2 below.
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Run("--headless --memory-store --strict --script " + dir + "/s.txt", "", st),
            "Boot 0\nerror: unknown command 'nonsense' (line 2)\n");
  EXPECT_EQ(st, 2);
}

TEST_F(Binary, BadOptionsAndMissingScriptsAreClearErrors) {
  int st = 0;
  Run("--headless --frobnicate", "", st);
  EXPECT_EQ(st, 2);
  std::stringstream err;
  err << std::ifstream(dir + "/err.txt").rdbuf();
  EXPECT_NE(err.str().find("unknown option '--frobnicate'"), std::string::npos) << err.str();
  // A script that cannot be opened ends the run with status 2 even without `--strict`, unlike a
  // bad line within a script.
  Run("--headless --memory-store --script " + dir + "/missing.txt", "", st);
  EXPECT_EQ(st, 2);
}

}  // namespace
}  // namespace bg
