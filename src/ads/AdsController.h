#pragma once
// The single entry point through which the game asks for ads. It lives for the whole run (its
// object survives every load), forwards banner requests to the ad manager, shows full-screen ads at
// once or after a loading countdown in real time, and falls back from a rewarded video to a rewarded
// interstitial. Its DebugMode switches all ad logging on.
//
// Reward and failure handlers may run long after the call (after a countdown and a whole video).
// A caller whose component may be destroyed meanwhile binds them with Weakly():
//   AdsController::Instance->ShowRewardedAd_Loading_Admob(
//       AdsController::Weakly(this, &MainUIManager::RewardedADComplete),
//       AdsController::Weakly(this, &MainUIManager::RewardedADFail));
#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

class AdmobManager;
class MaxMediation;

class AdsController : public Component {
 public:
  using Handler = std::function<void()>;

  static inline AdsController* Instance = nullptr;

  // The countdown overlay's objects and settings.
  struct _loadingAdStuff {
    Weak<GameObject> Canvas;        // root of the overlay
    Weak<GameObject> _Timer_Panel;  // the panel with the countdown number
    Weak<GameObject> _BackGround;   // optional backdrop
    Weak<Text> _CountdownDisplay;   // the seconds left
    int _CountdownTime = 5;         // seconds
    bool ShowWhenLoaded = false;    // end the countdown once the ad is loaded
    bool ShowBackground = true;     // show _BackGround during the countdown
    bool PauseTimeScale = true;     // time scale 0 during the countdown
  };

  bool TestMode = true;    // copied to the manager's _TestMode when the facade is created
  bool DebugMode = false;  // the manager's and the facade's PrintStatus write to the engine log
  Weak<AdmobManager> _admobManager;
  Weak<MaxMediation> _maxMediation;  // placeholder; never used
  _loadingAdStuff _LoadingAdStuff;

  // --- the game's contract ---
  void ShowBanner(int index);
  void HideBanner(int index);
  void ShowInterstitialAd_Loading_Admob();
  void ShowRewardedAd_Loading_Admob(std::function<void()> reward, std::function<void()> failed);

  // --- the rest of the facade ---
  void HideAllBanners();
  void ShowBanner_Admob(int index);
  void HideBanner_Admob(int index);
  void DestroyBanner_Admob(int index);
  void ShowInterstitialAd_Admob();
  void ShowInterstitial_Admob(int index);
  void ShowInterstitial_Loading_Admob(int index);
  void ShowRewardedAd_Admob(Handler _reward);
  void ShowRewardedAd_Admob(Handler _reward, Handler _failed);
  void ShowRewardedAd_Admob(int index, Handler _reward, Handler _failed);
  void ShowRewardedAd_Loading_Admob(Handler _reward);
  void ShowRewarded_Loading_Admob(int index, Handler _reward, Handler _failed);
  void ShowRewardedInterstitialAd_Admob(Handler _reward);
  void ShowRewardedInterstitialAd_Admob(Handler _reward, Handler _failed);
  void ShowRewardedInterstitialAd_Admob(int index, Handler _reward, Handler _failed);
  void PrintStatus(const std::string& _string);

  // Reserved for a second ad network that the game does not include: they only log.
  void ShowInterstitialAd_Max();
  void ShowInterstitialAd_Loading_Max();
  void ShowRewardedAd_Max(Handler _reward);
  void ShowRewardedAd_Max(Handler _reward, Handler _failed);
  void ShowRewardedAd_Loading_Max(Handler _reward);
  void ShowRewardedAd_Loading_Max(Handler _reward, Handler _failed);
  void ShowRewardedInterstitialAd_Max(Handler _reward);
  void ShowRewardedInterstitialAd_Max(Handler _reward, Handler _failed);

  // Test entry points; nothing in the game calls them.
  void Test_ShowReward();
  void Test_ShowRewardLoading();
  void Test_ShowRewardInter();
  void Test_Reward();
  void Test_ShowReward_Max();
  void Test_ShowRewardedAd_Loading_Max();
  void Test_ShowRewardedInsterstitialAd_Max();
  void Test_Reward_Max();
  void scenechange();

  // A handler that calls owner->fn() while the owner exists and does nothing after.
  template <class C>
  static Handler Weakly(C* owner, void (C::*fn)()) {
    Weak<C> w(owner);
    return [w, fn] {
      if (C* o = w.get()) (o->*fn)();
    };
  }
  static Handler Weakly(const Component* owner, Handler fn);

  // Countdowns running now.
  int runningCountdowns() const { return countdowns_; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  Sequence InterstitialCountdown(int index);
  Sequence RewardedCountdown(int index, Handler _reward, Handler _failed);
  void BeginOverlay();
  void EndOverlay();
  void Display(int seconds);

  int countdowns_ = 0;
};

}  // namespace bg
