#pragma once
// Checks at start-up that the analytics client can run, then initialises FirebaseAnalyticsHandler.
// The first instance stays for the whole run; its object survives loads when it is a root object.
#include "platform/analytics/analytics_client.h"
#include "platform/engine.h"

namespace bg {

class FireBaseInitializer : public Component {
 public:
  static inline FireBaseInitializer* Instance = nullptr;

  // The client's dependency status; 7 (unavailable) until the check reports.
  analytics::DependencyStatus _dependencyStatus = analytics::DependencyStatus::Unavailable;
  bool _firebaseInitialized = false;

  void OnFireBase();
  void InitializeFirebase();

 protected:
  void OnCreate() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
