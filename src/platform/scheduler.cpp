#include "platform/scheduler.h"

#include <algorithm>
#include <limits>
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
  p.record->ended = p.record->returned = true;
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
  if (auto it = byKey_.find(key); it != byKey_.end()) return *it->second;
  Bucket* b;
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
  return *b;
}

void TimerQueue::Release(Bucket& b) {
  byKey_.erase(b.key);
  freeBuckets_.push_back(&b);
}

void TimerQueue::Close() {
  if (!open_) return;
  open_->entries.last = lane_.out;
  open_->lastDue = lane_.lastDue;
  if (lane_.unsorted) open_->sorted = false;
  open_ = nullptr;
  lane_.key = INT64_MIN;
  lane_.lastDue = INT64_MIN;
  lane_.lastSeconds = std::numeric_limits<float>::quiet_NaN();
  lane_.out = lane_.cap = nullptr;
}

void TimerQueue::Open(int64_t due) {
  Close();
  const int64_t key = due >> kBucketShift;
  open_ = &BucketFor(key);
  open_->entries.Reserve(open_->entries.size() + 64);
  lane_.key = key;
  lane_.lastDue = open_->lastDue;
  lane_.unsorted = false;
  lane_.out = open_->entries.last;
  lane_.cap = open_->entries.cap;
}

