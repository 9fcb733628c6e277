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
//
// Control always returns to the scheduler between steps (no await hands a coroutine straight to
// another), so the sequences run the same on targets without tail calls.
#include "platform/coroutine.h"
#include <cstdint>
#include <exception>
#include <utility>

namespace bg {

namespace detail {
struct SeqRecord;  // the scheduler's state of one started sequence (scheduler.h)
}

class Sequence {
 public:
  struct promise_type {
    detail::SeqRecord* record = nullptr;   // set when the sequence is started or awaited
    std::coroutine_handle<> continuation;  // the awaiting parent, for a nested sequence

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Tells the scheduler to go on with the parent, or that the sequence is over.
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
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
  void await_suspend(Handle parent) noexcept;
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

// Game time is scaled and stands still at time scale 0; real time runs whatever the scale.
enum class Clock { Game, Real };

// Waits `seconds` on `clock`. A wait that rounds to no time (0, negative, NaN) resumes on the next
// frame, on either clock.
class Wait {
 public:
  Wait(Clock clock, float seconds) noexcept : clock_(clock), seconds_(seconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}

 private:
  Clock clock_;
  float seconds_;
};

// The waits by the names the game writes them.
struct WaitSeconds : Wait {
  explicit WaitSeconds(float seconds) noexcept : Wait(Clock::Game, seconds) {}
};
struct WaitRealSeconds : Wait {
  explicit WaitRealSeconds(float seconds) noexcept : Wait(Clock::Real, seconds) {}
};
struct NextFrame : Wait {
  NextFrame() noexcept : Wait(Clock::Game, 0) {}
};

// Identifies a started sequence; never names another one, so it stays safe to use after it ended.
struct SequenceHandle {
  uint64_t id = 0;  // 0: none
  bool valid() const { return id != 0; }
  bool operator==(const SequenceHandle&) const = default;
};

}  // namespace bg
