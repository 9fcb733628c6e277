#pragma once
// On the level-complete panel: when the panel shows in mission mode, rates the play (stars from the
// time left and the judged drive), shows the stars, the breakdown, the pickups collected and the
// best so far, and keeps the level's bests. It writes as the panel is shown, together with the
// level's progress and reward. Its "Save picture" keeps the play's results card.
#include <vector>

#include "platform/engine.h"
#include "platform/share_card.h"
#include "platform/ui.h"
#include "state/stars.h"

namespace bg {

class LevelResult : public Component {
 public:
  std::vector<Weak<Image>> Stars;  // kMaxStars pictures, earned ones lit
  Weak<Text> Breakdown;            // "Red light -1  Pavement -1", or "Clean drive"
  Weak<Text> Pickups;              // "Pickups 3"
  Weak<Text> Best;                 // "Best 3 stars, 02:10 left" (before this play)
  Weak<GameObject> SavePictureButton;  // shown once the play is rated
  Weak<GameObject> PictureStatus;  // shown once a picture was asked for
  Weak<Text> PictureStatusText;    // "Picture saved: card-level3-2.png", or why not

  // The play's results card (the level, its stars, the time left, the player's name, the
  // breakdown) kept as a PNG in the data folder, or downloaded in the browser.
  void SavePicture();
  ShareCard Card() const;

  // The play just rated; stars 0 before the panel showed.
  const stars::Rating& rating() const { return rating_; }
  int timeLeft() const { return timeLeft_; }
  bool newBest() const { return newBest_; }
  // Where the play stands after it was rated; the ghost keeps its path when it is a new best.
  static inline LevelResult* Instance = nullptr;

 protected:
  void OnCreate() override { Instance = this; }
  void OnEnable() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

 private:
  stars::Rating rating_;
  int timeLeft_ = 0;
  bool rated_ = false, newBest_ = false;
};

}  // namespace bg
