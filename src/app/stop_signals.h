#pragma once
// SIGTERM, SIGINT and SIGHUP ask the game to stop as `quit` and the end of input do: the frame in
// progress ends, a failed save write is tried again, the replay ends with "signal NAME", and then
// the signal ends the process as it would have. The handler only notes the signal and wakes a read
// blocked on input (a pipe); the loops ask StopSignal(). A second one acts at once.
//
// SIGPIPE is caught and does nothing: an answer written to a closed pipe fails as a write, and the
// console ends with its message and status 2.
#include <streambuf>
#include <string>

namespace bg {

void InstallStopSignals();
// The signal that asked to stop, or 0.
int StopSignal();
// "SIGTERM", "SIGINT", "SIGHUP".
std::string StopSignalName(int sig);
// When a stop signal came: it ends the process now by its default action (the app must be gone).
void EndByStopSignal();

// Reads a file descriptor (standard input, a script) for the console; end of file once a stop
// signal came, even while a read waits.
class StopAwareInput : public std::streambuf {
 public:
  explicit StopAwareInput(int fd) : fd_(fd) {}
  bool failed() const { return failed_; }  // a read error (not the end, not a stop)

 protected:
  int_type underflow() override;

 private:
  int fd_;
  bool failed_ = false;
  char buf_[65536];
};

}  // namespace bg
