#include "platform/scheduler.h"

#include <algorithm>
#include <utility>


namespace bg {

// --- coroutine plumbing --------------------------------------------------------------------------

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    p.record->leaf = p.continuation;
    return p.continuation;
  }
  p.record->ended = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
  SeqRecord* r = parent.promise().record;
  h_.promise().record = r;
  h_.promise().continuation = parent;
  r->leaf = h_;
  return h_;
}

// --- timer queue -----------------------------------------------------------------------------------

void TimerQueue::EntryList::Reserve(size_t n) {
  const size_t used = size(), had = static_cast<size_t>(cap - data.get());
  if (n <= had) return;
  n = std::max({n, had * 2, size_t{64}});
  auto grown = std::make_unique<Entry[]>(n);
  std::copy(begin(), end(), grown.get());
  data = std::move(grown);
  last = data.get() + used;
  cap = data.get() + n;
}

void TimerQueue::EntryList::InsertFront(const Entry* first, const Entry* end) {
  const size_t k = static_cast<size_t>(end - first);
  Reserve(size() + k);
  std::copy_backward(begin(), last, last + k);
  std::copy(first, end, begin());
  last += k;
}

TimerQueue::Bucket& TimerQueue::BucketFor(int64_t key) {
  Bucket* b;
  auto it = byKey_.find(key);
  if (it != byKey_.end()) {
    b = it->second;
  } else {
    if (!freeBuckets_.empty()) {
      b = freeBuckets_.back();
      freeBuckets_.pop_back();
    } else {
      b = buckets_.emplace_back(std::make_unique<Bucket>()).get();
    }
    b->key = key;
    b->lastDue = INT64_MIN;
    b->sorted = true;
    byKey_.emplace(key, b);
    keys_.push(key);
  }
  lastKey_ = key;
  last_ = b;
  return *b;
}

void TimerQueue::Release(Bucket& b) {
  byKey_.erase(b.key);
  freeBuckets_.push_back(&b);
  if (last_ == &b) lastKey_ = INT64_MIN;
}

void TimerQueue::Appender::Flush() {
  if (!b_) return;
  b_->entries.last = out_;
  b_->lastDue = lastDue_;
  if (unsorted_) b_->sorted = false;
  b_ = nullptr;
  key_ = INT64_MIN;
}

void TimerQueue::Appender::Switch(int64_t key) {
  Flush();
  b_ = &q_.BucketFor(key);
  b_->entries.Reserve(b_->entries.size() + 64);
  key_ = key;
  lastDue_ = b_->lastDue;
  unsorted_ = false;
  out_ = b_->entries.last;
  cap_ = b_->entries.cap;
}

template <class ResumeFn>
void TimerQueue::Drain(int64_t now, ResumeFn&& resume) {
  while (!keys_.empty() && keys_.top() <= (now >> kBucketShift)) {
    Bucket& b = *byKey_.at(keys_.top());
    work_.Clear();
    std::swap(work_, b.entries);
    if (!b.sorted)
      std::stable_sort(work_.begin(), work_.end(), [](const Entry& x, const Entry& y) { return x.due < y.due; });
    b.sorted = true;
    b.lastDue = INT64_MIN;
    Entry* const due = std::partition_point(work_.begin(), work_.end(), [now](const Entry& e) { return e.due <= now; });
    resume(static_cast<const Entry*>(work_.begin()), static_cast<const Entry*>(due));
    // What is not due stays, ahead of waits pushed into this bucket while resuming.
    if (due != work_.end()) {
      const bool pushed = b.entries.size() > 0;
      b.entries.InsertFront(due, work_.end());
      b.sorted = !pushed;
      b.lastDue = pushed ? INT64_MAX : (work_.end() - 1)->due;
      break;  // every later bucket is later still
    }
    if (b.entries.size() == 0) {
      keys_.pop();
      Release(b);
    }
  }
}

// --- scheduler -------------------------------------------------------------------------------------

Scheduler::~Scheduler() {
  for (uint32_t s = 0; s < slotCount_; ++s) {
    SeqRecord& r = Rec(s);
    if (r.inUse && r.root) r.root.destroy();
  }
}

SequenceHandle Scheduler::Start(Component* owner, std::string name, Sequence s) {
  SequenceHandle h = Create(owner, std::move(name), std::move(s));
  if (h.valid()) Run(h);
  return h;
}

SequenceHandle Scheduler::Create(Component* owner, std::string name, Sequence s) {
  if (!s.valid()) return {};
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = slotCount_++;
    if (slot / kChunk >= chunks_.size()) chunks_.push_back(std::make_unique<SeqRecord[]>(kChunk));
    Rec(slot).slot = slot;
    names_.emplace_back();
  }
  SeqRecord& r = Rec(slot);
  r.owner = owner;
  names_[slot] = std::move(name);
  r.root = s.Release();
  r.leaf = r.root;
  r.inUse = true;
  r.running = r.ended = false;
  r.wait = WaitKind::None;
  r.root.promise().record = &r;
  ++active_;
  return SequenceHandle{slot, r.gen};
}

