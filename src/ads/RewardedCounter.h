#pragma once
// Counts rewarded views towards a goal; the count is saved under the key named by _CounterKey.
#include <string>

#include "platform/engine.h"
#include "platform/media.h"
#include "platform/signal.h"
#include "platform/ui.h"

namespace bg {

class RewardedCounter : public Component {
 public:
  std::string _CounterKey;         // the saved key of the count
  Weak<Text> _WatchedCountText;
  Weak<Text> _TotalCountText;
  int _WatchCount = 0;
  int _TotalCount = 0;             // the goal
  std::string _RewardSound;        // clip played when the goal is reached
  std::string _CounterSound;       // clip played for each view below the goal
  Signal<RewardedCounter> _OnRewarded;  // published when the goal is reached
  Weak<AudioSource> _aS;

  void Rewarded();
  void ShowRewarded() {}
  void Destroyit();

 protected:
  void OnEnable() override;

 private:
  void PlayOnce(const std::string& clip);
};

}  // namespace bg
