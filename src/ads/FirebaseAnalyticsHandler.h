#pragma once
// Configures the analytics client and sends events; events before initialisation are dropped.
#include <string>

#include "platform/engine.h"

namespace bg {

class FirebaseAnalyticsHandler : public Component {
 public:
  static inline FirebaseAnalyticsHandler* Instance = nullptr;

  bool isInitialized = false;  // events are sent only when set

  void InitializeFirebase_Analytics();
  // Writes the initializer's state and the name to the engine log, then sends the event.
  void LogFirebaseEvent(const std::string& eventName);
  // Sends the event with one string parameter; silent.
  void LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                        const std::string& parameterValue);

 protected:
  void OnCreate() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