SeqRecord* Scheduler::Live(SequenceHandle h) {
  if (h.slot >= slotCount_) return nullptr;
  SeqRecord& r = Rec(h.slot);
  return (r.inUse && r.gen == h.gen && !r.ended) ? &r : nullptr;
}

const SeqRecord* Scheduler::Get(SequenceHandle h) const {
  return const_cast<Scheduler*>(this)->Live(h);
}

bool Scheduler::IsRunning(SequenceHandle h) const { return Get(h) != nullptr; }

const std::string& Scheduler::NameOf(SequenceHandle h) const {
  static const std::string none;
  return Get(h) ? names_[h.slot] : none;
}

void Scheduler::Free(SeqRecord& r) {
  if (r.root) r.root.destroy();
  r.root = {};
  r.leaf = {};
  r.owner = nullptr;
  names_[r.slot].clear();
  r.inUse = false;
  ++r.gen;
  free_.push_back(r.slot);
  --active_;
}

void Scheduler::Stop(SequenceHandle h) {
  SeqRecord* r = Live(h);
  if (!r) return;
  if (r->running || (resuming_ && resuming_->rec == r)) {
    r->ended = true;  // freed once the body gets back to us
    return;
  }
  Free(*r);
}

// A timed wait that rounds to no time at all waits for the next frame, on either clock.
template <class PushFn>
[[gnu::always_inline]] inline void Scheduler::File(SeqRecord& r, const Now& now, PushFn&& push) {
  WaitKind k = r.wait;
  r.wait = WaitKind::None;
  if (k <= WaitKind::RealTime) [[likely]] {
    const int64_t us = Micros(r.waitSeconds);
    if (us > 0) [[likely]] {
      const auto c = static_cast<size_t>(k);
      push(c, TimerQueue::Entry{now.clock[c] + us, &r, r.gen});
      return;
    }
    k = WaitKind::Frame;
  }
  if (k == WaitKind::Frame) {
    r.waitFrame = now.frame;
    frameWaits_.push_back({0, &r, r.gen});
  }
  // WaitKind::None: suspended on an awaitable that is not ours; nothing will resume it.
}

void Scheduler::Settle(SeqRecord& r, const Now& now) {
  if (r.ended)
    Free(r);
  else
    File(r, now, [this](size_t c, const TimerQueue::Entry& e) { clocks_[c].Push(e); });
}

void Scheduler::ResumeRecord(SeqRecord& r, const Now& now) {
  r.running = true;
  r.leaf.resume();
  r.running = false;
  if (resuming_)
    nested_.push_back({&r, r.gen, resuming_});  // started by a sequence of a batch: filed in turn
  else
    Settle(r, now);
}

void Scheduler::Run(SequenceHandle h) {
  if (SeqRecord* r = Live(h)) ResumeRecord(*r, ReadNow());
}

// Resumes a run of due waits, then files what each sequence does next, in the order they handed
// back, sequences started meanwhile included. The two passes keep the resume loop to a call, and
// the filing loop free of calls. A record whose generation no longer matches its entry's was freed
// (and perhaps reused) since: by a stop before its turn, or by one after it.
void Scheduler::ResumeBatch(const TimerQueue::Entry* first, const TimerQueue::Entry* last, const Now& now) {
  nested_.clear();
  for (const TimerQueue::Entry* e = first; e != last; ++e) {
    SeqRecord& r = *e->rec;
    if (r.gen != e->gen) continue;
    resuming_ = e;  // marks it running
    r.leaf.resume();
  }
  resuming_ = nullptr;

  TimerQueue::Appender game(clocks_[0]), real(clocks_[1]);
  auto settle = [&](SeqRecord& r, uint32_t gen) {
    if (r.gen != gen) return;
    if (r.ended) [[unlikely]] {
      game.Flush();  // freeing runs the frame's destructors, which may start sequences
      real.Flush();
      Free(r);
      return;
    }
    File(r, now, [&](size_t c, const TimerQueue::Entry& e) {
      if (c == 0)
        game.Push(e);
      else
        real.Push(e);
    });
  };
  const Nested* nested = nested_.data();
  const Nested* const nestedEnd = nested + nested_.size();
  for (const TimerQueue::Entry* e = first; e != last; ++e) {
    for (; nested != nestedEnd && nested->during == e; ++nested) settle(*nested->rec, nested->gen);
    settle(*e->rec, e->gen);
  }
}

// A timed wait is due at least a microsecond after it began, so it never resumes in the frame it
// began in; a frame wait notes its frame.
void Scheduler::ResumeDue() {
  const Now now = ReadNow();
  if (!frameWaits_.empty()) {
    frameWaitsSwap_.clear();
    std::swap(frameWaits_, frameWaitsSwap_);
    for (const auto& e : frameWaitsSwap_) {
      SeqRecord& r = *e.rec;
      if (r.gen != e.gen) continue;
      if (r.waitFrame >= now.frame)
        frameWaits_.push_back(e);  // began this frame
      else
        ResumeRecord(r, now);
    }
  }
  for (size_t c = 0; c < 2; ++c)
    if (!clocks_[c].empty())
      clocks_[c].Drain(now.clock[c], [this, &now](const TimerQueue::Entry* first, const TimerQueue::Entry* last) {
        ResumeBatch(first, last, now);
      });
}

}  // namespace bg
