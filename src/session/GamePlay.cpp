#include "session/GamePlay.h"

#include "ads/AdsController.h"
#include "menu/MainUIManager.h"
#include "platform/music/music_player.h"
#include "platform/physics.h"
#include "platform/vehicle/vehicle.h"
#include "session/FinishLine.h"
#include "session/PlayerBus.h"
#include "session/TimerTest.h"
#include "state/game_state.h"
#include "state/level_rules.h"

namespace bg {

namespace {

// Each caller here tests the result for null, so the session also runs without an ads controller.
AdsController* Ads() { return AdsController::Instance; }

void RequestInterstitial() {
  if (AdsController* ads = Ads()) ads->ShowInterstitialAd_Loading_Admob();
}

}  // namespace

void GamePlay::OnStart() {
  Engine& e = engine();
  e.device().neverSleep = true;
  Instance = this;
  e.time().timeScale = 1;
  if (AdsController* ads = Ads()) {
    ads->ShowBanner(1);
    ads->HideBanner(0);
  }
  // "Controls" is read once per scheme, in this order; a saved "Tilt" selects the joystick here.
  SaveStore& s = e.store();
  // A saved text that matches none of the three leaves the mode as it was.
  if (s.GetString(keys::kControls) == "Button") VehicleSettings::mode = MobileControlMode::Buttons;
  if (s.GetString(keys::kControls) == "Steering") VehicleSettings::mode = MobileControlMode::SteeringWheel;
  if (s.GetString(keys::kControls) == "Tilt") VehicleSettings::mode = MobileControlMode::Joystick;
}

void GamePlay::OnUpdate() {
  engine().listener().volume = SfxVolume;
  // The briefing may close while the game is paused (its wait runs on game time): keep the
  // countdown stopped until resume instead of letting it run behind the pause panel.
  if (paused_) {
    TimerTest* t = GetComponent<TimerTest>();
    if (t && t->enabled()) {
      t->SetEnabled(false);
      // Recorded as if the pause itself had stopped it, so that Resume starts the countdown the
      // briefing asked for.
      timerWasRunning_ = true;
    }
    // The pause holds the bus even when a stop lets go of it meanwhile.
    if (!BusKinematic()) SetBusKinematic(true);
  }
}

// --- pause -------------------------------------------------------------------------------------------

void GamePlay::Pause() {
  RequestInterstitial();
  StartSequence("Pause", PauseSequence());
}

void GamePlay::PauseWithoutAd() {
  if (paused_ || ending_ != Ending::None) return;
  StartSequence("Pause", PauseSequence());
}

// The pause takes hold one frame after the button: until then paused_ is false and the countdown
// still runs.
Sequence GamePlay::PauseSequence() {
  co_await NextFrame{};
  TimerTest* t = GetComponent<TimerTest>();
  // A second pause while paused must not forget that the countdown was running.
  if (!paused_) timerWasRunning_ = t && t->enabled();
  paused_ = true;
  if (t) t->SetEnabled(false);
  SetBusKinematic(true);
  // Game time keeps running during a pause, so waits counted in it go on; only the countdown and
  // the bus are stopped.
  engine().time().timeScale = 1;
  SetShown(pausePanel, true);
}

void GamePlay::Resume() {
  // Only a countdown that pause stopped runs again: resuming during the briefing must not start it
  // early, and after the play ended it stays stopped.
  if (timerWasRunning_ && ending_ == Ending::None) SetTimerEnabled(true);
  timerWasRunning_ = false;
  paused_ = false;
  engine().time().timeScale = 1;
  SetShown(pausePanel, false);
  // A bus standing at a stop or at the finish stays there: only its holder lets it go.
  SetBusKinematic(BusHeld());
}

// --- endings -----------------------------------------------------------------------------------------

void GamePlay::LevelComplete() {
  // Set before the sequence starts, ending_ turns away a second completion and a failure that
  // comes in the same frame, such as the time running out at the finish.
  if (ending_ != Ending::None) return;
  ending_ = Ending::Completed;
  if (auto* input = GetComponent<ButtonInput>()) input->SetEnabled(false);
  if (auto* dash = GetComponent<Dashboard>()) dash->SetEnabled(false);
  SetTimerEnabled(false);
  StartSequence("LevelComplete", CompleteSequence());
}

Sequence GamePlay::CompleteSequence() {
  RequestInterstitial();
  engine().store().AddInt(keys::kCoins, 1500);
  co_await NextFrame{};
  // Showing the panel pays the reward ("coin") and records the progress ("levels"): one change, so
  // that a crash keeps both or neither.
  SaveStore::Group completion(engine().store());
  SetShown(levelCompletePanel, true);
}

void GamePlay::LevelFail() { StartFail(); }

const char* GamePlay::FailText(FailReason why) {
  switch (why) {
    case FailReason::Obstacle: return N_("You crashed into an obstacle.");
    case FailReason::Time: return N_("Time is up.");
    case FailReason::Fuel: return N_("The tank ran dry.");
    case FailReason::None: break;
  }
  return "";
}

Sequence GamePlay::loadFail(FailReason why) {
  // The test sits inside the sequence, so it covers every way of starting it. If an obstacle ends
  // the play and the time runs out afterwards, the second run stops here and failedBy_ stays
  // Obstacle.
  if (ending_ != Ending::None) co_return;
  ending_ = Ending::Failed;
  failedBy_ = why;
  if (Text* t = failReason.get()) t->text = FailText(why);
  RequestInterstitial();
  co_await NextFrame{};
  engine().time().timeScale = 1;
  SetShown(levelFailPanel, true);
}

// --- leaving -----------------------------------------------------------------------------------------

void GamePlay::Restart() {
  // The wait before the reload runs on game time, so a scale of 0 would keep it from ending.
  engine().time().timeScale = 1;
  if (leaving_) return;
  leaving_ = true;
  StartSequence("Restart", ReloadAfter(3));
}

void GamePlay::Menu() {
  engine().time().timeScale = 1;
  if (leaving_) return;
  leaving_ = true;
  StartSequence("Menu", MenuAfter(3));
}

void GamePlay::Next() {
  engine().time().timeScale = 1;
  // One choice per play: a second press while the first one's scene change is on its way would
  // skip a level.
  if (leaving_) return;
  // A reference to the shared level number, so the increase is visible at once, not only after the
  // 3 s wait. From level 3 it becomes 4 and the same scene is loaded again for level 4. The last
  // level keeps its number and goes to the menu; a number above kLevelCount does nothing and
  // leaves leaving_ false.
  int& level = MainUIManager::levelNo;
  if (level < kLevelCount) {
    leaving_ = true;
    level += 1;
    StartSequence("Next", ReloadAfter(3));
  } else if (level == kLevelCount) {
    leaving_ = true;
    StartSequence("Next", MenuAfter(3));
  }
}

Sequence GamePlay::ReloadAfter(float seconds) {
  co_await WaitSeconds{seconds};
  Engine& e = engine();
  // Reloads whichever scene is active when the wait ends, so restart and next share this sequence;
  // only the level number differs.
  if (Scene* s = e.activeScene()) e.LoadScene(s->buildIndex());
}

Sequence GamePlay::MenuAfter(float seconds) {
  co_await WaitSeconds{seconds};
  engine().LoadScene("MainMenu");
  // Takes down the banner that OnStart put up in slot 1.
  if (AdsController* ads = Ads()) ads->HideBanner(1);
}

// --- toggles -----------------------------------------------------------------------------------------

void GamePlay::ChangeControl() {
  Engine& e = engine();
  // The saved value names the current side of the toggle: 0 switches to the steering wheel and
  // saves 1, 1 switches back to buttons and saves 0. Other values change nothing.
  int control = e.store().GetInt(keys::kControl);
  if (control == 0) {
    e.log().Info("Switch Control");
    e.store().SetInt(keys::kControl, 1);
    VehicleSettings::mode = MobileControlMode::SteeringWheel;
  } else if (control == 1) {
    e.store().SetInt(keys::kControl, 0);
    VehicleSettings::mode = MobileControlMode::Buttons;
  }
}

// Walks from the rig to its first child, then to that child's first child. A null at any step
// gives null, which callers must test.
Camera* GamePlay::ChaseCamera() const {
  GameObject* rig = Cam.get();
  GameObject* first = rig ? rig->GetChild(0) : nullptr;
  GameObject* chase = first ? first->GetChild(0) : nullptr;
  return chase ? chase->GetComponent<Camera>() : nullptr;
}

void GamePlay::CarHoodCamera() {
  Engine& e = engine();
  int hood = e.store().GetInt(keys::kHood);
  GameObject* hoodCam = PlayerBus::Current ? PlayerBus::Current->hoodCamera() : nullptr;
  if (hood == 0) {
    e.store().SetInt(keys::kHood, 1);
    e.time().timeScale = 1;
    // The chase view is switched by its Camera component alone, so its object stays active, while
    // the hood view is switched as a whole object. In both directions the old view goes off before
    // the new one comes on.
    if (Camera* c = ChaseCamera()) c->SetEnabled(false);
    if (hoodCam) hoodCam->SetActive(true);
    SetShown(LeftRightCamera, true);
  } else if (hood == 1) {
    e.store().SetInt(keys::kHood, 0);
    e.time().timeScale = 1;
    if (hoodCam) hoodCam->SetActive(false);
    if (Camera* c = ChaseCamera()) c->SetEnabled(true);
    SetShown(LeftRightCamera, false);
  }
}

void GamePlay::Buttons() { VehicleSettings::mode = MobileControlMode::Buttons; }
void GamePlay::Tilt() { VehicleSettings::mode = MobileControlMode::Tilt; }
void GamePlay::Steering() { VehicleSettings::mode = MobileControlMode::SteeringWheel; }

// --- sound -------------------------------------------------------------------------------------------

void GamePlay::SetMusicVolume(float v) {
  GameObject* m = Music.get();
  if (!m) return;
  // The source and the player each keep a volume of their own, so both are set; either may be
  // absent.
  if (auto* src = m->GetComponent<AudioSource>()) src->volume = v;
  if (auto* player = m->GetComponent<MusicPlayer>()) player->volume = v;
}

void GamePlay::SoundLow() { SetMusicVolume(0); }
void GamePlay::SoundMed() { SetMusicVolume(0.5f); }
void GamePlay::SoundHigh() { SetMusicVolume(1); }

void GamePlay::PlayStartSound() {
  if (AudioSource* s = StartSound.get()) s->Play();
}

// --- helpers -----------------------------------------------------------------------------------------

void GamePlay::SetTimerEnabled(bool on) {
  if (TimerTest* t = GetComponent<TimerTest>()) t->SetEnabled(on);
}

void GamePlay::SetBusKinematic(bool on) {
  // The bus is looked up on each call because Current can be cleared while the session still runs.
  // Without a bus or a body the call does nothing.
  GameObject* player = PlayerBus::Current ? PlayerBus::Current->busBody() : nullptr;
  if (RigidBody* body = player ? player->GetComponent<RigidBody>() : nullptr) body->isKinematic = on;
}

bool GamePlay::BusKinematic() const {
  GameObject* player = PlayerBus::Current ? PlayerBus::Current->busBody() : nullptr;
  RigidBody* body = player ? player->GetComponent<RigidBody>() : nullptr;
  // Also false when there is no bus or body, so false does not prove that a bus is moving.
  return body && body->isKinematic;
}

bool GamePlay::BusHeld() const {
  // One holder is enough. With the bus at a stop and the finish not reached, this is true and
  // Resume leaves the bus frozen.
  if (PlayerBus* bus = PlayerBus::Current; bus && bus->holdsBus()) return true;
  FinishLine* finish = Finish.get();
  return finish && finish->holdsBus();
}

}  // namespace bg
