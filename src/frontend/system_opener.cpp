#include "frontend/system_opener.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace bg::frontend {

// The address goes to the opener as one argument, never through a shell, so it is never parsed as a
// command line.
void OpenWithSystem(Engine& engine, const std::string& url) {
  pid_t pid = 0;
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    engine.log().Error("cannot open " + url + ": xdg-open is not available");
    return;
  }
  // Reap it when it ends, without waiting for it here (the opener may stay as the browser).
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace bg::frontend
#endif
