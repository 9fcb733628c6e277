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

// What a suspended sequence waits for. Its awaitable only notes the wait on the sequence's record;
// the scheduler files it once the sequence has handed control back, which keeps the resume of a
// due sequence a plain call and return.
enum class WaitKind : uint8_t { GameTime, RealTime, Frame, None };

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
  float waitSeconds = 0;   // of a timed wait
  uint64_t waitFrame = 0;  // frame a frame wait began in; it resumes in a later one
  WaitKind wait = WaitKind::None;
  bool inUse = false;
  bool running = false;  // being run or resumed by itself; a batch of due ones marks its current one
  bool ended = false;  // its body returned, or it was stopped while running: freed when it hands back
  uint32_t slot = 0;
  uint32_t gen = 0;
};

namespace detail {
inline void NoteWait(Sequence::Handle h, WaitKind kind, float seconds) noexcept {
  SeqRecord* r = h.promise().record;
  r->wait = kind;
  r->waitSeconds = seconds;
}
}  // namespace detail

// Waits `seconds` of game time (scaled; stands still at time scale 0). 0 s resumes next frame.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { detail::NoteWait(h, WaitKind::GameTime, seconds); }
  void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale. 0 s resumes next frame.
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { detail::NoteWait(h, WaitKind::RealTime, seconds); }
  void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { detail::NoteWait(h, WaitKind::Frame, 0); }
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
