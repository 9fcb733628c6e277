// Replays through the executable: the ten-level autopilot's replay tells its ten result lines again,
// a run killed mid-play leaves a replay that plays to its last recorded frame, the data folder keeps
// the last five, and bad options are refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/replay.h"
#include "platform/store_file.h"
#include "support/binary_fixture.h"
#include "support/case_name.h"

extern char** environ;

namespace bg {
namespace {

namespace fs = std::filesystem;

struct ReplayBinary : test::BinaryFixture {
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::vector<fs::path> Replays(const std::string& data) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(data + "/replays", ec)) out.push_back(e.path());
    return out;
  }
};

TEST_F(ReplayBinary, TheTenLevelAutopilotsReplayTellsItsTenResultLines) {
#ifdef BUSGAME_SANITIZED
  GTEST_SKIP() << "ten levels played twice take too long with the sanitizers; the optimised build runs it";
#endif
  int st = 0;
  const std::string file = dir + "/autoplay.txt";
  const std::string played = Run("--headless --memory-store --autoplay all --record " + file, "", st);
  ASSERT_EQ(st, 0) << played;
  const std::vector<std::string> lines = Lines(played);
  ASSERT_EQ(lines.size(), 10u) << played;
  const std::string replayed = Run("--replay " + file, "get save levels int\nscene\n", st);
  EXPECT_EQ(st, 0);
  std::vector<std::string> again = Lines(replayed);
  ASSERT_GE(again.size(), 13u) << replayed;
  EXPECT_EQ(std::vector<std::string>(again.begin(), again.begin() + 10), lines) << replayed;
  EXPECT_EQ(again[10].rfind("replayed ", 0), 0u) << again[10];
  EXPECT_EQ(again[11], "11") << "every level completed again";
}

struct Ending {
  const char* name;
  int signal;
  const char* line;  // the recording's last word ("" = none)
  const char* told;  // what the replay says after "replayed N frames"
};

class KilledRun : public ReplayBinary, public ::testing::WithParamInterface<Ending> {};

// Killed mid-level, the run leaves its replay in the data folder: every whole frame but the one in
// progress, and a line naming the signal when it could be caught. Played back it reaches the same
// place as the same play run for as many frames.
TEST_P(KilledRun, LeavesAReplayThatPlaysToItsLastFrame) {
  const std::string data = dir + "/data", in = dir + "/commands.txt";
  std::ofstream(in) << "autopilot 1\nstep 200000\n";
  pid_t pid = 0;
  std::string a0 = exe, a1 = "--headless", a2 = "--data-dir", a3 = data, a4 = "--script", a5 = in;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);
  // Until the play is well under way (the bus driving in level 1).
  std::string file;
  for (int i = 0; i < 6000; ++i) {
    auto found = Replays(data);
    if (found.size() == 1) {
      file = found.front().string();
      const std::string text = Slurp(file);
      if (text.find("drive ") != std::string::npos && text.size() > 150000) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, GetParam().signal);
  int status = 0;
  waitpid(pid, &status, 0);
#ifdef BUSGAME_SANITIZED
  // The sanitizer takes a caught crash signal over: it reports and exits with a failure status.
  ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) << "the run ended by itself";
#else
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
  EXPECT_EQ(WTERMSIG(status), GetParam().signal) << "the signal goes on to end the run";
