#pragma once
// Warns as the level's time runs out: the countdown's text turns red and pulses in its last
// kWarnSeconds, and is itself again if a time bonus lifts it above. On the session controller.
#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

class CountdownWarning : public Component {
 public:
  Weak<Text> levelTime;  // the countdown's text
  static constexpr float kWarnSeconds = 30;
  static constexpr Color kWarnColor{1.0f, 0.2f, 0.15f, 1};
  static constexpr float kPulse = 0.18f;  // the text grows by up to this share, once a second

  bool warning() const { return warning_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  Color color_{1, 1, 1, 1};
  float size_ = 40;
  bool warning_ = false, started_ = false;
};

}  // namespace bg
