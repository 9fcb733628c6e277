#include "platform/scheduler.h"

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

// --- scheduler -------------------------------------------------------------------------------------

Scheduler::~Scheduler() {
  for (SeqRecord* r : slots_) {
    if (r->inUse && r->root) r->root.destroy();
    delete r;
  }
}

SequenceHandle Scheduler::Start(Component* owner, std::string name, Sequence s) {
  if (!s.valid()) return {};
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(new SeqRecord);
    slots_.back()->slot = slot;
  }
  SeqRecord& r = *slots_[slot];
  r.owner = owner;
  r.name = std::move(name);
  r.root = s.Release();
  r.leaf = r.root;
  r.scheduler = this;
  r.inUse = true;
  r.running = r.killed = r.finished = false;
  r.root.promise().record = &r;
  ++active_;
  SequenceHandle h{slot, r.gen};
  Resume(slot, r.gen);
  return h;
}

SeqRecord* Scheduler::Live(uint32_t slot, uint32_t gen) {
  if (slot >= slots_.size()) return nullptr;
  SeqRecord* r = slots_[slot];
  return (r->inUse && r->gen == gen && !r->killed) ? r : nullptr;
}

const SeqRecord* Scheduler::Get(SequenceHandle h) const {
  if (h.slot >= slots_.size()) return nullptr;
  const SeqRecord* r = slots_[h.slot];
  return (r->inUse && r->gen == h.gen && !r->killed && !r->finished) ? r : nullptr;
}

bool Scheduler::IsRunning(SequenceHandle h) const { return Get(h) != nullptr; }

void Scheduler::Free(SeqRecord& r) {
  if (r.root) r.root.destroy();
  r.root = {};
  r.leaf = {};
  r.owner = nullptr;
  r.name.clear();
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
  SeqRecord* r = Live(slot, gen);
  if (!r) return;
  r->running = true;
  r->leaf.resume();
  r->running = false;
  if (r->finished || r->killed) Free(*r);
}

void Scheduler::WaitFor(SeqRecord* r, Clock clock, double seconds) {
  if (r->killed) return;
  const Time& t = engine_.time();
  double now = clock == Clock::Game ? t.time : t.unscaledTime;
  Entry e{now + (seconds > 0 ? seconds : 0), t.frameCount, r->slot, r->gen, ++order_};
  (clock == Clock::Game ? game_ : real_).push(e);
}

void Scheduler::WaitFrame(SeqRecord* r) {
  if (r->killed) return;
  frameWaits_.push_back({0, engine_.time().frameCount, r->slot, r->gen});
}

void Scheduler::DrainHeap(Heap& heap, double now, uint64_t frame) {
  // A tiny tolerance so that a sum of fixed frame times lands on the wait it was meant to reach.
  const double limit = now + 1e-9;
  while (!heap.empty() && heap.top().due <= limit) {
    Entry e = heap.top();
    heap.pop();
    if (!Live(e.slot, e.gen)) continue;
    if (e.frame >= frame) {  // began waiting this frame: at the earliest the next one
      deferred_.push_back(e);
      continue;
    }
    Resume(e.slot, e.gen);
  }
  for (const Entry& e : deferred_) heap.push(e);
  deferred_.clear();
}

void Scheduler::ResumeDue() {
  const Time& t = engine_.time();
  const uint64_t frame = t.frameCount;
  if (!frameWaits_.empty()) {
    frameWaitsSwap_.clear();
    std::swap(frameWaits_, frameWaitsSwap_);
    for (const Entry& e : frameWaitsSwap_) {
      if (e.frame >= frame)
        frameWaits_.push_back(e);
      else
        Resume(e.slot, e.gen);
    }
  }
  if (!game_.empty()) DrainHeap(game_, t.time, frame);
  if (!real_.empty()) DrainHeap(real_, t.unscaledTime, frame);
}

}  // namespace bg
