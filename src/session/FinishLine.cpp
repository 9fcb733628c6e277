#include "session/FinishLine.h"

#include "menu/MainUIManager.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "session/GamePlay.h"
#include "session/LightSet.h"
#include "session/PlayerBus.h"

namespace bg {

namespace {

void Show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

GameObject* ControlButtons() { return GamePlay::Instance ? GamePlay::Instance->ControlButtons.get() : nullptr; }
GameObject* BusCam() { return PlayerBus::Current ? PlayerBus::Current->stopCamera() : nullptr; }
GameObject* WellDone() { return PlayerBus::Current ? PlayerBus::Current->wellDoneMessage() : nullptr; }
GameObject* FinishCam() { return LightSet::Instance ? LightSet::Instance->FinishCam.get() : nullptr; }

}  // namespace

void FinishLine::SetMainCam(bool on) {
  if (GameObject* cam = MainCam.get())
    if (auto* c = cam->GetComponent<Camera>()) c->SetEnabled(on);
}

void FinishLine::Freeze() {
  holdsBus_ = true;
  if (GameObject* bus = PlayerBus.get())
    if (auto* body = bus->GetComponent<RigidBody>()) body->isKinematic = true;
}

void FinishLine::Complete() {
  if (GamePlay* gp = GamePlay::Instance) gp->LevelComplete();
}

void FinishLine::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("Player") || MainUIManager::mode != 1) return;
  int level = MainUIManager::levelNo;
  if (!EndsLevel(level)) return;
  // One closing sequence per play, even when the bus carries more than one collider tagged "Player".
  if (arrived_) return;
  arrived_ = true;
  StartSequence("Finish", Closing(level));
}

Sequence FinishLine::Closing(int level) {
  GameObject* self = &gameObject();
  Weak<GameObject> first(self->GetChild(0)), second(self->GetChild(1));
  switch (level) {
    case 2:
      Show(first.get(), false);
      Show(PlayerBus.get(), false);
      Show(second.get(), true);
      SetMainCam(false);
      Show(controlsCanvas.get(), false);
      co_await WaitSeconds{5};
      Show(OilFillingMessage.get(), true);
      co_await WaitSeconds{5};
      Show(second.get(), false);
      Show(OilFillingMessage.get(), false);
      Show(controlsCanvas.get(), true);
      SetMainCam(true);
      Complete();
      break;
    case 3:
    case 5:
    case 8:
      Freeze();
      Show(first.get(), false);
      if (level == 8) Show(second.get(), false);
      SetMainCam(false);
      Show(BusCam(), true);
      co_await WaitSeconds{1};
      if (GamePlay* gp = GamePlay::Instance) {
        GameObject* button = level == 3 ? gp->OpenDoorButton.get()
                             : level == 5 ? gp->OpenDoorButton5.get()
                                          : gp->OpenDoorButton8.get();
        Show(button, true);
      }
      Show(ControlButtons(), false);
      break;  // the player opens the doors: DoorOpenButton
    case 4:
      Show(first.get(), false);
      Show(PlayerBus.get(), false);
      Show(second.get(), true);
      SetMainCam(false);
      Show(ControlButtons(), false);
      co_await WaitSeconds{18};
      Show(second.get(), false);
      SetMainCam(true);
      Complete();
      break;
    case 7:
    case 9:
      Freeze();
      Show(first.get(), false);
      SetMainCam(false);
      Show(FinishCam(), true);
      Show(WellDone(), true);
      Show(ControlButtons(), false);
      co_await WaitSeconds{level == 7 ? 6.0f : 5.0f};
      Show(FinishCam(), false);
      Show(WellDone(), false);
      SetMainCam(true);
      Complete();
      break;
    default:
      break;
  }
}

void FinishLine::DoorOpenButton() {
  int level = MainUIManager::levelNo;
  if (MainUIManager::mode != 1 || (level != 3 && level != 5 && level != 8)) return;
  if (doorsOpen_) return;
  doorsOpen_ = true;
  StartSequence("DoorOpen", DoorSequence(level));
}

Sequence FinishLine::DoorSequence(int level) {
  bg::PlayerBus* bus = bg::PlayerBus::Current;  // qualified: FinishLine has a field of that name
  if (bus) {
    if (AudioSource* s = bus->doorSound()) s->Play();
    if (GameObject* doors = bus->doors())
      if (auto* a = doors->GetComponent<Animator>()) a->Play("OpenDoor");
  }
  if (GamePlay* gp = GamePlay::Instance) {
    GameObject* button = level == 3 ? gp->OpenDoorButton.get()
                         : level == 5 ? gp->OpenDoorButton5.get()
                                      : gp->OpenDoorButton8.get();
    Show(button, false);
  }
  co_await WaitSeconds{2};
  if (GamePlay* gp = GamePlay::Instance) Show(gp->DropPassLvl3.get(), true);
  co_await WaitSeconds{8};
  Show(ControlButtons(), true);
  Show(BusCam(), false);
  SetMainCam(true);
  Complete();
}

}  // namespace bg
