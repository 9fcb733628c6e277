// Opening an address: the opener runs without a shell and is reaped when it ends, so opened links
// leave no zombie processes behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "frontend/system_opener.h"
#include "support/harness.h"

namespace bg::frontend {
namespace {

namespace fs = std::filesystem;

// Children of this process that have ended but were not reaped.
int Zombies() {
  int n = 0;
  for (auto& e : fs::directory_iterator("/proc")) {
    std::ifstream in(e.path() / "stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    long ppid = 0;
    rest >> state >> ppid;
    if (state == 'Z' && ppid == ::getpid()) ++n;
  }
  return n;
}

TEST(OpenWithSystem, TheOpenerIsReapedWhenItEnds) {
  // A stand-in opener that returns at once, found first on the PATH: no browser, no network.
  const fs::path dir = fs::temp_directory_path() / ("busgame-opener-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "xdg-open") << "#!/bin/sh\nexit 0\n";
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  test::Harness h;
  const int before = Zombies();
  for (int i = 0; i < 3; ++i) OpenWithSystem(h.engine, "https://example.invalid/" + std::to_string(i));
  ::setenv("PATH", oldPath.c_str(), 1);
  int zombies = 0;
  for (int t = 0; t < 50; ++t) {  // up to 5 s for the openers to end
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    zombies = Zombies() - before;
    if (zombies == 0 && t > 5) break;
  }
  EXPECT_EQ(zombies, 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bg::frontend
