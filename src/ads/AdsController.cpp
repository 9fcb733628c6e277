#include "ads/AdsController.h"

namespace bg {

// Interim bodies so callers link; the ad facade replaces them.
void AdsController::ShowBanner(int) {}
void AdsController::HideBanner(int) {}
void AdsController::ShowInterstitialAd_Loading_Admob() {}
void AdsController::ShowRewardedAd_Loading_Admob(std::function<void()>, std::function<void()>) {}

}  // namespace bg
