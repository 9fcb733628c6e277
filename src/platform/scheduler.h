#pragma once
// Runs the engine's timed sequences. A level has a handful alive at a time, so the scheduler is
// plain: one record per started sequence holding its one wait, and at the frame's sequence phase a
// look at every record.
#include "platform/coroutine.h"
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sequence.h"
#include "platform/time.h"

namespace bg {

class Component;
class Scheduler;

namespace detail {

struct SeqRecord {
  enum class State : uint8_t {
    Stepping,   // it awaited a nested sequence or one returned to its parent: run the leaf again
    Waiting,    // on one of our waits
    Elsewhere,  // on an awaitable that is not ours, which nothing here will resume
    Returned,   // its body returned
  };
  Scheduler* scheduler = nullptr;
  uint64_t id = 0;
  Component* owner = nullptr;
  std::string name;
  Sequence::Handle root;
  std::coroutine_handle<> leaf;  // the innermost running sequence (nested awaits)
  State state = State::Stepping;
  bool running = false;  // being resumed now
  bool stopped = false;  // stopped while running: freed once it is back at a wait
  // Its wait, when Waiting.
  bool nextFrame = false;  // a wait of no time: due in any frame after `frame`
  Clock clock = Clock::Game;
  int64_t due = 0;     // microseconds of `clock`
  uint64_t frame = 0;  // the frame it began in
  uint64_t order = 0;  // when it began, among all waits: ties resume in this order
};

}  // namespace detail

class Scheduler {
 public:
  explicit Scheduler(const Time& time);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs it at once to its first wait. Its record exists before the body runs, so the body may
  // stop itself by name or handle.
  SequenceHandle Start(Component* owner, std::string name, Sequence s);
  // A stopped sequence never resumes; one stopped while it runs goes on to its next wait first.
  void Stop(SequenceHandle h);
  void Stop(const Component* owner, SequenceHandle h);  // only if `owner` started it
  void Stop(const Component* owner, std::string_view name);  // every one of that name
  void StopAll(const Component* owner);
  bool IsRunning(SequenceHandle h) const;
  bool IsRunning(const Component* owner, std::string_view name) const;

  // Resumes every sequence whose wait is over (at the frame's sequence phase): waits of no time
  // first, then game time, then real time; each clock's earliest due first, ties in the order the
  // waits began. Waits that begin meanwhile are due in a later frame.
  void ResumeDue();
  size_t activeCount() const;  // started and not ended or stopped

  // Called by the awaitables (sequence.h).
  void File(detail::SeqRecord& r, Clock clock, float seconds);

 private:
  detail::SeqRecord* Live(SequenceHandle h);
  const detail::SeqRecord* Live(SequenceHandle h) const;
  void Drive(detail::SeqRecord& r);  // resumes it up to its next wait, or its end
  void Free(uint64_t id);

  const Time& time_;
  std::map<uint64_t, detail::SeqRecord> records_;  // by id, which is start order; nodes never move
  uint64_t lastId_ = 0;
  uint64_t lastOrder_ = 0;
  struct Due {
    int phase;  // 0 no time, 1 game, 2 real
    int64_t due;
    uint64_t order;
    uint64_t id;
  };
  std::vector<Due> due_;  // the frame's due waits
};

}  // namespace bg
