/*
 * Publishes a signal from each of the enable and disable hooks, so listeners connected to onEnable
 * and onDisable follow the component's state. The banner calls write one log line each; they touch
 * no ad object and change no state, so their order does not matter.
 */
#include "ads/AdEventController.h"

namespace bg {

void AdEventController::OnEnable() { onEnable.Publish(); }

void AdEventController::OnDisable() { onDisable.Publish(); }

void AdEventController::Show_SimpleBanner_Top() { engine().log().Info("Show_SimpleBanner_Top"); }
void AdEventController::Show_SimpleBanner_TopRight() { engine().log().Info("Show_SimpleBanner_TopRight"); }
void AdEventController::Show_SimpleBanner_TopLeft() { engine().log().Info("Show_SimpleBanner_TopLeft"); }
void AdEventController::Hide_SimpleBanner_Top() { engine().log().Info("Hide_SimpleBanner_Top"); }
void AdEventController::Hide_SimpleBanner_TopRight() { engine().log().Info("Hide_SimpleBanner_TopRight"); }
void AdEventController::Hide_SimpleBanner_TopLeft() { engine().log().Info("Hide_SimpleBanner_TopLeft"); }
void AdEventController::Show_MrectBanner_BottomLeft() { engine().log().Info("Show_MrectBanner_BottomLeft"); }
void AdEventController::Hide_MrectBanner_BottomLeft() { engine().log().Info("Hide_MrectBanner_BottomLeft"); }

}  // namespace bg
