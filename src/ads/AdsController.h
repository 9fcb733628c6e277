#pragma once
#include <functional>

#include "platform/engine.h"

namespace bg {

// The single entry point through which the game asks for ads.
class AdsController : public Component {
 public:
  static inline AdsController* Instance = nullptr;

  void ShowBanner(int index);
  void HideBanner(int index);
  void ShowInterstitialAd_Loading_Admob();
  void ShowRewardedAd_Loading_Admob(std::function<void()> reward, std::function<void()> failed);

  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
