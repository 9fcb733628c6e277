#pragma once
// Raises its scene events when its object is shown or hidden; its banner entry points only log
// their own name.
#include <functional>
#include <vector>

#include "platform/engine.h"

namespace bg {

class AdEventController : public Component {
 public:
  std::vector<std::function<void()>> onEnable;   // raised when the object is shown
  std::vector<std::function<void()>> onDisable;  // raised when it is hidden

  void Show_SimpleBanner_Top();
  void Show_SimpleBanner_TopRight();
  void Show_SimpleBanner_TopLeft();
  void Hide_SimpleBanner_Top();
  void Hide_SimpleBanner_TopRight();
  void Hide_SimpleBanner_TopLeft();
  void Show_MrectBanner_BottomLeft();
  void Hide_MrectBanner_BottomLeft();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace bg