#endif
  ASSERT_FALSE(file.empty());

  Replay r;
  std::string error;
  ASSERT_TRUE(LoadReplay(file, r, error)) << error;
  EXPECT_EQ(r.ending, GetParam().line);
  ASSERT_GT(r.frames, 600);
  const std::string question = "get pos Player\nget speed\nget autopilot\n";
  int st = 0;
  const std::string replayed = Run("--replay " + file, question, st);
  EXPECT_EQ(st, 0);
  const std::string header = "replayed " + std::to_string(r.frames) + " frames; " + GetParam().told;
  ASSERT_EQ(replayed.rfind(header, 0), 0u) << replayed;
  // The same play, run headless for as many frames.
  const std::string direct =
      Run("--headless --memory-store", "autopilot 1\nstep " + std::to_string(r.frames) + "\n" + question, st);
  std::vector<std::string> a = Lines(replayed), b = Lines(direct);
  ASSERT_EQ(a.size(), 4u) << replayed;
  ASSERT_EQ(b.size(), 3u) << direct;
  EXPECT_EQ(a[1], b[0]) << "the bus stands where it stood";
  EXPECT_EQ(a[2], b[1]);
  EXPECT_EQ(a[3], "off 0") << "a replay drives by its recorded inputs, not by an autopilot";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, KilledRun,
    ::testing::Values(Ending{"kill", SIGKILL, "", "the recording stops there"},
                      Ending{"term", SIGTERM, "signal SIGTERM", "the game ended with SIGTERM"},
                      Ending{"segv", SIGSEGV, "signal SIGSEGV", "the game ended with SIGSEGV"}),
    [](const auto& i) { return test::CaseName(i.param.name); });

TEST_F(ReplayBinary, TheDataFolderKeepsTheLastFive) {
  const std::string data = dir + "/data";
  int st = 0;
  for (int i = 0; i < 7; ++i) {
    Run("--headless --data-dir " + data, "set save runs int " + std::to_string(i) + "\nstep 2\n", st);
    ASSERT_EQ(st, 0);
  }
  auto kept = Replays(data);
  ASSERT_EQ(kept.size(), 5u);
  std::vector<int> runs;
  for (const fs::path& p : kept) {
    const std::string text = Slurp(p.string());
    for (int i = 0; i < 7; ++i)
      if (text.find("\nset save runs int " + std::to_string(i) + "\n") != std::string::npos) runs.push_back(i);
  }
  std::sort(runs.begin(), runs.end());
  EXPECT_EQ(runs, (std::vector<int>{2, 3, 4, 5, 6})) << "the two oldest go";
  // A memory store writes none.
  Run("--headless --memory-store --data-dir " + data, "step 2\n", st);
  EXPECT_EQ(Replays(data).size(), 5u);
}

// A replay that cannot be written (a full disk, a file size limit) stops recording, says so once,
// and the run goes on answering; what was written before plays back.
struct FullDisk {
  const char* name;
  const char* shell;  // run before the game, {dir} the test's folder
  const char* file;   // the recording
};

class FullDiskRun : public ReplayBinary, public ::testing::WithParamInterface<FullDisk> {};