template <class ResumeFn>
void TimerQueue::Drain(int64_t now, ResumeFn&& resume) {
  while (!keys_.empty() && keys_.top() <= (now >> kBucketShift)) {
    Close();
    Bucket& b = *byKey_.at(keys_.top());
    work_.Clear();
    std::swap(work_, b.entries);
    if (!b.sorted)
      std::stable_sort(work_.begin(), work_.end(), [](const Entry& x, const Entry& y) { return x.due < y.due; });
    b.sorted = true;
    b.lastDue = INT64_MIN;
    work_.Reserve(work_.size() + 1);  // the resumer may put an entry of its own behind the due ones
    Entry* const due = std::partition_point(work_.begin(), work_.end(), [now](const Entry& e) { return e.due <= now; });
    resume(work_.begin(), due);
    Close();
    // What is not due stays, ahead of waits filed into this bucket while resuming.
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

// --- filing waits ----------------------------------------------------------------------------------

// A timed wait that rounds to no time at all waits for the next frame, on either clock.
void Scheduler::FilePending() {
  detail::Filing& f = filing_;
  SeqRecord& r = *f.pending.rec;
  const int64_t us = f.pending.clock < 2 ? Micros(f.pending.seconds) : 0;
  if (us <= 0) {
    r.waitFrame = f.frame;
    frameWaits_.push_back({0, &r});
    return;
  }
  detail::Lane& l = f.lanes[f.pending.clock];
  const int64_t due = l.now + us;
  if ((due >> TimerQueue::kBucketShift) != l.key || l.out == l.cap) clocks_[f.pending.clock].Open(due);
  if (due < l.lastDue) l.unsorted = true;
  l.lastDue = due;
  l.lastSeconds = f.pending.seconds;
  *l.out++ = detail::QueuedWait{due, &r};
}

// Reached through a freed record's wait: the record can be reused now.
void Scheduler::Reap() { Recycle(*filing_.next[-1].rec); }

// A coroutine of the scheduler's own: each resume does one step, then hands on as the sequence that
// passed control to it would have.
Scheduler::Service Scheduler::RunService(Scheduler* s, void (Scheduler::*step)()) {
  struct StepAndHandBack {
    Scheduler* s;
    void (Scheduler::*step)();
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<>) const noexcept {
      (s->*step)();
      return detail::HandBack(s->filing_);
    }
    void await_resume() const noexcept {}
  };
  for (;;) co_await StepAndHandBack{s, step};
}

// --- scheduler -------------------------------------------------------------------------------------

Scheduler::Active::Active(Scheduler& s) : prev_(detail::activeFiling) {
  detail::Filing& f = s.filing_;
  f.frame = s.time_.frameCount;
  f.lanes[0].now = Micros(s.time_.time);
  f.lanes[1].now = Micros(s.time_.unscaledTime);
  f.lanes[0].lastSeconds = f.lanes[1].lastSeconds = std::numeric_limits<float>::quiet_NaN();
  detail::activeFiling = &f;
}

Scheduler::Scheduler(const Time& time) : time_(time) {
  end_.leaf = std::noop_coroutine();
  end_.inUse = true;  // and never freed
  ends_[0] = ends_[1] = TimerQueue::Entry{INT64_MAX, &end_};
  filing_.next = Closed();
  filing_.filer = RunService(this, &Scheduler::FilePending).h;
  reaper_ = RunService(this, &Scheduler::Reap).h;
}

Scheduler::~Scheduler() {
  for (uint32_t s = 0; s < slotCount_; ++s) {
    SeqRecord& r = Rec(s);
    if (r.inUse && r.root) r.root.destroy();
  }
  filing_.filer.destroy();
  reaper_.destroy();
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
  r.running = r.ended = r.started = r.returned = r.foreign = false;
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
  r.owner = nullptr;
  names_[r.slot].clear();
  r.inUse = false;
  ++r.gen;
  --active_;
  if (r.Queued()) {
    r.leaf = reaper_;
  } else {
    Recycle(r);
  }
}

void Scheduler::Recycle(SeqRecord& r) {
  r.leaf = {};
  free_.push_back(r.slot);
}

// One that is running is only marked: it runs on to its next wait or its end, and is freed once
// control is back with the scheduler.
void Scheduler::Stop(SequenceHandle h) {
  SeqRecord* r = Live(h);
  if (!r) return;
  if (r->running || r == Resuming()) {
    r->ended = true;
    stopped_.push_back({r, r->gen});
    return;
  }
  Free(*r);
}

SeqRecord* Scheduler::Resuming() const {
  SeqRecord* r = filing_.next[-1].rec;
  return r != &end_ ? r : nullptr;
}

void Scheduler::FreeStopped() {
  for (size_t i = 0; i < stopped_.size(); ++i)  // freeing may stop more
    if (auto [r, gen] = stopped_[i]; r->gen == gen) Free(*r);
  stopped_.clear();
}

// Not part of any batch being resumed: when it hands back, control returns here. The batch's running
// sequence, if this one was started by it, counts as running meanwhile.
void Scheduler::ResumeRecord(SeqRecord& r) {
  detail::Filing& f = filing_;
  const TimerQueue::Entry* const next = f.next;
  SeqRecord* const outer = Resuming();
  const bool outerRan = outer && outer->running;
  if (outer) outer->running = true;
  f.next = Closed();
  r.running = true;
  r.leaf.resume();
  r.running = false;
  if (f.next == Closed() && !r.returned) r.foreign = true;  // it neither handed back nor returned
  f.next = next;
  if (outer) outer->running = outerRan;
  if (r.ended) Free(r);
}

void Scheduler::Run(SequenceHandle h) {
  if (SeqRecord* r = Live(h); r && !r->started) {
    Active active(*this);
    r->started = true;
    ResumeRecord(*r);
  }
}

// Resumes a run of due waits. Each sequence files its next wait itself and hands control to the next
// one due; control comes back here when one ends, waits on something not ours, or reaches the end
// entry, kHops entries ahead. `last` has room for that entry.
void Scheduler::ResumeBatch(TimerQueue::Entry* first, TimerQueue::Entry* last) {
  constexpr ptrdiff_t kHops = 64;
  detail::Filing& f = filing_;
  TimerQueue::Entry* e = first;
  while (e != last) {
    if (e->rec->Zombie()) {
      Recycle(*e->rec);
      ++e;
      continue;
    }
    TimerQueue::Entry* const end = last - e > kHops ? e + kHops : last;
    const TimerQueue::Entry hidden = *end;
    *end = ends_[0];
    f.next = e + 1;
    e->rec->leaf.resume();
    *end = hidden;
    const TimerQueue::Entry* const at = f.next - 1;  // the one that handed back, or the end entry
    f.next = Closed();
    if (at == end) {
      e = end;
    } else {
      // It did not hand back: it ended, or waits on something not ours.
      e = const_cast<TimerQueue::Entry*>(at) + 1;
      SeqRecord& r = *at->rec;
      if (!r.returned) r.foreign = true;
      if (r.ended) Free(r);  // runs the frame's destructors, which may start sequences
    }
    if (!stopped_.empty()) FreeStopped();
  }
}

// A timed wait is due at least a microsecond after it began, so it never resumes in the frame it
// began in; a frame wait notes its frame.
void Scheduler::ResumeDue() {
  Active active(*this);
  const uint64_t frame = filing_.frame;
  if (!frameWaits_.empty()) {
    frameWaitsSwap_.clear();
    std::swap(frameWaits_, frameWaitsSwap_);
    for (const auto& e : frameWaitsSwap_) {
      SeqRecord& r = *e.rec;
      if (r.Zombie()) {
        Recycle(r);
        continue;
      }
      if (r.waitFrame >= frame)
        frameWaits_.push_back(e);  // began this frame
      else
        ResumeRecord(r);
    }
  }
  for (size_t c = 0; c < 2; ++c)
    if (!clocks_[c].empty())
      clocks_[c].Drain(filing_.lanes[c].now, [this](TimerQueue::Entry* first, TimerQueue::Entry* last) {
        ResumeBatch(first, last);
      });
  if (!stopped_.empty()) FreeStopped();
}

}  // namespace bg
