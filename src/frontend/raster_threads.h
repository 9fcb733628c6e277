#pragma once
// The software OpenGL driver's raster threads, each kept to a core of its own.
//
// Mesa's software driver shades a frame on threads of its own ("llvmpipe-0", "llvmpipe-1", ...),
// woken together when the frame is handed over. The kernel at times wakes two of them on one core,
// and that frame takes about twice as long: on a machine of two cores, one frame in ten or more.
#include <string>
#include <vector>

namespace bg::frontend {

// The raster thread a thread name is ("llvmpipe-3": 3), or -1 for any other thread.
int RasterThreadNumber(const std::string& threadName);

struct RasterThread {
  int tid;     // the kernel's thread id
  int number;  // k of "llvmpipe-k"
};
// The process's raster threads, as /proc lists them; none with another driver or off Linux.
std::vector<RasterThread> RasterThreads();

// Keeps raster thread k to the k-th of the cores the game may use (from the first again when there
// are more threads than cores). Returns how many threads it placed; none with another driver, or
// where threads cannot be placed.
int SpreadRasterThreads();

}  // namespace bg::frontend
