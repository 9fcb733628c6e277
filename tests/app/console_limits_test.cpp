// The console's bounds and ranges, and the run's status when its script or its answers fail: a
// value that would run for days or break a variable is an error naming the bound.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/console.h"
#include "platform/store_file.h"
#include "support/binary_fixture.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

struct Refused {
  const char* line;
  const char* error;
};

class ConsoleBounds : public ::testing::TestWithParam<Refused> {};

TEST_P(ConsoleBounds, AreErrorsNamingTheBound) {
  AppOptions o;
  o.headless = true;
  o.memoryStore = true;
  App app(o);
  app.Boot();
  std::ostringstream out;
  Console console(app, out);
  std::istringstream in(GetParam().line);
  EXPECT_EQ(console.Run(in, false), 0);
  EXPECT_EQ(out.str(), std::string("error: ") + GetParam().error + " (line 1)\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleBounds,
    ::testing::Values(Refused{"wait 1e30", "the seconds must be at most 3600, not 1e30"},
                      Refused{"wait 1e300", "the seconds must be at most 3600, not 1e300"},
                      Refused{"step 2147483647", "the number of frames must be at most 1000000, not 2147483647"},
                      Refused{"monkey 100000000", "monkey: the number of actions must be from 1 to 1000000, not 100000000"},
                      Refused{"set var TimerTest.timer 1e39", "TimerTest.timer must be from 0 to 86400, not 1e39"},
                      Refused{"set var Listener.volume -5", "listener volume must be from 0 to 1, not -5"},
                      Refused{"set var MainUIManager.levelNo -2147483648",
                              "MainUIManager.levelNo must be from 0 to 10, not -2147483648"},
                      Refused{"set var MainUIManager.carNumber 5", "MainUIManager.carNumber must be from 0 to 4, not 5"},
                      Refused{"set var Time.timeScale 1e300", "the time scale must be from 0 to 100, not 1e300"}),
    [](const auto& i) {
      std::string n = i.param.line;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// The built executable in a temporary folder, run through a shell line of the test's own.
struct Executable : test::BinaryFixture {
  int Status(const std::string& shell) {
    int st = std::system(shell.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::string Err() { return Slurp(dir + "/err.txt"); }
};

TEST_F(Executable, AScriptThatIsADirectoryIsAnError) {
  fs::create_directory(dir + "/scripts");
  EXPECT_EQ(Status(exe + " --headless --memory-store --script " + dir + "/scripts 2>" + dir + "/err.txt"), 2);
  EXPECT_NE(Err().find("is a directory"), std::string::npos) << Err();
}

TEST_F(Executable, AnswersThatCannotBeWrittenEndTheRunWithAnError) {
  std::ofstream(dir + "/s.txt") << "scene\nscene\n";
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(Status(exe + " --headless --memory-store --script " + dir + "/s.txt >/dev/full 2>" + dir + "/err.txt"), 2)
        << Err();
  }
  EXPECT_EQ(Status(exe + " --headless --memory-store --script " + dir + "/s.txt >&- 2>" + dir + "/err.txt"), 2) << Err();
  EXPECT_NE(Err().find("cannot be written"), std::string::npos) << Err();
}

// A write that failed is retried when the app goes to the background, before a restart and at quit.
// The data folder cannot be made while a file stands where its parent should be; removing the file is
// the space coming back.
class PendingWrite : public ::testing::TestWithParam<const char*> {};

TEST_P(PendingWrite, IsRetriedAndLogged) {
  std::string t = (fs::temp_directory_path() / "busgame-retry-XXXXXX").string();
  const std::string root = ::mkdtemp(t.data());
  const std::string data = root + "/sub/busgame";
  std::ofstream(root + "/sub") << "in the way";
  const std::string moment = GetParam();
  std::string log;
  {
    AppOptions o;
    o.headless = true;
    o.dataDir = data;
    App app(o);
    app.Boot();
    std::ostringstream out;
    Console console(app, out);
    console.ExecuteLine("set save coin int 5100", 1);
    fs::remove(root + "/sub");
    if (moment != "quit") console.ExecuteLine(moment, 2);
    if (moment != "quit") {
      EXPECT_EQ(FileStore(data).GetInt("coin"), 5100) << "written at " << moment;
      for (const LogLine& l : console.TakeLog()) log += l.text + "\n";
    }
  }
  EXPECT_EQ(FileStore(data).GetInt("coin"), 5100);
  if (moment != "quit") {
    EXPECT_NE(log.find("could not be written before were written"), std::string::npos) << log;
  }
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Moments, PendingWrite, ::testing::Values("background", "restart", "quit"),
                         [](const auto& i) { return std::string(i.param); });

}  // namespace
}  // namespace bg