TEST_P(FullDiskRun, StopsRecordingAndPlaysOn) {
  std::string file = GetParam().file;
  for (size_t at; (at = file.find("{dir}")) != std::string::npos;) file.replace(at, 5, dir);
  std::ofstream(dir + "/in.txt") << "step 1\nstep 3000\nset save coin int 7\nlog\nget save coin int\n";
  const std::string cmd = std::string("sh -c '") + GetParam().shell + " exec " + exe +
                          " --headless --memory-store --record " + file + "' < " + dir + "/in.txt > " + dir +
                          "/out.txt 2> " + dir + "/err.txt";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << "the run died with signal " << WTERMSIG(raw);
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  const std::string out = Slurp(dir + "/out.txt");
  const std::string said = "the replay '" + file + "' cannot be written (";
  const size_t at = out.find(said);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find(said, at + 1), std::string::npos) << "said once: " << out;
  EXPECT_NE(out.find("; this run is no longer recorded\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 2), "7\n") << "the game answers on: " << out;
  if (file.rfind(dir, 0) == 0) {
    int st = 0;
    const std::string replayed = Run("--replay " + file, "", st);
    EXPECT_EQ(st, 0) << replayed << Slurp(dir + "/err.txt");
    EXPECT_EQ(replayed.rfind("replayed ", 0), 0u) << replayed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullDiskRun,
    ::testing::Values(FullDisk{"dev_full", "", "/dev/full"},
                      // Full after some frames: writes beyond 8 KB fail (EFBIG, the signal ignored).
                      FullDisk{"filling_up", "ulimit -f 8; trap \"\" XFSZ;", "{dir}/rec.txt"}),
    [](const auto& i) { return test::CaseName(i.param.name); });

// A launch that left a replay without a frame (it crashed, or the disk was full) makes way before
// any real one does.
TEST_F(ReplayBinary, AReplayWithoutAFrameNeverPushesOutARealOne) {
  const std::string data = dir + "/data";
  int st = 0;
  for (int i = 0; i < 4; ++i) {
    Run("--headless --data-dir " + data, "set save runs int " + std::to_string(i) + "\nstep 2\n", st);
    ASSERT_EQ(st, 0);
  }
  // Newer than the real ones: empty, and header only.
  const auto later = fs::file_time_type::clock::now() + std::chrono::hours(1);
  const std::string emptyOnes[] = {"replay-29990101-000000.txt", "replay-29990101-000001.txt", "replay-29990101-000002.txt"};
  for (const std::string& name : emptyOnes) {
    std::ofstream(data + "/replays/" + name) << (name.back() == '1' ? "replay 1\nseed 1\nstart\n" : "");
    fs::last_write_time(data + "/replays/" + name, later);
  }
  Run("--headless --data-dir " + data, "set save runs int 9\nstep 2\n", st);
  ASSERT_EQ(st, 0);
  std::vector<int> runs;
  for (const fs::path& p : Replays(data)) {
    const std::string text = Slurp(p.string());
    for (int i : {0, 1, 2, 3, 9})
      if (text.find("\nset save runs int " + std::to_string(i) + "\n") != std::string::npos) runs.push_back(i);
  }
  std::sort(runs.begin(), runs.end());
  EXPECT_EQ(runs, (std::vector<int>{0, 1, 2, 3, 9})) << "every real one is kept";
  EXPECT_EQ(Replays(data).size(), 5u);
}

// A replay holds only what a recording can: a line the recorder never writes (a command that runs
// for minutes, a question), or one past a recording's bounds, refuses the file with its line.
struct HostileReplay {
  const char* name;
  std::string body;   // after the header
  const char* error;  // on standard error
};

class HostileReplays : public ReplayBinary, public ::testing::WithParamInterface<HostileReplay> {};

TEST_P(HostileReplays, AreRefusedNamingTheLine) {
  std::ofstream(dir + "/r.txt", std::ios::binary) << "replay 1\nseed 3\nstart\nframe 0.02\n" << GetParam().body << "frame\nend\n";
  int st = 0;
  const std::string out = Run("--replay " + dir + "/r.txt", "", st);
  EXPECT_EQ(st, 2) << out;
  const std::string err = Slurp(dir + "/err.txt");
  EXPECT_NE(err.find(dir + "/r.txt: line 6: " + GetParam().error), std::string::npos) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << "no raw control byte reaches the terminal";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileReplays,
    ::testing::Values(HostileReplay{"step", "frame\nstep 1000000\n", "'step' is not a line a recording holds"},
                      HostileReplay{"wait", "frame\nwait 3600\n", "'wait' is not a line a recording holds"},
                      HostileReplay{"autopilot", "frame\nautopilot 1\n", "'autopilot' is not a line a recording holds"},
                      HostileReplay{"question", "frame\nget save coin int\n", "'get' is not a line a recording holds"},
                      HostileReplay{"too_long", "frame\ntext \"" + std::string(5 << 20, 'x') + "\"\n",
                                    "longer than 4194304 bytes; a recording holds none so long"}),
    [](const auto& i) { return test::CaseName(i.param.name); });

TEST_F(ReplayBinary, AHeaderLineWithControlBytesIsToldEscaped) {
  std::ofstream(dir + "/r.txt", std::ios::binary) << "replay 1\n\x1b]0;owned\x07\nstart\n";
  int st = 0;
  Run("--replay " + dir + "/r.txt", "", st);
  EXPECT_EQ(st, 2);
  const std::string err = Slurp(dir + "/err.txt");
  EXPECT_NE(err.find("line 2: unexpected in the header: '\\x1b]0;owned\\x07'"), std::string::npos) << err;
}

// A line that cannot be played again is told with its control bytes escaped.
TEST_F(ReplayBinary, ALineThatCannotBePlayedIsToldEscaped) {
  std::ofstream(dir + "/r.txt", std::ios::binary) << "replay 1\nstart\nframe 0.02\nenter \x1b[2J\x1b]0;x\x07\nframe\nend\n";
  int st = 0;
  const std::string out = Run("--replay " + dir + "/r.txt", "", st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(out.find("replay: line 4 could not be played again: enter \\x1b[2J\\x1b]0;x\\x07\n"), std::string::npos)
      << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
}

// Saved values holding a newline, a control byte or a quote come back the same from a replay's
// header; the game at the end of the replay holds them unchanged.
TEST_F(ReplayBinary, SavedValuesWithControlBytesSurviveTheHeader) {
  const std::string data = dir + "/data", file = dir + "/r.txt";
  const std::string name = "two\nlines\x1b[2J \"quoted\" \\ end", odd = "key\twith\x01bytes";
  {
    FileStore store(data);
    store.SetString("name", name);
    store.SetString(odd, "\x7f\r\n");
    store.SetInt(odd, -42);
  }
  int st = 0;
  Run("--headless --data-dir " + data + " --record " + file, "step 2\n", st);
  ASSERT_EQ(st, 0) << Slurp(dir + "/err.txt");
  Replay r;
  std::string error;
  ASSERT_TRUE(LoadReplay(file, r, error)) << error;
  EXPECT_EQ(r.strings["name"], name);
  EXPECT_EQ(r.strings[odd], "\x7f\r\n");
  EXPECT_EQ(r.ints[odd], -42);
  const std::string out = Run("--replay " + file, "get save name string\n", st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(out.find("\ntwo\\nlines\\x1b[2J \"quoted\" \\ end\n"), std::string::npos) << out;
}

struct BadOption {
  const char* name;
  const char* args;  // {dir} is the test's folder
  int status;
  const char* error;  // on standard error
};

class ReplayOptions : public ReplayBinary, public ::testing::WithParamInterface<BadOption> {};

TEST_P(ReplayOptions, AreRefusedWithTheReason) {
  std::string args = GetParam().args;
  for (size_t at; (at = args.find("{dir}")) != std::string::npos;) args.replace(at, 5, dir);
  std::ofstream(dir + "/old.txt") << "replay 1\nstart\nframe 0.02\nend\n";
  int st = 0;
  Run(args, "", st);
  EXPECT_EQ(st, GetParam().status);
  const std::string err = Slurp(dir + "/err.txt");
  EXPECT_NE(err.find(GetParam().error), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayOptions,
    ::testing::Values(BadOption{"missing_file", "--replay {dir}/none.txt", 2, "cannot read the replay '"},
                      BadOption{"a_folder", "--replay {dir}", 2, "is a folder, not a file"},
                      BadOption{"with_record", "--replay {dir}/old.txt --record {dir}/new.txt", 2,
                                "--replay cannot be combined with --record"},
                      BadOption{"with_monkey", "--replay {dir}/old.txt --monkey 3", 2, "cannot be combined with --monkey"},
                      BadOption{"no_file_name", "--record", 2, "option --record needs a value"},
                      BadOption{"unwritable_record", "--headless --memory-store --record {dir}/no/such/x.txt", 0,
                                "this run is not recorded"}),
    [](const auto& i) { return test::CaseName(i.param.name); });

}  // namespace
}  // namespace bg
