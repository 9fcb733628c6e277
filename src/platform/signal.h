#pragma once
// The one way a thing tells others that something happened: a button was clicked, the app went to
// the background, an ad closed, a log line was written.
//
// Only the publisher (the class named first) publishes; anyone subscribes. Every handler is tied to
// something that ends, so no handler outlives what it captured:
//   signal.Connect(owner, fn)   lives as long as `owner` (an object or component): once that one is
//                               destroyed the handler is never called again and is dropped;
//   signal.Connect(owner, &T::Method)  the same, calling owner.Method(args...);
//   Connection c = signal.Connect(fn)  lives as long as the Connection `c` (dropping it disconnects).
// A publish calls the handlers connected when it began, in connection order, skipping any that ended
// meanwhile; a handler may connect, disconnect or destroy the publisher (the rest are then skipped).
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace bg {

namespace signal_detail {
struct SlotState {
  bool connected = true;
};
}  // namespace signal_detail

// Keeps a handler connected while it exists. Move-only; ends the handler when dropped or on
// Disconnect. Outliving the signal is harmless.
class Connection {
 public:
  Connection() = default;
  Connection(Connection&& o) noexcept : slot_(std::move(o.slot_)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      slot_ = std::move(o.slot_);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (auto s = slot_.lock()) s->connected = false;
    slot_.reset();
  }
  // Still connected to a signal that still exists.
  bool connected() const {
    auto s = slot_.lock();
    return s && s->connected;
  }

 private:
  template <class, class...>
  friend class Signal;
  explicit Connection(std::weak_ptr<signal_detail::SlotState> s) : slot_(std::move(s)) {}
  std::weak_ptr<signal_detail::SlotState> slot_;
};

template <class Publisher, class... A>
class Signal {
 public:
  using Handler = std::function<void(A...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // Lives as long as `owner` (anything with a lifetime(): a GameObject or a Component).
  template <class Owner, class F>
  void Connect(const Owner& owner, F&& fn) {
    if constexpr (std::is_member_function_pointer_v<std::decay_t<F>>) {
      // Bound to the owner's lifetime, so the pointer is only followed while it is alive.
      Owner* p = const_cast<Owner*>(&owner);
      Add(Handler([p, m = fn](A... a) { (p->*m)(a...); }), true, owner.lifetime().Watch());
    } else {
      Add(Handler(std::forward<F>(fn)), true, owner.lifetime().Watch());
    }
  }
  // Lives as long as the returned Connection.
  [[nodiscard]] Connection Connect(Handler fn) { return Connection(Add(std::move(fn), false, {})); }

  // Handlers still connected.
  size_t size() const {
    size_t n = 0;
    for (auto& s : slots_) n += s->Live() ? 1 : 0;
    return n;
  }

 private:
  friend Publisher;

  struct Slot : signal_detail::SlotState {
    Handler fn;
    bool bound = false;
    std::weak_ptr<const char> owner;
    bool Live() const { return connected && (!bound || !owner.expired()); }
  };

  std::shared_ptr<Slot> Add(Handler fn, bool bound, std::weak_ptr<const char> owner) {
    std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->Live(); });
    auto s = std::make_shared<Slot>();
    s->fn = std::move(fn);
    s->bound = bound;
    s->owner = std::move(owner);
    slots_.push_back(s);
    return s;
  }

  void Publish(A... a) {
    if (slots_.empty()) return;
    // A copy: handlers may connect or disconnect, or destroy this signal with its publisher.
    const std::vector<std::shared_ptr<Slot>> now = slots_;
    const std::weak_ptr<const char> self = alive_;
    for (const auto& s : now) {
      if (self.expired()) return;
      if (s->Live() && s->fn) s->fn(a...);
    }
  }
  // Ends every handler (a publisher that is done for good, like a destroyed ad).
  void DisconnectAll() {
    for (auto& s : slots_) s->connected = false;
    slots_.clear();
  }

  std::vector<std::shared_ptr<Slot>> slots_;
  std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

}  // namespace bg
