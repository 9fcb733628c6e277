#pragma once
// Our analytics client: a dependency check answered on the main thread, a collection switch, user
// properties, a session timeout and events with at most one string parameter.
//
// Events logged while collection is enabled are kept in memory (events(), TakeNewEvents()) and, when
// `dataDir` is set, appended as one JSON object per line to <dataDir>/analytics.jsonl:
//   {"time":"2026-12-23T09:00:00.000Z","name":"...","parameter":"...","value":"..."}
// ("parameter" and "value" only for events that carry one).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace bg::analytics {

// Dependency statuses: 0 available, 7 the catch-all unavailable; 1..6 name particular causes.
enum class DependencyStatus : int {
  Available = 0,
  Disabled = 1,
  Invalid = 2,
  Missing = 3,
  NoPermission = 4,
  Updating = 5,
  UpdateRequired = 6,
  Unavailable = 7,
};
// "Available", ..., "Unavailable"; other values read "Status<N>".
std::string DependencyStatusName(DependencyStatus s);

inline constexpr const char* kUserPropertySignUpMethod = "sign_up_method";
inline constexpr const char* kFileName = "analytics.jsonl";

struct AnalyticsEvent {
  std::string time;  // UTC, ISO 8601 with milliseconds
  std::string name;
  std::optional<std::pair<std::string, std::string>> parameter;
  std::string ToJson() const;
};

// The engine service (Engine::Service<AnalyticsClient>()).
class AnalyticsClient : public System {
 public:
  explicit AnalyticsClient(Engine& engine);
  ~AnalyticsClient() override;
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  // Settings.
  DependencyStatus dependencyStatus = DependencyStatus::Available;  // what the check reports
  double checkLatency = 0.1;  // real seconds until the check reports
  std::string dataDir;        // "" = events are kept in memory only

  // Reports `dependencyStatus` in a later frame.
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done);
  void SetAnalyticsCollectionEnabled(bool on) { collectionEnabled_ = on; }
  void SetUserProperty(const std::string& name, const std::string& value) { userProperties_[name] = value; }
  void SetSessionTimeoutDuration(double seconds) { sessionTimeout_ = seconds; }
  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue);

  // Inspection.
  bool collectionEnabled() const { return collectionEnabled_; }
  const std::map<std::string, std::string>& userProperties() const { return userProperties_; }
  double sessionTimeout() const { return sessionTimeout_; }
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  // Events logged since the last call.
  std::vector<AnalyticsEvent> TakeNewEvents();
  int checkCount() const { return checkCount_; }
  // The last file error ("" = none); a file that cannot be written never stops the game.
  const std::string& fileError() const { return fileError_; }

  void Step(Engine& engine, double dt) override;

 private:
  void Record(AnalyticsEvent e);

  Engine& engine_;
  bool collectionEnabled_ = false;
  std::map<std::string, std::string> userProperties_;
  double sessionTimeout_ = 1800;
  std::vector<AnalyticsEvent> events_;
  size_t taken_ = 0;
  int checkCount_ = 0;
  std::string fileError_;
  struct Pending {
    double due;
    uint64_t frame;
    std::function<void()> deliver;
  };
  std::vector<Pending> pending_;
};

}  // namespace bg::analytics
