#include "bus/LevelResult.h"

#include <cmath>

#include "bus/DriveJudge.h"
#include "bus/Ghost.h"
#include "bus/PlayerBusManager.h"
#include "bus/RewardController.h"
#include "menu/MainUIManager.h"
#include "platform/catalogue.h"
#include "session/TimerTest.h"
#include "state/game_state.h"

namespace bg {

void LevelResult::OnEnable() {
  if (rated_ || MainUIManager::mode != 1) return;  // once per play
  rated_ = true;
  const int level = MainUIManager::levelNo;
  if (level < 1 || level > kLevelCount) return;

  stars::Play play;
  play.timeLimit = static_cast<float>(RulesOf(level).timeLimit);
  if (TimerTest* t = TimerTest::Instance) play.timeLeft = std::max(0.0f, t->timer);
  if (PlayerBusManager* bus = PlayerBusManager::Instance)
    if (DriveJudge* j = bus->gameObject().GetComponent<DriveJudge>()) {
      const DriveRecord& r = j->record();
      play.redLights = r.redLights;
      play.pavement = r.pavement;
      play.contacts = r.contacts;
      play.hardBrakes = r.hardBrakes;
      play.fastStops = r.fastStops;
      play.unservedStops = r.unservedStops;
    }
  rating_ = stars::Rate(play);
  SetShown(SavePictureButton, true);
  timeLeft_ = static_cast<int>(std::floor(play.timeLeft));

  SaveStore& store = engine().store();
  const stars::Best before = stars::BestOf(store, level);
  const stars::Best now{rating_.stars, timeLeft_};
  newBest_ = stars::Beats(now, before);
  stars::Record(store, level, now);
  // The best play's path becomes the level's ghost.
  if (newBest_)
    if (PlayerBusManager* bus = PlayerBusManager::Instance)
      if (GhostRecorder* rec = bus->gameObject().GetComponent<GhostRecorder>()) {
        GhostPath path = rec->path();
        path.level = level;
        engine().Service<GhostBook>().Save(path, engine().log());
      }

  for (size_t i = 0; i < Stars.size(); ++i)
    if (Image* img = Stars[i].get()) img->sprite = static_cast<int>(i) < rating_.stars ? Sprite::Star : Sprite::StarOff;
  if (Text* t = Breakdown.get()) {
    Phrase all;
    for (const Phrase& line : rating_.phrases)
      // TRANSLATORS: two marks of the stars' breakdown side by side, three spaces apart.
      all = all.empty() ? line : Phrase::Of(N_("%s   %s"), all, line);
    t->Compose(all.empty() ? Phrase(N_("Clean drive")) : all);
  }
  if (Text* t = Pickups.get())
    // TRANSLATORS: the number of pickups collected in the play.
    t->Compose(Phrase::Of(N_("Pickups %d"), RewardController::Instance ? RewardController::Instance->Counter : 0));
  if (Text* t = Best.get()) {
    if (newBest_) t->text = before.stars == 0 ? N_("First finish: a new best") : N_("New best!");
    else {
      const std::string left = TimerTest::Format(static_cast<float>(before.timeLeft));
      // TRANSLATORS: the level's best so far: its stars (1), then the time left as mm:ss.
      t->Compose(before.stars == 1 ? Phrase::Of(N_("Best %d star, %s left"), before.stars, left)
                                   // TRANSLATORS: the level's best so far: its stars (0, 2 or 3), then the time left as mm:ss.
                                   : Phrase::Of(N_("Best %d stars, %s left"), before.stars, left));
    }
  }
}

ShareCard LevelResult::Card() const {
  // The card in the player's language, as the panel reads.
  const Catalogue& words = engine().Service<Catalogue>();
  ShareCard c;
  c.brand = "Bus Missions";
  // TRANSLATORS: the title of a results card the player saves: the level's number.
  c.title = words.Compose(Phrase::Of(N_("LEVEL %d COMPLETE"), MainUIManager::levelNo));
  c.stars = rating_.stars;
  c.maxStars = stars::kMaxStars;
  // TRANSLATORS: on a results card: the time left on the countdown at the finish, as mm:ss.
  c.figure = words.Compose(Phrase::Of(N_("%s left"), TimerTest::Format(static_cast<float>(timeLeft_))));
  for (const Phrase& line : rating_.phrases) c.lines.push_back(words.Compose(line));
  if (c.lines.empty()) c.lines.push_back(words.Translate(N_("Clean drive")));
  c.name = engine().store().GetString(keys::kName);
  return c;
}

void LevelResult::SavePicture() {
  if (!rated_ || rating_.stars == 0) return;  // a play that was not rated has no card
  const SavedPictures::Outcome o =
      engine().Service<SavedPictures>().Save(Card(), "level" + std::to_string(MainUIManager::levelNo));
  if (!o.saved) engine().log().Error(o.Message().English());
  if (Text* t = PictureStatusText.get()) t->Compose(o.Message());
  SetShown(PictureStatus, true);
}

}  // namespace bg
