#pragma once
// Raises its scene events when its object is shown or hidden; its banner entry points only log
// their own name.
#include "platform/engine.h"
#include "platform/signal.h"

namespace bg {

class AdEventController : public Component {
 public:
  Signal<AdEventController> onEnable;   // published when the object is shown
  Signal<AdEventController> onDisable;  // published when it is hidden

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
