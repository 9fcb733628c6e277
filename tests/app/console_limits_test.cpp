// The console's bounds and ranges, and the run's status when its script or its answers fail: a
// value that would run for days or break a variable is an error naming the bound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/console.h"
#include "platform/store_file.h"
#include "support/binary_fixture.h"
#include "support/case_name.h"

extern char** environ;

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

// Scripts and standard input have bounds: a line too long (a file with no newline, /dev/zero) ends
// the run with status 2 and an error naming the source and the line, before memory grows with it.
struct LongInput {
  const char* name;
  const char* shell;  // {exe} the game, {dir} the test's folder
  const char* error;  // on standard error
};

class InputBounds : public Executable, public ::testing::WithParamInterface<LongInput> {};

TEST_P(InputBounds, EndTheRunNamingTheLine) {
  std::string shell = GetParam().shell;
  for (auto [key, value] : {std::pair<std::string, std::string>{"{exe}", exe}, {"{dir}", dir}})
    for (size_t at; (at = shell.find(key)) != std::string::npos;) shell.replace(at, key.size(), value);
  EXPECT_EQ(Status(shell + " 2>" + dir + "/err.txt >" + dir + "/out.txt"), 2) << Err();
  EXPECT_NE(Err().find(GetParam().error), std::string::npos) << Err();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputBounds,
    ::testing::Values(LongInput{"dev_zero", "{exe} --headless --memory-store --script /dev/zero",
                                "busgame: the script '/dev/zero': line 1 is longer than 1048576 bytes"},
                      LongInput{"third_line_of_stdin",
                                "(printf 'scene\\nscene\\n'; head -c 2000000 /dev/zero | tr '\\0' x) | {exe} --headless "
                                "--memory-store",
                                "busgame: standard input: line 3 is longer than 1048576 bytes"}),
    [](const auto& i) { return test::CaseName(i.param.name); });

// What the console echoes back (an unknown command's name) never holds a raw control byte.
TEST_F(Executable, ErrorsEchoControlBytesEscaped) {
  std::ofstream(dir + "/s.txt") << "\x1b]0;owned\x07\n\x1b[2J\n";
  EXPECT_EQ(Status(exe + " --headless --memory-store --script " + dir + "/s.txt >" + dir + "/out.txt"), 0);
  EXPECT_EQ(Slurp(dir + "/out.txt"),
            "error: unknown command '\\x1b]0;owned\\x07' (line 1)\nerror: unknown command '\\x1b[2J' (line 2)\n");
}

// SIGTERM, SIGINT and SIGHUP end the run as `quit` does: a save write that failed is tried again
// (here the data folder could not be made until the file in its way went), the replay ends with the
// signal's name, and the signal then ends the process. The game is waiting on its input meanwhile.
struct StopCase {
  const char* name;
  int signal;
};

class StopSignalRun : public Executable, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopSignalRun, RetriesTheFailedWriteAndEndsTheReplay) {
  const std::string data = dir + "/sub/busgame", record = dir + "/run.txt";
  std::ofstream(dir + "/sub") << "in the way";
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addopen(&fa, 2, (dir + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string a0 = exe, a1 = "--headless", a2 = "--data-dir", a3 = data, a4 = "--record", a5 = record;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  close(in[0]);
  close(out[1]);
  const std::string commands = "set save coin int 5100\nstep 2\nget save coin int\n";
  ASSERT_EQ(write(in[1], commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
  std::string answer;
  char c = 0;
  while (answer.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) answer += c;
  EXPECT_EQ(answer, "5100\n") << Err();
  fs::remove(dir + "/sub");  // the space comes back
  kill(pid, GetParam().signal);
  int status = 0;
  waitpid(pid, &status, 0);
  close(in[1]);
  close(out[0]);
#ifdef BUSGAME_SANITIZED
  EXPECT_TRUE(WIFSIGNALED(status) || WIFEXITED(status));
#else
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status) << ": " << Err();
  EXPECT_EQ(WTERMSIG(status), GetParam().signal) << "the signal goes on to end the run";
#endif
  EXPECT_EQ(FileStore(data).GetInt("coin"), 5100) << Err();
  const std::string text = Slurp(record);
  const std::string ending = std::string("\nsignal SIG") + GetParam().name + "\n";
  ASSERT_GE(text.size(), ending.size());
  EXPECT_EQ(text.substr(text.size() - ending.size()), ending) << text;
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalRun,
                         ::testing::Values(StopCase{"TERM", SIGTERM}, StopCase{"INT", SIGINT}, StopCase{"HUP", SIGHUP}),
                         [](const auto& i) { return std::string(i.param.name); });

// A reader that went away (standard output a pipe closed at its end) ends the run as a closed
// standard output does, with status 2 and the reason, not by SIGPIPE.
TEST_F(Executable, AClosedPipeEndsTheRunWithStatusTwo) {
  std::ofstream s(dir + "/s.txt");
  for (int i = 0; i < 50; ++i) s << "scene\nstep 5\n";
  s.close();
  Status("{ " + exe + " --headless --memory-store --script " + dir + "/s.txt 2>" + dir + "/err.txt; echo $? >" + dir +
         "/status.txt; } | true");
  for (int i = 0; i < 500 && Slurp(dir + "/status.txt").empty(); ++i) usleep(10000);
  EXPECT_EQ(Slurp(dir + "/status.txt"), "2\n") << Err();
  EXPECT_NE(Err().find("busgame: the console's answers cannot be written"), std::string::npos) << Err();
}

}  // namespace
}  // namespace bg
