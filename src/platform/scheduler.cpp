#include "platform/scheduler.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace bg {

using detail::SeqRecord;
using State = SeqRecord::State;

// --- awaitables ------------------------------------------------------------------------------------

void Sequence::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  SeqRecord& r = *h.promise().record;
  if (std::coroutine_handle<> parent = h.promise().continuation) {
    r.leaf = parent;
    r.state = State::Stepping;
  } else {
    r.state = State::Returned;
  }
}

void Sequence::await_suspend(Handle parent) noexcept {
  SeqRecord& r = *parent.promise().record;
  h_.promise().record = &r;
  h_.promise().continuation = parent;
  r.leaf = h_;
  r.state = State::Stepping;
}

void Wait::await_suspend(Sequence::Handle h) const noexcept {
  SeqRecord& r = *h.promise().record;
  r.scheduler->File(r, clock_, seconds_);
}

// --- scheduler -------------------------------------------------------------------------------------

Scheduler::Scheduler(const Time& time) : time_(time) {}

Scheduler::~Scheduler() {
  for (auto& [id, r] : records_) r.root.destroy();
}

// Time stands still within a frame, so a wait's due time is its length after the frame's clock.
void Scheduler::File(SeqRecord& r, Clock clock, float seconds) {
  const int64_t us = Micros(seconds);
  r.state = State::Waiting;
  r.nextFrame = us <= 0;
  r.clock = clock;
  r.due = r.nextFrame ? 0 : Micros(clock == Clock::Game ? time_.time : time_.unscaledTime) + us;
  r.frame = time_.frameCount;
  r.order = ++lastOrder_;
}

SequenceHandle Scheduler::Start(Component* owner, std::string name, Sequence s) {
  if (!s.valid()) return {};
  const uint64_t id = ++lastId_;
  SeqRecord& r = records_[id];
  r.scheduler = this;
  r.id = id;
  r.owner = owner;
  r.name = std::move(name);
  r.root = s.Release();
  r.root.promise().record = &r;
  r.leaf = r.root;
  Drive(r);
  return SequenceHandle{id};
}

void Scheduler::Drive(SeqRecord& r) {
  r.running = true;
  do {
    r.state = State::Elsewhere;  // unless one of our awaitables says otherwise
    r.leaf.resume();
  } while (r.state == State::Stepping);
  r.running = false;
  if (r.stopped || r.state == State::Returned) Free(r.id);
}

// Taken out of the map before its coroutines are destroyed: their destructors may stop others.
void Scheduler::Free(uint64_t id) {
  auto node = records_.extract(id);
  if (node) node.mapped().root.destroy();
}

SeqRecord* Scheduler::Live(SequenceHandle h) {
  auto it = records_.find(h.id);
  return it != records_.end() && !it->second.stopped ? &it->second : nullptr;
}

const SeqRecord* Scheduler::Live(SequenceHandle h) const { return const_cast<Scheduler*>(this)->Live(h); }

bool Scheduler::IsRunning(SequenceHandle h) const { return Live(h) != nullptr; }

bool Scheduler::IsRunning(const Component* owner, std::string_view name) const {
  return std::any_of(records_.begin(), records_.end(), [&](const auto& kv) {
    return kv.second.owner == owner && !kv.second.stopped && kv.second.name == name;
  });
}

void Scheduler::Stop(SequenceHandle h) {
  SeqRecord* r = Live(h);
  if (!r) return;
  if (r->running) {
    r->stopped = true;
  } else {
    Free(r->id);
  }
}

void Scheduler::Stop(const Component* owner, SequenceHandle h) {
  if (const SeqRecord* r = Live(h); r && r->owner == owner) Stop(h);
}

// The ids first: stopping one may stop or start others.
void Scheduler::Stop(const Component* owner, std::string_view name) {
  std::vector<uint64_t> ids;
  for (const auto& [id, r] : records_)
    if (r.owner == owner && r.name == name) ids.push_back(id);
  for (uint64_t id : ids) Stop(SequenceHandle{id});
}

void Scheduler::StopAll(const Component* owner) {
  std::vector<uint64_t> ids;
  for (const auto& [id, r] : records_)
    if (r.owner == owner) ids.push_back(id);
  for (uint64_t id : ids) Stop(SequenceHandle{id});
}

size_t Scheduler::activeCount() const {
  return static_cast<size_t>(
      std::count_if(records_.begin(), records_.end(), [](const auto& kv) { return !kv.second.stopped; }));
}

// A timed wait is due at least a microsecond after it began, and a wait of no time in a later frame
// than it began in, so what resumes now cannot add to this frame's list.
void Scheduler::ResumeDue() {
  const uint64_t frame = time_.frameCount;
  const int64_t now[2] = {Micros(time_.time), Micros(time_.unscaledTime)};
  due_.clear();
  for (const auto& [id, r] : records_) {
    if (r.state != State::Waiting || r.stopped) continue;
    if (r.nextFrame ? r.frame < frame : r.due <= now[static_cast<int>(r.clock)])
      due_.push_back({r.nextFrame ? 0 : 1 + static_cast<int>(r.clock), r.due, r.order, id});
  }
  std::sort(due_.begin(), due_.end(),
            [](const Due& a, const Due& b) { return std::tie(a.phase, a.due, a.order) < std::tie(b.phase, b.due, b.order); });
  for (const Due& d : due_) {
    // One resumed before it may have stopped it.
    auto it = records_.find(d.id);
    if (it != records_.end() && it->second.state == State::Waiting && it->second.order == d.order) Drive(it->second);
  }
}

}  // namespace bg
