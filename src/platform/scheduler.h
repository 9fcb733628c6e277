#pragma once
// Runs the engine's timed sequences. Waiting sequences cost nothing per frame until they are due:
// timed waits sit in a bucketed queue per clock, frame waits in a list; records live in chunks that
// never move, and every queued wait carries its record's generation, so a wait left behind by a
// stopped sequence is recognised and skipped.
#include <coroutine>
#include <cstdint>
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
// buckets' arrays in order.
class TimerQueue {
  struct Bucket;

 public:
  struct Entry {
    int64_t due;  // microseconds
    SeqRecord* rec;
    uint32_t gen;  // of the record when it began waiting: an older one means the wait is stale
  };
  static constexpr int kBucketShift = 12;  // about 4 ms

  void Push(const Entry& e) {
    const int64_t key = e.due >> kBucketShift;
    Bucket& b = key == lastKey_ ? *last_ : BucketFor(key);
    if (e.due < b.lastDue) [[unlikely]]
      b.sorted = false;
    b.lastDue = e.due;
    b.entries.Append(e);
  }
  bool empty() const { return keys_.empty(); }

  // Pushes many waits in a row with the current bucket's end held in the appender rather than
  // written back each time. Until Flush (or its end) nothing else may push into the queue.
  class Appender {
   public:
    explicit Appender(TimerQueue& q) : q_(q) {}
    ~Appender() { Flush(); }
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;
    void Push(const Entry& e) {
      if ((e.due >> kBucketShift) != key_ || out_ == cap_) [[unlikely]]
        Switch(e.due >> kBucketShift);
      if (e.due < lastDue_) [[unlikely]]
        unsorted_ = true;
      lastDue_ = e.due;
      *out_++ = e;
    }
    void Flush();

   private:
    void Switch(int64_t key);
    TimerQueue& q_;
    Bucket* b_ = nullptr;
    int64_t key_ = INT64_MIN;
    int64_t lastDue_ = INT64_MIN;
    Entry* out_ = nullptr;
    Entry* cap_ = nullptr;
    bool unsorted_ = false;
  };

  // Calls resume(first, last) with the entries due at `now`, a bucket at a time, earliest due first
  // and ties in the order the waits began. Entries pushed meanwhile must be due later than `now`.
  template <class Resume>
  void Drain(int64_t now, Resume&& resume);

 private:
  // A growable array whose append is small enough to inline into the resume loop. Its bounds are
  // pointers so that the compiler knows the entries written cannot alias them.
  struct EntryList {
    std::unique_ptr<Entry[]> data;
    Entry* last = nullptr;  // one past the last entry
    Entry* cap = nullptr;
    void Append(const Entry& e) {
      if (last == cap) [[unlikely]]
        Reserve(size() + 1);
      *last++ = e;
    }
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

  std::vector<std::unique_ptr<Bucket>> buckets_;  // stable addresses
  std::vector<Bucket*> freeBuckets_;
  std::unordered_map<int64_t, Bucket*> byKey_;
  std::priority_queue<int64_t, std::vector<int64_t>, std::greater<int64_t>> keys_;
  int64_t lastKey_ = INT64_MIN;  // the bucket of the latest push, which the next usually shares
  Bucket* last_ = nullptr;
  EntryList work_;
};

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();

  SequenceHandle Start(Component* owner, std::string name, Sequence s);  // Create, then Run
  // A started sequence that has not run yet; Run takes it to its first wait. Split so that the owner
  // knows the handle before the body runs (the body may stop itself by name).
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

 private:
  static constexpr uint32_t kChunk = 1024;  // records per chunk; chunks never move

  // The clocks as waits count them, read once per resume phase; time stands still within a frame.
  struct Now {
    uint64_t frame;
    int64_t clock[2];  // microseconds of game and real time, by WaitKind
  };
  Now ReadNow() const { return {time_.frameCount, {Micros(time_.time), Micros(time_.unscaledTime)}}; }

  void ResumeRecord(SeqRecord& r, const Now& now);
  void ResumeBatch(const TimerQueue::Entry* first, const TimerQueue::Entry* last, const Now& now);
  void Settle(SeqRecord& r, const Now& now);  // after a resume: free it if it ended, else file its wait
  // Queues the wait the sequence just began; push(clock, entry) takes a timed one.
  template <class PushFn>
  void File(SeqRecord& r, const Now& now, PushFn&& push);
  void Free(SeqRecord& r);
  SeqRecord* Live(SequenceHandle h);
  SeqRecord& Rec(uint32_t slot) const { return chunks_[slot / kChunk][slot % kChunk]; }

  const Time& time_;
  std::vector<std::unique_ptr<SeqRecord[]>> chunks_;  // stable addresses: promises and waits point at them
  uint32_t slotCount_ = 0;
  std::vector<std::string> names_;  // by slot; read only when stopping or asking by name
  std::vector<uint32_t> free_;
  TimerQueue clocks_[2];  // game and real time, by WaitKind
  std::vector<TimerQueue::Entry> frameWaits_, frameWaitsSwap_;  // due unused
  // Sequences started by the sequences of a batch, in the order they handed back, each with the
  // entry whose resume started it.
  struct Nested {
    SeqRecord* rec;
    uint32_t gen;
    const TimerQueue::Entry* during;
  };
  std::vector<Nested> nested_;
  const TimerQueue::Entry* resuming_ = nullptr;  // the batch entry being resumed, if any
  size_t active_ = 0;
};

}  // namespace bg
