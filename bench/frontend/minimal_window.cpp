// The yardstick of frontend_bench.sh: the least an SDL2 + OpenGL 3.3 program does to show a cleared
// 1280x720 window. Prints when its first frame was on screen, then the rate and frame times of N
// cleared frames, in the same form as busgame's `render N`.
//   frontend_minimal_window [FRAMES]
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Sends the first frame and the timed ones through the same lambda, so both do identical work:
// drain events, clear, swap. SDL must be up and the context attributes set before the window and
// context are made. Without FRAMES, or with text that atoi turns into 0, only the first-frame time
// is printed.
int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "minimal_window: no display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* win = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext gl = win ? SDL_GL_CreateContext(win) : nullptr;
  if (!gl) {
    std::fprintf(stderr, "minimal_window: no OpenGL 3.3 context: %s\n", SDL_GetError());
    return 1;
  }
  // Vsync off, so that a swap does not wait for the display and the frame rate is not capped by
  // it. The setting applies to the current context, hence after its creation.
  SDL_GL_SetSwapInterval(0);
  auto frame = [&] {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    glViewport(0, 0, 1280, 720);
    glClearColor(0.55f, 0.75f, 0.95f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(win);
  };
  frame();
  glFinish();
  // system_clock counts from the Unix epoch, so another process can compare this time with its
  // own; the loop below needs only intervals and uses steady_clock.
  double first = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::printf("first_frame_unix %.3f\n", first);
  if (frames > 0) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    auto t0 = Clock::now(), last = t0;
    for (int i = 0; i < frames; ++i) {
      frame();
      auto now = Clock::now();
      ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    }
    glFinish();
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    std::sort(ms.begin(), ms.end());
    auto rank = [&](double q) {
      // Nearest rank: for 50 frames, q 0.99 gives ceil(49.5) = 50, the last sorted entry, and q
      // 0.5 gives 25, index 24.
      size_t k = static_cast<size_t>(std::ceil(q * static_cast<double>(ms.size())));
      return ms[std::clamp<size_t>(k, 1, ms.size()) - 1];
    };
    std::printf("frames %d seconds %.3f fps %.1f median_ms %.2f p99_ms %.2f worst_ms %.2f\n", frames, s, frames / s,
                rank(0.5), rank(0.99), ms.back());
  }
  std::fflush(stdout);
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
