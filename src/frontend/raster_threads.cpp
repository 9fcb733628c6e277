/*
 * On Linux, finds the process's llvmpipe threads by name and ties each to one allowed core;
 * elsewhere it does nothing. Only threads alive during the call are seen, so SpreadRasterThreads
 * has to run after the driver has started them.
 */
#include "frontend/raster_threads.h"

#include <cctype>
#include <string>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dirent.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#endif

namespace bg::frontend {

int RasterThreadNumber(const std::string& threadName) {
  static const std::string kPrefix = "llvmpipe-";
  if (threadName.size() <= kPrefix.size() || threadName.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
  int n = 0;
  for (size_t i = kPrefix.size(); i < threadName.size(); ++i) {
    // Tested before multiplying, so n cannot pass 100000 * 10 + 9 and overflow. "llvmpipe-12" runs
    // 0, 1, 12.
    if (!std::isdigit(static_cast<unsigned char>(threadName[i])) || n > 100000) return -1;
    n = n * 10 + (threadName[i] - '0');
  }
  return n;
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

std::vector<RasterThread> RasterThreads() {
  std::vector<RasterThread> found;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return found;
  while (const dirent* e = readdir(tasks)) {
    char* end = nullptr;
    const long tid = std::strtol(e->d_name, &end, 10);
    // Skips entries that are not whole numbers, such as "." and "..".
    if (end == e->d_name || *end != '\0') continue;
    std::string name;
    std::getline(std::ifstream(std::string("/proc/self/task/") + e->d_name + "/comm"), name);
    // A thread that ended since the listing leaves the name empty, which gives -1.
    if (const int k = RasterThreadNumber(name); k >= 0) found.push_back({static_cast<int>(tid), k});
  }
  closedir(tasks);
  return found;
}

int SpreadRasterThreads() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
  std::vector<int> cores;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cores.push_back(c);
  if (cores.size() < 2) return 0;
  int placed = 0;
  for (const RasterThread& t : RasterThreads()) {
    cpu_set_t one;
    CPU_ZERO(&one);
    // Allowed cores may have gaps: with cores 2 and 5, thread 3 takes index 3 % 2 = 1, core 5.
    CPU_SET(cores[static_cast<size_t>(t.number) % cores.size()], &one);
    if (sched_setaffinity(static_cast<pid_t>(t.tid), sizeof one, &one) == 0) ++placed;
  }
  return placed;
}

#else

std::vector<RasterThread> RasterThreads() { return {}; }
int SpreadRasterThreads() { return 0; }

#endif

}  // namespace bg::frontend
