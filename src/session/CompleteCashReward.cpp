/*
 * Picks one reward row, fills whichever labels exist and pays the coins, with drawn_ blocking
 * repeats.
 */
#include "session/CompleteCashReward.h"

#include "state/game_state.h"

namespace bg {

void CompleteCashReward::OnEnable() {
  if (drawn_ != 0) return;  // once per play
  drawn_ = engine().RandomRange(1, 4);  // 1..3, equal odds
  const Row& row = kRows[drawn_ - 1];
  if (Text* t = Coins.get()) t->text = row.coins;
  if (Text* t = cash.get()) t->text = row.cash;
  if (Text* t = Bounus.get()) t->text = row.bonus;
  // The amount already includes cash and bonus: a draw of 2 adds 1500, from 800 + 700.
  engine().store().AddInt(keys::kCoin, row.amount);
}

}  // namespace bg
