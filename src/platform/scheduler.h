#pragma once
// Runs the engine's timed sequences. Waiting sequences cost nothing per frame until they are due:
// timed waits sit in a bucketed queue per clock, frame waits in a list; records live in chunks
// addressed by (slot, generation) so a stale handle or queued wait is recognised and skipped.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <queue>
#include <unordered_map>
#include <string>
#include <vector>

#include "platform/sequence.h"

namespace bg {

class Component;
class Engine;

// Hot per-sequence state, kept small: the records of resumed sequences are read every frame.
struct SeqRecord {
  Sequence::Handle root;
  std::coroutine_handle<> leaf;  // the innermost running sequence (nested awaits)
  Component* owner = nullptr;
  Scheduler* scheduler = nullptr;
  uint64_t waitFrame = 0;  // frame its current wait began; it never resumes in that frame
  uint32_t slot = 0;
  uint32_t gen = 0;
  bool inUse = false;
  bool running = false;
  bool killed = false;    // stopped while it was running; freed when it returns
  bool finished = false;  // its body returned
};

// Timed waits of one clock. Waits are grouped in buckets of kQuantum seconds of due time, and a
// min-heap orders the buckets: a frame in which nothing is due reads the heap's top and nothing
// else, and resuming many due waits walks their buckets' arrays in order.
class TimerQueue {
 public:
  struct Entry {
    double due;
    uint32_t slot, gen;
  };
  static constexpr double kQuantum = 1.0 / 256;

  void Push(const Entry& e);
  bool empty() const { return keys_.empty(); }
  // Calls resume(entry) for every entry due at `now`, earliest due first (ties in the order the waits
  // began); resume returns false for an entry that must wait for a later call (it began waiting this
  // frame). Entries pushed meanwhile wait for a later call.
  template <class Resume>
  void Drain(double now, Resume&& resume);

 private:
  struct Bucket {
    int64_t key = 0;
    bool sorted = true;
    std::vector<Entry> entries;
  };
  uint32_t BucketFor(int64_t key);
  void Release(int64_t key, uint32_t bucket);

  std::vector<Bucket> buckets_;
  std::vector<uint32_t> freeBuckets_;
  std::unordered_map<int64_t, uint32_t> byKey_;
  std::priority_queue<int64_t, std::vector<int64_t>, std::greater<int64_t>> keys_;
  int64_t lastKey_ = INT64_MIN;  // the bucket of the latest push, which the next usually shares
  uint32_t lastBucket_ = 0;
  std::vector<Entry> work_, later_;
};

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler();

  SequenceHandle Start(Component* owner, std::string name, Sequence s);  // Create, then Run
  // A started sequence that has not run yet; Run takes it to its first wait. Split so that the owner
  // knows the handle before the body runs (the body may stop itself by name).
  SequenceHandle Create(Component* owner, std::string name, Sequence s);
  void Run(SequenceHandle h) { Resume(h.slot, h.gen); }
  void Stop(SequenceHandle h);
  bool IsRunning(SequenceHandle h) const;
  const SeqRecord* Get(SequenceHandle h) const;
  // The name it was started under ("" if none or ended).
  const std::string& NameOf(SequenceHandle h) const;

  // Called from the awaitables.
  void WaitFor(SeqRecord* r, Clock clock, double seconds);
  void WaitFrame(SeqRecord* r);

  // Resumes every sequence whose wait is over (at the frame's sequence phase).
  void ResumeDue();
  size_t activeCount() const { return active_; }

 private:
  static constexpr uint32_t kChunk = 1024;  // records per chunk; chunks never move

  void Resume(uint32_t slot, uint32_t gen);
  void ResumeRecord(SeqRecord& r);
  void Free(SeqRecord& r);
  SeqRecord* Live(uint32_t slot, uint32_t gen);
  SeqRecord& Rec(uint32_t slot) const { return chunks_[slot / kChunk][slot % kChunk]; }

  Engine& engine_;
  std::vector<std::unique_ptr<SeqRecord[]>> chunks_;  // stable addresses: promises point at their record
  uint32_t slotCount_ = 0;
  std::vector<std::string> names_;  // by slot; read only when stopping or asking by name
  std::vector<uint32_t> free_;
  TimerQueue game_, real_;
  std::vector<TimerQueue::Entry> frameWaits_, frameWaitsSwap_;  // due unused
  size_t active_ = 0;
};

}  // namespace bg
