/*
 * Keeps one analytics handler, switches the client on when the initializer calls it, and forwards
 * events only after that.
 */
#include "ads/FirebaseAnalyticsHandler.h"

#include "ads/FireBaseInitializer.h"
#include "platform/analytics/analytics_client.h"

namespace bg {

void FirebaseAnalyticsHandler::OnCreate() {
  if (!Instance) {
    Instance = this;
    return;
  }
  // A duplicate removes just this component; its object and other components stay.
  if (Instance != this) gameObject().RemoveComponent(this);
}

void FirebaseAnalyticsHandler::InitializeFirebase_Analytics() {
  auto& client = engine().Service<analytics::AnalyticsClient>();
  engine().log().Info("Enabling data collection.");
  client.SetAnalyticsCollectionEnabled(true);
  engine().log().Info("Set user properties.");
  client.SetUserProperty(analytics::kUserPropertySignUpMethod, "Google");
  client.SetSessionTimeoutDuration(30 * 60);
  // Set last, so events are let through only after the client is configured.
  isInitialized = true;
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName) {
  std::string state;
  // Without an initializer `state` stays empty and the log line starts with a space.
  if (auto* init = FireBaseInitializer::Instance) state = init->_firebaseInitialized ? "True" : "False";
  engine().log().Info(state + " " + eventName);
  if (isInitialized) engine().Service<analytics::AnalyticsClient>().LogEvent(eventName);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                                                const std::string& parameterValue) {
  if (isInitialized) engine().Service<analytics::AnalyticsClient>().LogEvent(eventName, parameterName, parameterValue);
}

}  // namespace bg
