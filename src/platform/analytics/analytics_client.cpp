#include "platform/analytics/analytics_client.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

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
  return "Status" + std::to_string(static_cast<int>(s));
}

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

AnalyticsClient::~AnalyticsClient() { engine_.RemoveSystem(this); }

void AnalyticsClient::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  ++checkCount_;
  DependencyStatus s = dependencyStatus;
  pending_.push_back({engine_.time().unscaledTime + checkLatency, engine_.frameCount(),
                      [s, done = std::move(done)] {
                        if (done) done(s);
                      }});
}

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
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::filesystem::path path = std::filesystem::path(dataDir) / kFileName;
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << e.ToJson() << '\n';
    out.flush();
    if (!out) {
      std::string err = "Analytics events cannot be written to " + path.string();
      if (err != fileError_) engine_.log().Error(err);
      fileError_ = err;
    } else {
      fileError_.clear();
    }
  }
  events_.push_back(std::move(e));
}

std::vector<AnalyticsEvent> AnalyticsClient::TakeNewEvents() {
  std::vector<AnalyticsEvent> out(events_.begin() + static_cast<long>(taken_), events_.end());
  taken_ = events_.size();
  return out;
}

}  // namespace bg::analytics
