/*
 * Turns a stop signal into an end of input by way of a pipe. InstallStopSignals makes the pipe,
 * then the handlers; OnStop notes the signal and writes one byte, which wakes the poll in
 * underflow. EndByStopSignal comes last, after the caller's own cleanup.
 */
#include "app/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace bg {

namespace {

volatile sig_atomic_t g_stop = 0;
int g_wake[2] = {-1, -1};  // written once by the handler; polled by StopAwareInput

void OnStop(int sig) {
  // The write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  // The first signal wins: SIGINT followed by SIGTERM still reports SIGINT.
  if (!g_stop) g_stop = sig;
  if (g_wake[1] >= 0) {
    ssize_t n = write(g_wake[1], "x", 1);
    (void)n;
  }
  errno = saved;
}

void OnPipe(int) {}

}  // namespace

void InstallStopSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Non-blocking, so the write in OnStop cannot stall inside the handler.
  if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction sa {};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_RESETHAND;  // a second one acts at once
    sigaction(sig, &sa, nullptr);
  }
  // A handler, not SIG_IGN: a program the game starts (a link's opener) gets the default back.
  struct sigaction pipeAction {};
  pipeAction.sa_handler = OnPipe;
  sigemptyset(&pipeAction.sa_mask);
  pipeAction.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &pipeAction, nullptr);
}

int StopSignal() { return g_stop; }

std::string StopSignalName(int sig) {
  return sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : sig == SIGHUP ? "SIGHUP" : "signal " + std::to_string(sig);
}

void EndByStopSignal() {
  const int sig = g_stop;
  if (!sig) return;
  signal(sig, SIG_DFL);
  raise(sig);
}

StopAwareInput::int_type StopAwareInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  while (!g_stop) {
    // A signal landing between the g_stop test and poll still ends the wait, as its byte stays in
    // the pipe.
    pollfd p[2] = {{fd_, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    const int r = poll(p, g_wake[0] >= 0 ? 2 : 1, -1);
    if (r < 0 && errno == EINTR) continue;
    if (g_stop) break;
    const ssize_t n = read(fd_, buf_, sizeof buf_);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) failed_ = true;
    if (n <= 0) break;
    setg(buf_, buf_, buf_ + n);
    return traits_type::to_int_type(*gptr());
  }
  return traits_type::eof();
}

}  // namespace bg
