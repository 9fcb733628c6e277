#pragma once
// Engine-wide services of platform packages (ad network, analytics client, vehicle input...): one of
// each type, created on first use with the engine, destroyed in reverse order of creation.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace bg {

class Engine;

class Services {
 public:
  explicit Services(Engine& engine) : engine_(engine) {}
  ~Services() { Clear(); }
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  template <class T>
  T& Get() {
    auto key = std::type_index(typeid(T));
    auto it = services_.find(key);
    if (it == services_.end()) {
      auto holder = std::make_unique<Holder<T>>(engine_);
      T* raw = &holder->value;
      services_.emplace(key, std::move(holder));
      order_.push_back(key);
      return *raw;
    }
    return static_cast<Holder<T>*>(it->second.get())->value;
  }
  template <class T>
  T* Find() {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : &static_cast<Holder<T>*>(it->second.get())->value;
  }
  // Destroys them all, the newest first.
  void Clear() {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) services_.erase(*it);
    order_.clear();
  }

 private:
  struct Base {
    virtual ~Base() = default;
  };
  template <class T>
  struct Holder : Base {
    explicit Holder(Engine& e) : value(e) {}
    T value;
  };
  Engine& engine_;
  std::unordered_map<std::type_index, std::unique_ptr<Base>> services_;
  std::vector<std::type_index> order_;
};

}  // namespace bg
