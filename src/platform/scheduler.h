#pragma once
// Runs the engine's timed sequences. Waiting sequences cost nothing per frame until they are due:
// timed waits sit in a min-heap per clock, frame waits in a list; records live in a slab addressed by
// (slot, generation) so a stale handle or heap entry is recognised and skipped.
#include <coroutine>
#include <cstdint>
#include <queue>
#include <string>
#include <vector>

#include "platform/sequence.h"

namespace bg {

class Component;
class Engine;

struct SeqRecord {
  Component* owner = nullptr;
  std::string name;
  Sequence::Handle root;
  std::coroutine_handle<> leaf;  // the innermost running sequence (nested awaits)
  Scheduler* scheduler = nullptr;
  uint32_t slot = 0;
  uint32_t gen = 0;
  bool inUse = false;
  bool running = false;
  bool killed = false;    // stopped while it was running; freed when it returns
  bool finished = false;  // its body returned
};

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler();

  SequenceHandle Start(Component* owner, std::string name, Sequence s);
  void Stop(SequenceHandle h);
  bool IsRunning(SequenceHandle h) const;
  const SeqRecord* Get(SequenceHandle h) const;

  // Called from the awaitables.
  void WaitFor(SeqRecord* r, Clock clock, double seconds);
  void WaitFrame(SeqRecord* r);

  // Resumes every sequence whose wait is over (at the frame's sequence phase).
  void ResumeDue();
  size_t activeCount() const { return active_; }

 private:
  struct Entry {
    double due;
    uint64_t frame;  // frame the wait began; never resumes in that frame
    uint32_t slot, gen;
    uint64_t order = 0;  // ties resume in the order the waits began
    bool operator>(const Entry& o) const { return due > o.due || (due == o.due && order > o.order); }
  };
  using Heap = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;

  void Resume(uint32_t slot, uint32_t gen);
  void Free(SeqRecord& r);
  void DrainHeap(Heap& heap, double now, uint64_t frame);
  SeqRecord* Live(uint32_t slot, uint32_t gen);

  Engine& engine_;
  std::vector<SeqRecord*> slots_;  // stable addresses: promises point at their record
  std::vector<uint32_t> free_;
  Heap game_, real_;
  std::vector<Entry> frameWaits_, frameWaitsSwap_, deferred_;
  size_t active_ = 0;
  uint64_t order_ = 0;
};

}  // namespace bg
