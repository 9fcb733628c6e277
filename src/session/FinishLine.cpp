/*
 * Plays the end of a mission level once an object tagged "Player" enters the trigger.
 * OnTriggerEnter starts Closing, which branches on the level's rules.ending and switches cameras,
 * scenes and controls around timed waits. The filling station, depot and finish camera endings
 * then call Complete() themselves. A door stop leaves its button on screen instead, and the press
 * goes through DoorOpenButton to DoorSequence, which completes the level.
 */
#include "session/FinishLine.h"

#include "menu/MainUIManager.h"
#include "platform/animator_poses.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "session/GamePlay.h"
#include "session/LightSet.h"
#include "session/PlayerBus.h"

namespace bg {

namespace {

GameObject* BusCam() { return PlayerBus::Current ? PlayerBus::Current->stopCamera() : nullptr; }
GameObject* WellDone() { return PlayerBus::Current ? PlayerBus::Current->wellDoneMessage() : nullptr; }
GameObject* FinishCam() { return LightSet::Instance ? LightSet::Instance->FinishCam.get() : nullptr; }

// GamePlay holds one door button per level that ends at a door stop; the rules name it.
GameObject* DoorButtonOf(const LevelRules& rules) {
  GamePlay* gp = GamePlay::Instance;
  if (!gp) return nullptr;
  switch (rules.doorButton) {
    case DoorButton::OpenDoorButton: return gp->OpenDoorButton.get();
    case DoorButton::OpenDoorButton5: return gp->OpenDoorButton5.get();
    case DoorButton::OpenDoorButton8: return gp->OpenDoorButton8.get();
    case DoorButton::None: break;
  }
  return nullptr;
}

}  // namespace

// Switches the Camera component alone; the object stays active, so whatever else it carries keeps
// running.
void FinishLine::SetMainCam(bool on) {
  if (GameObject* cam = MainCam.get())
    if (auto* c = cam->GetComponent<Camera>()) c->SetEnabled(on);
}

// The flag is set even if no body is found. GamePlay::Resume reads it through BusHeld() and keeps
// the bus kinematic, so a pause and resume during the ending can't hand the bus back to the
// physics.
void FinishLine::Freeze() {
  holdsBus_ = true;
  if (GameObject* bus = PlayerBus.get())
    if (auto* body = bus->GetComponent<RigidBody>()) body->isKinematic = true;
}

// LevelComplete ignores the call if the play has already ended, for instance when the countdown
// ran out during a closing wait.
void FinishLine::Complete() {
  if (GamePlay* gp = GamePlay::Instance) gp->LevelComplete();
}

void FinishLine::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("Player") || MainUIManager::mode != 1) return;
  const LevelRules& rules = RulesOf(MainUIManager::levelNo);
  if (!rules.endsAtFinish()) return;
  // One closing sequence per play, even when the bus carries more than one collider tagged "Player".
  if (arrived_) return;
  arrived_ = true;
  StartSequence("Finish", Closing(rules));
}

Sequence FinishLine::Closing(LevelRules rules) {
  GameObject* self = &gameObject();
  // Held weakly because the sequence sleeps between steps: each get() after a wait looks the child
  // up again instead of reusing an old pointer.
  Weak<GameObject> first(self->GetChild(0)), second(self->GetChild(1));
  switch (rules.ending) {
    case LevelEnding::FillingStation:
      SetShown(first.get(), false);
      SetShown(PlayerBus.get(), false);
      SetShown(second.get(), true);
      SetMainCam(false);
      SetShown(controlsCanvas.get(), false);
      co_await WaitSeconds{rules.messageAfter};
      SetShown(OilFillingMessage.get(), true);
      // Waits only for the remainder, so closingSeconds is the length of the whole scene: with
      // messageAfter 3 and closingSeconds 10, the message appears at 3 s and stays for 7.
      co_await WaitSeconds{rules.closingSeconds - rules.messageAfter};
      SetShown(second.get(), false);
      SetShown(OilFillingMessage.get(), false);
      SetShown(controlsCanvas.get(), true);
      SetMainCam(true);
      Complete();
      break;
    case LevelEnding::DoorStop:
      Freeze();
      SetShown(first.get(), false);
      if (rules.hidesClosingScene) SetShown(second.get(), false);
      SetMainCam(false);
      SetShown(BusCam(), true);
      co_await WaitSeconds{1};
      SetShown(DoorButtonOf(rules), true);
      SetShown(GamePlay::InstanceControlButtons(), false);
      break;  // the player opens the doors: DoorOpenButton
    case LevelEnding::Depot:
      SetShown(first.get(), false);
      SetShown(PlayerBus.get(), false);
      SetShown(second.get(), true);
      SetMainCam(false);
      SetShown(GamePlay::InstanceControlButtons(), false);
      co_await WaitSeconds{rules.closingSeconds};
      SetShown(second.get(), false);
      SetMainCam(true);
      Complete();
      break;
    case LevelEnding::FinishCamera:
      Freeze();
      SetShown(first.get(), false);
      SetMainCam(false);
      SetShown(FinishCam(), true);
      SetShown(WellDone(), true);
      SetShown(GamePlay::InstanceControlButtons(), false);
      co_await WaitSeconds{rules.closingSeconds};
      SetShown(FinishCam(), false);
      SetShown(WellDone(), false);
      SetMainCam(true);
      Complete();
      break;
    case LevelEnding::AtStop:
      break;
  }
}

void FinishLine::DoorOpenButton() {
  const LevelRules& rules = RulesOf(MainUIManager::levelNo);
  if (MainUIManager::mode != 1 || rules.ending != LevelEnding::DoorStop) return;
  if (doorsOpen_) return;
  doorsOpen_ = true;
  StartSequence("DoorOpen", DoorSequence(rules));
}

Sequence FinishLine::DoorSequence(LevelRules rules) {
  bg::PlayerBus* bus = bg::PlayerBus::Current;  // qualified: FinishLine has a field of that name
  // The raw pointer is used only before the first wait; later steps go through BusCam() and
  // GamePlay::Instance, which are read afresh.
  if (bus) {
    if (AudioSource* s = bus->doorSound()) {
      s->caption = Caption::DoorsOpen;
      s->Play();
    }
    if (GameObject* doors = bus->doors())
      if (auto* a = doors->GetComponent<Animator>()) a->Play(kOpenDoor.state);
  }
  SetShown(DoorButtonOf(rules), false);
  co_await WaitSeconds{2};
  if (GamePlay* gp = GamePlay::Instance) SetShown(gp->DropPassLvl3.get(), true);
  // The passengers appear 2 s after the press, and the level completes at 2 + 8 = 10 s.
  co_await WaitSeconds{8};
  SetShown(GamePlay::InstanceControlButtons(), true);
  SetShown(BusCam(), false);
  SetMainCam(true);
  Complete();
}

}  // namespace bg
