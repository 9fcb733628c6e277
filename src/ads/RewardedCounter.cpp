/*
 * Keeps a saved count of rewarded views and announces when it reaches the goal. OnEnable loads the
 * count and hides the object if the goal is already met, while Rewarded adds a view, saves it and
 * picks the sound.
 */
#include "ads/RewardedCounter.h"

namespace bg {

void RewardedCounter::OnEnable() {
  if (!_aS) _aS = GetComponent<AudioSource>();
  _WatchCount = engine().store().GetInt(_CounterKey, 0);
  if (auto* t = _WatchedCountText.get()) t->text = std::to_string(_WatchCount);
  if (auto* t = _TotalCountText.get()) t->text = std::to_string(_TotalCount);
  if (_WatchCount >= _TotalCount) gameObject().SetActive(false);
}

void RewardedCounter::PlayOnce(const std::string& clip) {
  auto* source = _aS.get();
  if (!source) return;
  source->clip = clip;
  source->volume = 1;
  source->loop = false;
  source->Play();
}

void RewardedCounter::Rewarded() {
  ++_WatchCount;
  auto& store = engine().store();
  store.SetInt(_CounterKey, _WatchCount);
  store.Flush();
  if (auto* t = _WatchedCountText.get()) t->text = std::to_string(_WatchCount);
  // With a goal of 3, views 1 and 2 stop in this branch, and view 3 goes on to the reward sound
  // and the signal.
  if (_WatchCount < _TotalCount) {
    if (_aS)
      PlayOnce(_CounterSound);
    else
      engine().log().Error("RewardedCounter on '" + gameObject().name() + "': the sound source _aS is empty");
    return;
  }
  PlayOnce(_RewardSound);
  _OnRewarded.Publish();
}

void RewardedCounter::Destroyit() { gameObject().SetActive(false); }

}  // namespace bg
