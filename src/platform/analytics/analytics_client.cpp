#include "platform/analytics/analytics_client.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/store_file.h"

namespace bg::analytics {

namespace {
std::string UtcNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s.%03dZ", date, static_cast<int>(ms));
  return buf;
}
// Appends the line whole or not at all: written in one call, and a short write (a full disk) is cut
// back off, so the file never holds half a line. Regular files only, opened without blocking (a pipe
// in its place would wait for a reader). Returns what went wrong, "" when the line is written.
std::string AppendLine(const std::string& dir, const std::string& path, const std::string& line) {
  if (int err = FileOps().MakeDirs(dir)) return std::strerror(err);
  int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  std::string why;
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "it is not a regular file";
  } else {
    // A file that ends in a partial line (a crash of an older build, a hand edit) keeps it on a
    // line of its own: the new one starts on the next, so every whole line stays readable.
    char last = '\n';
    const bool cut = st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
    const std::string& text = cut ? "\n" + line : line;
    ssize_t n;
    do n = ::write(fd, text.data(), text.size());
    while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(text.size())) {
      why = n < 0 ? std::strerror(errno) : "the disk is full";
      if (n > 0 && ::ftruncate(fd, st.st_size) != 0) why += "; a part of the line may remain";
    }
  }
  ::close(fd);
  return why;
}

}  // namespace

std::string DependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::Disabled: return "Disabled";
    case DependencyStatus::Invalid: return "Invalid";
    case DependencyStatus::Missing: return "Missing";
    case DependencyStatus::NoPermission: return "NoPermission";
    case DependencyStatus::Updating: return "Updating";
    case DependencyStatus::UpdateRequired: return "UpdateRequired";
    case DependencyStatus::Unavailable: return "Unavailable";
  }
  // Reached only by a value cast from outside the enum, for example 9 gives "Status9".
  return "Status" + std::to_string(static_cast<int>(s));
}

// The ordered JSON type keeps the keys in insertion order, and dump() without an indent escapes
// line breaks inside strings, so an event stays on one line.
std::string AnalyticsEvent::ToJson() const {
  nlohmann::ordered_json j;
  j["time"] = time;
  j["name"] = name;
  if (parameter) {
    j["parameter"] = parameter->first;
    j["value"] = parameter->second;
  }
  return j.dump();
}

AnalyticsClient::AnalyticsClient(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

// Uses the engine, which must therefore outlive the client.
AnalyticsClient::~AnalyticsClient() { engine_.RemoveSystem(this); }

void AnalyticsClient::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  ++checkCount_;
  // The status is copied now, so changing dependencyStatus later does not alter an answer already
  // queued.
  DependencyStatus s = dependencyStatus;
  pending_.push_back({engine_.time().unscaledTime + checkLatency, engine_.frameCount(),
                      [s, done = std::move(done)] {
                        if (done) done(s);
                      }});
}

// An answer needs both its time reached and a later frame than the request, so even a latency of 0
// never answers in the same frame. The small margin absorbs rounding in the time sum.
void AnalyticsClient::Step(Engine& engine, double) {
  double t = engine.time().unscaledTime + 1e-9;
  uint64_t frame = engine.frameCount();
  std::vector<std::function<void()>> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= t && it->frame < frame) {
      due.push_back(std::move(it->deliver));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Callbacks run after the loop because one may request another check, which grows pending_ and
  // would invalidate the iterator.
  for (auto& fn : due) fn();
}

void AnalyticsClient::LogEvent(const std::string& name) { Record({UtcNow(), name, std::nullopt}); }

void AnalyticsClient::LogEvent(const std::string& name, const std::string& parameterName,
                               const std::string& parameterValue) {
  Record({UtcNow(), name, std::pair(parameterName, parameterValue)});
}

void AnalyticsClient::Record(AnalyticsEvent e) {
  if (!collectionEnabled_) return;
  if (!dataDir.empty()) {
    const std::string path = dataDir + "/" + kFileName;
    std::string why = AppendLine(dataDir, path, e.ToJson() + "\n");
    if (!why.empty()) {
      std::string err = "Analytics events cannot be written to " + path + " (" + why + ")";
      // A repeated identical error is logged once; a successful write clears it, so a later
      // failure is logged again. The event is kept in memory either way.
      if (err != fileError_) engine_.log().Error(err);
      fileError_ = err;
    } else {
      fileError_.clear();
    }
  }
  events_.push_back(std::move(e));
}

std::vector<AnalyticsEvent> AnalyticsClient::TakeNewEvents() {
  // With 5 events and taken_ at 3, this copies the last 2 and moves taken_ to 5; events_ itself
  // keeps them all.
  std::vector<AnalyticsEvent> out(events_.begin() + static_cast<long>(taken_), events_.end());
  taken_ = events_.size();
  return out;
}

}  // namespace bg::analytics
