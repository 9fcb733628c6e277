#pragma once
// The persistent key-value store: 32-bit integers and strings by key. A key never written reads 0 or
// "". Every write is durable on its own; callers never need to flush. Writes that belong together
// (a purchase: the balance and the bus) are made inside one SaveStore::Group, which lands them as
// one change: after a crash either all of them are saved or none.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace bg {

class SaveStore {
 public:
  virtual ~SaveStore() = default;
  virtual int32_t GetInt(const std::string& key, int32_t def = 0) const = 0;
  virtual void SetInt(const std::string& key, int32_t value) = 0;
  virtual std::string GetString(const std::string& key, const std::string& def = "") const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  // Writes are already durable; kept for callers that ask explicitly.
  virtual void Flush() {}

  // While a group is open, writes change the values at once (reads see them) but reach the disk
  // together when the outermost group closes. Use Group rather than these two.
  virtual void BeginGroup() {}
  virtual void EndGroup() {}
  class Group {
   public:
    explicit Group(SaveStore& store) : store_(store) { store_.BeginGroup(); }
    ~Group() { store_.EndGroup(); }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

   private:
    SaveStore& store_;
  };

  // Adds to an integer key, stopping at the ends of its range instead of overflowing: a saved
  // balance can be any value a save file holds.
  void AddInt(const std::string& key, int32_t delta) {
    const int64_t sum = static_cast<int64_t>(GetInt(key)) + delta;
    SetInt(key, static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
  }
};

// Values in memory only, for tests.
class MemoryStore : public SaveStore {
 public:
  int32_t GetInt(const std::string& key, int32_t def = 0) const override {
    auto it = ints_.find(key);
    return it == ints_.end() ? def : it->second;
  }
  void SetInt(const std::string& key, int32_t value) override { ints_[key] = value; }
  std::string GetString(const std::string& key, const std::string& def = "") const override {
    auto it = strings_.find(key);
    return it == strings_.end() ? def : it->second;
  }
  void SetString(const std::string& key, const std::string& value) override { strings_[key] = value; }

  const std::map<std::string, int32_t>& ints() const { return ints_; }
  const std::map<std::string, std::string>& strings() const { return strings_; }

 private:
  std::map<std::string, int32_t> ints_;
  std::map<std::string, std::string> strings_;
};

}  // namespace bg
