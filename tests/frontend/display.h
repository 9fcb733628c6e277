#pragma once
// A display for the window tests: the one in DISPLAY, else an Xvfb server started for the test
// program (and stopped at its end). Tests skip, saying why, only when neither is available.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace bg::test {

class TestDisplay {
 public:
  // The shared display of this test program; `error` says why there is none.
  static TestDisplay& Get() {
    static TestDisplay d;
    return d;
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  ~TestDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }

 private:
  TestDisplay() {
    // CTest runs a window test per core; Mesa's software renderer would start a render thread per core
    // in each of them. Two apiece keeps the machine from drowning (an explicit setting wins).
    setenv("LP_NUM_THREADS", "2", 0);
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
      ok_ = true;
      return;
    }
    for (int n = 91; n < 120 && !ok_; ++n) {
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      struct stat st {};
      if (stat(lock.c_str(), &st) == 0) continue;  // taken
      std::string disp = ":" + std::to_string(n);
      std::string prog = "Xvfb";
      std::string screen = "0", geom = "2048x2048x24";  // room for a window held upright
      char* argv[] = {prog.data(), disp.data(), const_cast<char*>("-screen"), screen.data(), geom.data(),
                      const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
      pid_t pid = 0;
      int rc = posix_spawnp(&pid, prog.c_str(), &fa, nullptr, argv, environ);
      posix_spawn_file_actions_destroy(&fa);
      if (rc != 0) {
        error_ = "Xvfb cannot start (is the xvfb package installed?)";
        return;
      }
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break;  // it exited: display in use, try the next
        if (stat(socket.c_str(), &st) == 0) {
          // Another test program may have started a server on this display at the same moment.
          // The display is ours only when the lock file names our server; else ours is about to
          // exit (or must be stopped) and the next display is tried.
          const pid_t owner = LockOwner(lock);
          if (owner == pid) {
            pid_ = pid;
            ok_ = true;
            setenv("DISPLAY", disp.c_str(), 1);
            return;
          }
          if (owner > 0) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (!ok_ && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
    }
    if (error_.empty()) error_ = "Xvfb cannot start on any display :91..:119";
  }
  // The server process that holds a display's lock file ("%10d\n"), or 0 while there is none.
  static pid_t LockOwner(const std::string& lock) {
    int fd = open(lock.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    char buf[32] = {};
    const ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    return n > 0 ? static_cast<pid_t>(std::strtol(buf, nullptr, 10)) : 0;
  }

  bool ok_ = false;
  std::string error_;
  pid_t pid_ = -1;
};

// Where a test keeps its pictures: <build>/frontend-shots (CI artifacts), else the temp folder.
inline std::string ShotDir() {
  const char* bin = std::getenv("BUSGAME_TEST_BIN");
  std::string dir = std::string(bin && *bin ? bin : "/tmp") + "/frontend-shots";
  mkdir(dir.c_str(), 0755);
  return dir;
}

}  // namespace bg::test

#define REQUIRE_DISPLAY()                                                    \
  do {                                                                       \
    auto& display_ = ::bg::test::TestDisplay::Get();                         \
    if (!display_.ok()) GTEST_SKIP() << "no display: " << display_.error(); \
  } while (0)
