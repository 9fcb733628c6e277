#include "platform/scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace bg {

// --- coroutine plumbing --------------------------------------------------------------------------

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    p.record->leaf = p.continuation;
    return p.continuation;
  }
  p.record->finished = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
  SeqRecord* r = parent.promise().record;
  h_.promise().record = r;
  h_.promise().continuation = parent;
  r->leaf = h_;
  return h_;
}

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
  SeqRecord* r = h.promise().record;
  r->scheduler->WaitFor(r, Clock::Game, seconds);
}

void WaitRealSeconds::await_suspend(Sequence::Handle h) const noexcept {
  SeqRecord* r = h.promise().record;
  r->scheduler->WaitFor(r, Clock::Real, seconds);
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
  SeqRecord* r = h.promise().record;
  r->scheduler->WaitFrame(r);
}

// --- timer queue -----------------------------------------------------------------------------------

uint32_t TimerQueue::BucketFor(int64_t key) {
  if (key == lastKey_) return lastBucket_;
  uint32_t b;
  auto it = byKey_.find(key);
  if (it != byKey_.end()) {
    b = it->second;
  } else {
    if (!freeBuckets_.empty()) {
      b = freeBuckets_.back();
      freeBuckets_.pop_back();
    } else {
      b = static_cast<uint32_t>(buckets_.size());
      buckets_.emplace_back();
    }
    buckets_[b].key = key;
    buckets_[b].sorted = true;
    byKey_.emplace(key, b);
    keys_.push(key);
  }
  lastKey_ = key;
  lastBucket_ = b;
  return b;
}

void TimerQueue::Release(int64_t key, uint32_t b) {
  byKey_.erase(key);
  freeBuckets_.push_back(b);
  if (lastKey_ == key) lastKey_ = INT64_MIN;
}

void TimerQueue::Push(const Entry& e) {
  // Due times are never negative, so truncation is the floor.
  Bucket& b = buckets_[BucketFor(static_cast<int64_t>(e.due * (1.0 / kQuantum)))];
  if (!b.entries.empty() && e.due < b.entries.back().due) b.sorted = false;
  b.entries.push_back(e);
}

template <class ResumeFn>
void TimerQueue::Drain(double now, ResumeFn&& resume) {
  // A tiny tolerance so that a sum of fixed frame times lands on the wait it was meant to reach.
  const double limit = now + 1e-9;
  while (!keys_.empty() && static_cast<double>(keys_.top()) * kQuantum <= limit) {
    const int64_t key = keys_.top();
    const uint32_t bi = byKey_.at(key);
    work_.clear();
    std::swap(work_, buckets_[bi].entries);
    if (!buckets_[bi].sorted)
      std::stable_sort(work_.begin(), work_.end(), [](const Entry& a, const Entry& b) { return a.due < b.due; });
    buckets_[bi].sorted = true;
    size_t i = 0;
    for (; i < work_.size(); ++i) {
      const Entry e = work_[i];
      if (e.due > limit) break;  // sorted: the rest are later
      if (!resume(e)) later_.push_back(e);  // began waiting this frame: at the earliest the next one
    }
    // What is not due stays, ahead of waits pushed into this bucket while resuming.
    Bucket& b = buckets_[bi];
    const size_t pushed = b.entries.size();
    if (i < work_.size()) {
      b.entries.insert(b.entries.begin(), work_.begin() + static_cast<long>(i), work_.end());
      if (pushed) b.sorted = false;
    }
    if (b.entries.empty()) {
      keys_.pop();
      Release(key, bi);
    } else if (pushed == 0) {
      break;  // only waits beyond `now` remain here, and every later bucket is later still
    }
  }
  for (const Entry& e : later_) Push(e);
  later_.clear();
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
  r.scheduler = this;
  r.inUse = true;
  r.running = r.killed = r.finished = false;
  r.root.promise().record = &r;
  ++active_;
  return SequenceHandle{slot, r.gen};
}

SeqRecord* Scheduler::Live(uint32_t slot, uint32_t gen) {
  if (slot >= slotCount_) return nullptr;
  SeqRecord& r = Rec(slot);
  return (r.inUse && r.gen == gen && !r.killed) ? &r : nullptr;
}

const SeqRecord* Scheduler::Get(SequenceHandle h) const {
  if (h.slot >= slotCount_) return nullptr;
  const SeqRecord& r = Rec(h.slot);
  return (r.inUse && r.gen == h.gen && !r.killed && !r.finished) ? &r : nullptr;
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
  SeqRecord* r = Live(h.slot, h.gen);
  if (!r) return;
  if (r->running) {
    r->killed = true;  // freed by Resume once the body gets back to us
    return;
  }
  Free(*r);
}

void Scheduler::Resume(uint32_t slot, uint32_t gen) {
  if (SeqRecord* r = Live(slot, gen)) ResumeRecord(*r);
}

void Scheduler::ResumeRecord(SeqRecord& r) {
  r.running = true;
  r.leaf.resume();
  r.running = false;
  if (r.finished || r.killed) Free(r);
}

void Scheduler::WaitFor(SeqRecord* r, Clock clock, double seconds) {
  if (r->killed) return;
  const Time& t = engine_.time();
  double now = clock == Clock::Game ? t.time : t.unscaledTime;
  // Waits arrive as floats: 0.1f is 0.1000000015 s, which would miss the frame that reaches 0.1 s
  // by more than the drain tolerance. Whole microseconds are what a caller means.
  seconds = std::round(seconds * 1e6) / 1e6;
  r->waitFrame = t.frameCount;
  (clock == Clock::Game ? game_ : real_).Push({now + (seconds > 0 ? seconds : 0), r->slot, r->gen});
}

void Scheduler::WaitFrame(SeqRecord* r) {
  if (r->killed) return;
  r->waitFrame = engine_.time().frameCount;
  frameWaits_.push_back({0, r->slot, r->gen});
}

void Scheduler::ResumeDue() {
  const Time& t = engine_.time();
  const uint64_t frame = t.frameCount;
  if (!frameWaits_.empty()) {
    frameWaitsSwap_.clear();
    std::swap(frameWaits_, frameWaitsSwap_);
    for (const auto& e : frameWaitsSwap_) {
      SeqRecord* r = Live(e.slot, e.gen);
      if (!r) continue;
      if (r->waitFrame >= frame)
        frameWaits_.push_back(e);
      else
        ResumeRecord(*r);
    }
  }
  // Stale entries (stopped sequences) are dropped; a wait that began this frame is kept for the next.
  auto resume = [this, frame](const TimerQueue::Entry& e) {
    SeqRecord* r = Live(e.slot, e.gen);
    if (!r) return true;
    if (r->waitFrame >= frame) return false;
    ResumeRecord(*r);
    return true;
  };
  if (!game_.empty()) game_.Drain(t.time, resume);
  if (!real_.empty()) real_.Drain(t.unscaledTime, resume);
}

}  // namespace bg
