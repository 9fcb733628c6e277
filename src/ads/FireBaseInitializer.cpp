/*
 * Asks the analytics client to check its dependencies and, once they are available, marks
 * analytics as initialised and passes the start on to FirebaseAnalyticsHandler.
 */
#include "ads/FireBaseInitializer.h"

#include "ads/FirebaseAnalyticsHandler.h"

namespace bg {

void FireBaseInitializer::OnCreate() {
  if (Instance) return;
  Instance = this;
  if (!gameObject().parent()) engine().DontDestroyOnLoad(&gameObject());
  OnFireBase();
}

void FireBaseInitializer::OnFireBase() {
  // The check may report after this component is gone, so the callback holds a weak reference
  // instead of `this`.
  Weak<FireBaseInitializer> self(this);
  engine().Service<analytics::AnalyticsClient>().CheckAndFixDependencies([self](analytics::DependencyStatus s) {
    auto* me = self.get();
    if (!me) return;
    me->_dependencyStatus = s;
    if (s == analytics::DependencyStatus::Available)
      me->InitializeFirebase();
    else
      me->engine().log().Error("Could not resolve all analytics dependencies: " + analytics::DependencyStatusName(s));
  });
}

void FireBaseInitializer::InitializeFirebase() {
  _firebaseInitialized = true;
  if (auto* handler = FirebaseAnalyticsHandler::Instance) handler->InitializeFirebase_Analytics();
}

}  // namespace bg
