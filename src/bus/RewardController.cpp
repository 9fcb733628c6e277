/*
 * Turns the bus's contacts into score, time or failure. Trigger entries are sorted by tag: counted
 * pickups go through Count, while a time bonus goes to the session, and hitting an obstacle starts
 * the level's failure. The oil charge and the indicator tick stand apart from this and are driven
 * by calls from outside.
 */
#include "bus/RewardController.h"

#include <string>

#include "bus/Pickup.h"
#include "bus/SessionLink.h"
#include "menu/MainUIManager.h"
#include "state/game_state.h"

namespace bg {

void RewardController::Show(const Weak<GameObject>& display, int value) {
  GameObject* d = display.get();
  if (!d) return;
  GameObject* first = d->GetChild(0);
  if (Text* t = first ? first->GetComponent<Text>() : nullptr) t->text = std::to_string(value);
}

void RewardController::Count(GameObject& pickup, const Weak<GameObject>& display) {
  // The bus manager may have collected this pickup a moment ago in the same entry; count it anyway,
  // but never a pickup that was collected on an earlier entry.
  if (!CollectPickup(pickup, coinSound.get()) && !CollectedThisFrame(pickup)) return;
  // One counter serves all four kinds: a star and then a gift leave 1 on the star display and 2 on
  // the gift display.
  ++Counter;
  Show(display, Counter);
}

void RewardController::OnTriggerEnter(GameObject& other) {
  if (other.CompareTag("star")) {
    Count(other, G_stars);
  } else if (other.CompareTag("gift")) {
    Count(other, G_gifts);
  } else if (other.CompareTag("timer")) {
    // PlayerBusManager does not collect this tag, so a false result means the pickup was already
    // hidden and no time is due.
    if (!CollectPickup(other, coinSound.get())) return;
    session_link::AddTime(kTimeBonus);
    Show(G_timerCoin, currenTimer);
    StartSequence(loadTimeMsg());
  } else if (other.CompareTag("dimond")) {
    Count(other, G_dimonds);
  } else if (other.CompareTag("coin")) {
    Count(other, G_coins);
  }
}

void RewardController::OnCollisionEnter(GameObject& other) {
  if (other.CompareTag("obstacle")) session_link::StartFail(FailReason::Obstacle);
}

Sequence RewardController::loadTimeMsg() {
  // The time itself is added in any mode; only the message is limited to mode 1.
  if (MainUIManager::mode != 1) co_return;
  Weak<GameObject> msg = timeMsg;
  if (msg) msg->SetActive(true);
  co_await WaitSeconds{2};
  if (msg) msg->SetActive(false);
}

void RewardController::OilCashDeducted() {
  Text* t = totalCash.get();
  if (!t) return;
  SaveStore& s = engine().store();
  s.AddInt(keys::kCash, -kOilCharge);
  t->text = std::to_string(s.GetInt(keys::kCash));
}

void RewardController::IndicaterSoundPlay() {
  indicaterBool_ = !indicaterBool_;
  if (indicaterBool_) {
    StartSequence("load", load());
  } else {
    // Switching off cuts the running tick short.
    StopSequence("load");
    // The stopped sequence cannot reach its own reset, so the lamps are put out here.
    tickLit_ = false;
    if (AudioSource* s = indicaterSound.get()) s->Stop();
  }
}

// Loops until IndicaterSoundPlay stops it by name: 1.5 s sounding and 0.7 s silent, a 2.2 s cycle.
Sequence RewardController::load() {
  for (;;) {
    if (AudioSource* s = indicaterSound.get()) s->Play();
    tickLit_ = true;
    co_await WaitSeconds{1.5f};
    if (AudioSource* s = indicaterSound.get()) s->Stop();
    tickLit_ = false;
    co_await WaitSeconds{0.7f};
  }
}

}  // namespace bg
