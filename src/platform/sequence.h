#pragma once
// Timed sequences: coroutines owned by the component that started them.
//
//   Sequence Blink(Image* img) {
//     for (;;) { img->SetEnabled(!img->enabled()); co_await WaitSeconds(0.5f); }
//   }
//   StartSequence("blink", Blink(img));
//
// A sequence runs at once up to its first wait. It ends when its body returns, when it is stopped (by
// name or handle), when its component is destroyed or when the component's object stops being active
// in the hierarchy. Disabling the component alone does not stop it. A sequence can await another
// sequence, which then runs inline as part of it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

namespace bg {

struct SeqRecord;

class Sequence {
 public:
  struct promise_type {
    SeqRecord* record = nullptr;          // set when the sequence is started or awaited
    std::coroutine_handle<> continuation;  // the awaiting parent, for a nested sequence

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }

  // Awaiting a sequence runs it inline; the parent resumes when it returns.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

// Seconds as whole microseconds, which is what a caller of a wait means: 0.1f is 0.1000000015 s and
// would otherwise miss the frame that reaches 0.1 s. Negative and NaN are 0; absurd waits are capped.
inline int64_t Micros(double seconds) {
  if (!(seconds > 0)) return 0;
  if (seconds > 1e12) seconds = 1e12;
  return static_cast<int64_t>(seconds * 1e6 + 0.5);
}

class Component;

// The scheduler's state of one started sequence, read on every resume: kept small.
struct SeqRecord {
  Sequence::Handle root;
  std::coroutine_handle<> leaf;  // the innermost running sequence (nested awaits)
  Component* owner = nullptr;
  uint64_t waitFrame = 0;  // frame a frame wait began in; it resumes in a later one
  uint32_t slot = 0;
  uint32_t gen = 0;  // counts the sequences that had this record, for handles
  bool inUse = false;
  // Being run on its own, or being the running one of a batch while it runs another. (A batch knows
  // its running one without this.)
  bool running = false;
  bool ended = false;  // its body returned, or it was stopped while running: freed once control is back
  // Whether a wait of its own is queued follows from these, so that filing one writes nothing here:
  // a sequence is in one wait at a time, and a queued wait is never dropped, only taken when due.
  bool started = false;   // it has run
  bool returned = false;  // its body returned
  bool foreign = false;   // it waits on something that is not ours, which nothing will resume
  bool Queued() const { return started && !returned && !foreign; }  // while suspended
  // Freed while its wait was queued: the record stays out of use, so that the wait still names it,
  // until the wait is taken (its leaf is then the scheduler's reaper); then the record is reused.
  bool Zombie() const { return !inUse && leaf; }
};

namespace detail {

// A timed or frame wait in the scheduler's queues.
struct QueuedWait {
  int64_t due;  // microseconds of its clock
  SeqRecord* rec;
};

// The open end of the bucket that a clock's waits are being appended to, and that clock's time.
struct Lane {
  int64_t now = 0;          // microseconds, this frame
  int64_t key = INT64_MIN;  // the open bucket's; none is open at INT64_MIN
  int64_t lastDue = INT64_MIN;  // of the open bucket's latest wait
  QueuedWait* out = nullptr;
  QueuedWait* cap = nullptr;
  bool unsorted = false;
  // The length of the open bucket's latest wait; NaN, which equals nothing, when there is none or the
  // clock has been read anew since. A wait as long as that one is due at lastDue: same bucket, order kept.
  float lastSeconds = std::numeric_limits<float>::quiet_NaN();
};

// What the awaitables of the scheduler that is resuming sequences need: a wait is filed where it
// begins, and while a batch of due waits is being resumed, a sequence that hands back passes control
// straight to the next one due rather than returning to the scheduler first.
struct Filing {
  Lane lanes[2];  // game and real time
  uint64_t frame = 0;
  // The wait whose sequence is resumed when the one running hands back. While a batch of due waits
  // is resumed it walks the batch, which the scheduler ends, a few entries ahead, with an entry whose
  // "sequence" returns control to it: its stack stays bounded even where the compiler does not turn a
  // hand-over into a jump. Outside a batch it is such an entry at once.
  const QueuedWait* next = nullptr;
  // A wait the inline path cannot file (a new bucket, a full one, a frame wait) is left here for the
  // scheduler's own coroutine, which files it and hands on: a suspending sequence makes no call.
  struct Pending {
    SeqRecord* rec = nullptr;
    float seconds = 0;
    int clock = 0;  // 0 game time, 1 real time, 2 the next frame
  } pending;
  std::coroutine_handle<> filer;
};
// The filing of the scheduler that is resuming sequences on this thread. The one engine-wide
// variable of the sequences, and on purpose: reached through the suspending sequence's record
// instead, every hand-over would wait for that record to arrive from memory before it could find the
// next one, and resuming many due sequences takes more than twice as long.
inline thread_local Filing* activeFiling = nullptr;

constexpr int kBucketShift = 12;  // timed waits are grouped by due time in buckets of about 4 ms

// Where a suspending sequence passes control: the next due sequence of the batch, or the scheduler.
inline std::coroutine_handle<> HandBack(Filing& f) noexcept {
  const QueuedWait* e = f.next;
  f.next = e + 1;
  return e->rec->leaf;
}

template <int Clock>
inline std::coroutine_handle<> FileTimed(Sequence::Handle h, float seconds) noexcept {
  Filing& f = *activeFiling;
  SeqRecord& r = *h.promise().record;
  Lane& l = f.lanes[Clock];
  if (seconds != l.lastSeconds || l.out == l.cap) [[unlikely]] {
    f.pending = {&r, seconds, Clock};
    return f.filer;
  }
  *l.out++ = QueuedWait{l.lastDue, &r};
  return HandBack(f);
}

}  // namespace detail

// Waits `seconds` of game time (scaled; stands still at time scale 0). 0 s resumes next frame.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(Sequence::Handle h) const noexcept { return detail::FileTimed<0>(h, seconds); }
  void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale. 0 s resumes next frame.
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(Sequence::Handle h) const noexcept { return detail::FileTimed<1>(h, seconds); }
  void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(Sequence::Handle h) const noexcept {
    detail::Filing& f = *detail::activeFiling;
    f.pending = {h.promise().record, 0, 2};
    return f.filer;
  }
  void await_resume() const noexcept {}
};

// Identifies a started sequence; stays safe to use after the sequence ended.
struct SequenceHandle {
  uint32_t slot = UINT32_MAX;
  uint32_t gen = 0;
  bool valid() const { return slot != UINT32_MAX; }
  bool operator==(const SequenceHandle&) const = default;
};

}  // namespace bg
