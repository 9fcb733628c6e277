#pragma once
// The session controller of the gameplay scene: applies the saved control scheme, owns the pause,
// level-failed and level-complete panels and the sequences that show them, and carries out restart,
// menu and next-level by reloading scenes. Sits on the object "GamePlay" together with TimerTest and
// the vehicle package's ButtonInput and Dashboard. Reached through Instance.
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/ui.h"

namespace bg {

class FinishLine;

// Why a play failed, for the failure panel.
enum class FailReason { None, Obstacle, Time, Fuel };

class GamePlay : public Component {
 public:
  // The running instance; set at start, cleared when it is destroyed.
  static inline GamePlay* Instance = nullptr;
  // Instance's ControlButtons, or null while no session runs.
  static GameObject* InstanceControlButtons() { return Instance ? Instance->ControlButtons.get() : nullptr; }

  // Scene objects, set by the builder (all in the gameplay scene).
  Weak<GameObject> pausePanel, levelFailPanel, levelCompletePanel;  // hidden in the scene
  Weak<GameObject> ControlButtons;  // on-screen driving buttons; the bus and finish line hide/show it
  Weak<GameObject> DropPassLvl3;    // passengers getting off in the finish door sequence
  Weak<GameObject> OpenDoorButton, OpenDoorButton5, OpenDoorButton8;  // finish door buttons, levels 3/5/8
  Weak<AudioSource> StartSound;
  Weak<GameObject> Cam;             // camera rig; the chase camera is the first child of its first child
  Weak<GameObject> LeftRightCamera; // shown and hidden together with the hood view
  Weak<GameObject> Music;           // carries an AudioSource and a MusicPlayer
  Weak<Text> failReason;            // the failure panel's line saying why the play failed
  Weak<FinishLine> Finish;          // the level's finish line: its hold on the bus outlives a pause

  float SfxVolume = 0.4f;  // master volume of the scene, applied to the listener every frame

  // Buttons and other components.
  void Pause();          // interstitial request, then the pause sequence (timer off, bus frozen, panel)
  // Timer on, time scale 1, panel hidden; the bus goes back to the physics unless a stop or the
  // finish line holds it.
  // The pause without the interstitial (the turn-your-phone card); nothing once the play ended or
  // while paused.
  void PauseWithoutAd();
  void Resume();
  void Restart();        // reloads the gameplay scene 3 s later
  void Menu();           // loads "MainMenu" 3 s later, then hides banner slot 1
  void Next();           // the next level 3 s later, or the menu after level 10
  void LevelComplete();  // ends the play as completed (finish line, bus)
  void LevelFail();      // starts the failure sequence (a button)
  // The failure sequence; the timer, obstacles and the fuel gauge start it on Instance through
  // StartFail(why), and the failure panel says why. Only the failure that ends the play is told.
  Sequence loadFail(FailReason why = FailReason::None);
  void StartFail(FailReason why = FailReason::None) { StartSequence("loadFail", loadFail(why)); }
  FailReason failedBy() const { return failedBy_; }
  static const char* FailText(FailReason why);  // the panel's words ("" for a plain failure)
  void ChangeControl();  // toggles touch buttons / steering wheel ("control")
  void CarHoodCamera();  // toggles chase / hood camera ("Hood")
  void Buttons();        // control mode: touch buttons (not saved)
  void Tilt();           // control mode: tilt (not saved)
  void Steering();       // control mode: steering wheel (not saved)
  void SoundLow();       // music volume 0
  void SoundMed();       // music volume 0.5
  void SoundHigh();      // music volume 1
  void SetSfx(float v) { SfxVolume = v; }
  void PlayStartSound();

  // An ended play (completion or failure started) ignores further endings.
  enum class Ending { None, Completed, Failed };
  Ending ending() const { return ending_; }
  // Restart, menu or next was chosen; the scene change is on its way and further choices are ignored.
  bool leaving() const { return leaving_; }
  bool paused() const { return paused_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

 private:
  Sequence PauseSequence();
  Sequence CompleteSequence();
  Sequence ReloadAfter(float seconds);
  Sequence MenuAfter(float seconds);
  void SetTimerEnabled(bool on);
  void SetBusKinematic(bool on);
  bool BusKinematic() const;
  bool BusHeld() const;  // a stop or the finish line holds the bus
  void SetMusicVolume(float v);
  Camera* ChaseCamera() const;

  Ending ending_ = Ending::None;
  FailReason failedBy_ = FailReason::None;
  bool leaving_ = false;
  bool paused_ = false;           // the pause sequence ran and no resume since
  bool timerWasRunning_ = false;  // the countdown ran when pause stopped it
};

}  // namespace bg
