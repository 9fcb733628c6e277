#pragma once
// Runs the engine's timed sequences. Waiting sequences cost nothing per frame until they are due:
// timed waits sit in a bucketed queue per clock, frame waits in a list; records live in chunks that
// never move. A record freed while its wait is queued is reused only once that wait is taken.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sequence.h"
#include "platform/time.h"

namespace bg {

// Timed waits of one clock, due times in whole microseconds. Waits are grouped in buckets of
// 2^kBucketShift microseconds of due time, and a min-heap orders the buckets: a frame in which
// nothing is due reads the heap's top and nothing else, and resuming many due waits walks their
// buckets' arrays in order. Waits are appended through the clock's lane (see sequence.h), which
// holds the end of one bucket open; every other use of the buckets closes it first.
class TimerQueue {
 public:
  using Entry = detail::QueuedWait;
  static constexpr int kBucketShift = detail::kBucketShift;

  explicit TimerQueue(detail::Lane& lane) : lane_(lane) {}
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;

  bool empty() const { return keys_.empty(); }
  // Opens the lane on the bucket of `due`, with room for at least one more wait.
  void Open(int64_t due);
  // Writes the lane's end back into its bucket.
  void Close();

  // Calls resume(first, last) with the entries due at `now`, a bucket at a time, earliest due first
  // and ties in the order the waits began; `last` may be written over meanwhile, if put back after.
  // Waits filed meanwhile must be due later than `now`.
  template <class Resume>
  void Drain(int64_t now, Resume&& resume);

 private:
  // A growable array. Its bounds are pointers, as the lane holds them.
  struct EntryList {
    std::unique_ptr<Entry[]> data;
    Entry* last = nullptr;  // one past the last entry
    Entry* cap = nullptr;
    void Reserve(size_t n);
    void InsertFront(const Entry* first, const Entry* end);
    void Clear() { last = data.get(); }
    size_t size() const { return static_cast<size_t>(last - data.get()); }
    Entry* begin() { return data.get(); }
    Entry* end() { return last; }
  };
  struct Bucket {
    int64_t key = 0;
    int64_t lastDue = INT64_MIN;
    bool sorted = true;
    EntryList entries;
  };
  Bucket& BucketFor(int64_t key);
  void Release(Bucket& b);

  detail::Lane& lane_;
  Bucket* open_ = nullptr;  // the lane's bucket
  std::vector<std::unique_ptr<Bucket>> buckets_;  // stable addresses
  std::vector<Bucket*> freeBuckets_;
  std::unordered_map<int64_t, Bucket*> byKey_;
  std::priority_queue<int64_t, std::vector<int64_t>, std::greater<int64_t>> keys_;
  EntryList work_;
};

class Scheduler {
 public:
  explicit Scheduler(const Time& time);
  ~Scheduler();

  SequenceHandle Start(Component* owner, std::string name, Sequence s);  // Create, then Run
  // A started sequence that has not run yet; Run takes it to its first wait, once. Split so that the
  // owner knows the handle before the body runs (the body may stop itself by name).
  SequenceHandle Create(Component* owner, std::string name, Sequence s);
  void Run(SequenceHandle h);
  void Stop(SequenceHandle h);
  bool IsRunning(SequenceHandle h) const;
  const SeqRecord* Get(SequenceHandle h) const;
  // The name it was started under ("" if none or ended).
  const std::string& NameOf(SequenceHandle h) const;

  // Resumes every sequence whose wait is over (at the frame's sequence phase).
  void ResumeDue();
  size_t activeCount() const { return active_; }
  size_t recordCount() const { return slotCount_; }  // records made so far, in use or not

 private:
  static constexpr uint32_t kChunk = 1024;  // records per chunk; chunks never move

  // A coroutine of the scheduler's own, reached by a hand-over (see Filing::pending, and Free).
  struct Service {
    struct promise_type {
      Service get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
      std::suspend_always initial_suspend() noexcept { return {}; }
      std::suspend_always final_suspend() noexcept { return {}; }
      void return_void() {}
      void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> h;
  };
  static Service RunService(Scheduler* s, void (Scheduler::*step)());
  void FilePending();
  void Reap();

  // Makes this scheduler the one whose waits are filed, with the clocks as they read now (time
  // stands still within a frame), for as long as it lives.
  class Active {
   public:
    explicit Active(Scheduler& s);
    ~Active() { detail::activeFiling = prev_; }
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;

   private:
    detail::Filing* prev_;
  };

  SeqRecord* Resuming() const;      // the record a batch is running, if any
  void ResumeRecord(SeqRecord& r);  // runs it alone, up to its next wait
  void ResumeBatch(TimerQueue::Entry* first, TimerQueue::Entry* last);
  void FreeStopped();
  const TimerQueue::Entry* Closed() const { return &ends_[1]; }  // a `next` with nobody to hand to
  void Free(SeqRecord& r);
  void Recycle(SeqRecord& r);  // back among the free records
  SeqRecord* Live(SequenceHandle h);
  SeqRecord& Rec(uint32_t slot) const { return chunks_[slot / kChunk][slot % kChunk]; }

  const Time& time_;
  std::vector<std::unique_ptr<SeqRecord[]>> chunks_;  // stable addresses: promises and waits point at them
  uint32_t slotCount_ = 0;
  std::vector<std::string> names_;  // by slot; read only when stopping or asking by name
  std::vector<uint32_t> free_;
  detail::Filing filing_;
  TimerQueue clocks_[2]{TimerQueue(filing_.lanes[0]), TimerQueue(filing_.lanes[1])};  // game and real time
  std::vector<TimerQueue::Entry> frameWaits_, frameWaitsSwap_;  // due unused
  size_t active_ = 0;
  std::coroutine_handle<> reaper_;  // what a freed record whose wait is queued resumes
  SeqRecord end_;  // what the end entries resume: nothing, so control returns to the scheduler
  TimerQueue::Entry ends_[2];
  std::vector<std::pair<SeqRecord*, uint32_t>> stopped_;  // stopped while running, with their generations
};

}  // namespace bg
