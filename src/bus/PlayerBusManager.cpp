/*
 * Runs the bus's stops and its reactions to the road. A trigger's tag picks a timed sequence. At a
 * stop, that sequence freezes the bus and sets isGate_1 with isPick or isDrop, which arms the open
 * button. GateOpen_1 then starts boarding or alighting, whose end sets isGateClose and so arms
 * GateClose_1. Closing the doors clears the flags and starts switchCam, which releases the bus 2 s
 * later. Level differences come from the LevelRules table, and scene objects are held weakly, so
 * code looks them up again after a wait.
 */
#include "bus/PlayerBusManager.h"

#include <algorithm>
#include <string_view>

#include "bus/Pickup.h"
#include "bus/SessionLink.h"
#include "bus/passenger.h"
#include "bus/passenger_Drop.h"
#include "menu/MainUIManager.h"
#include "platform/animator_poses.h"
#include "state/level_rules.h"

namespace bg {

namespace {

void Play(const Weak<AudioSource>& s) {
  if (AudioSource* a = s.get()) a->Play();
}
void EnableBox(GameObject* o, bool on) {
  if (!o) return;
  if (auto* box = o->GetComponent<BoxCollider>()) box->SetEnabled(on);
}
// Ignores the mode, unlike MissionRules below; the boarding and alighting ranges are read through
// this one.
const LevelRules& Rules() { return RulesOf(MainUIManager::levelNo); }
// The played level's rules in mission mode; the plain rules otherwise.
const LevelRules& MissionRules() { return RulesOf(MainUIManager::mode == 1 ? MainUIManager::levelNo : 0); }

}  // namespace

// The stop flags are static and outlive a bus, so they are reset here before a new level can use
// them. Outside mode 1 the two parent objects stay unset, which leaves the passenger and marker
// lists empty and gives the boarding loops nothing to do.
void PlayerBusManager::OnStart() {
  Instance = this;
  PlayerBus::Current = this;
  isGate_1 = isGateClose = isPick = isDrop = false;
  if (MissionRules().fuelGauge) SetShown(FuelImage, true);
  if (MainUIManager::mode == 1) {
    passengerGroup_ = Weak<GameObject>(session_link::PassengersParent(MainUIManager::levelNo));
    parkingPointsParent_ = Weak<GameObject>(session_link::ParkingPointsParent(MainUIManager::levelNo));
  }
  pass_.clear();
  pass_Drop_.clear();
  if (GameObject* g = passengerGroup_.get()) {
    for (GameObject* child : g->children()) {
      // Both lists get one entry per child, even where a component is absent, so index i means the
      // same passenger in pass_ and pass_Drop_.
      pass_.emplace_back(child->GetComponent<passenger>());
      pass_Drop_.emplace_back(child->GetComponent<passenger_Drop>());
    }
  }
  ParkingPoint_.clear();
  if (GameObject* p = parkingPointsParent_.get())
    for (GameObject* child : p->children()) ParkingPoint_.emplace_back(child);
}

// The fuel gauge of a mission level that has one: drains a fixed step per rendered frame and fails
// the level once.
void PlayerBusManager::OnUpdate() {
  if (!MissionRules().fuelGauge) return;
  Image* fill = Fill.get();
  if (!fill) return;
  // From a full gauge (1.0) this takes about 10,000 frames, some 167 s at 60 frames per second.
  // The clamp makes the last step land exactly on 0, which the equality test below relies on.
  fill->fillAmount = std::max(0.0f, fill->fillAmount - 0.0001f);
  if (fill->fillAmount == 0 && !fuelFailed_) {
    fuelFailed_ = true;
    // The warning stays up behind the failure panel: it tells the player why the level ended.
    SetShown(FuelWarnning, true);
    FailLevel();
  }
}

// Falls back to the object this component sits on when Player is unset or gone.
RigidBody* PlayerBusManager::BusBody() const {
  GameObject* bus = Player.get();
  if (!bus) bus = &gameObject();
  return bus->GetComponent<RigidBody>();
}

void PlayerBusManager::HideControlButtons() { SetShown(session_link::ControlButtons(), false); }
void PlayerBusManager::ShowControlButtons() { SetShown(session_link::ControlButtons(), true); }
void PlayerBusManager::CompleteLevel() { session_link::LevelComplete(); }
void PlayerBusManager::FailLevel() { session_link::StartFail(FailReason::Fuel); }

void PlayerBusManager::SetParkingPoint(size_t i, bool shown) {
  if (i < ParkingPoint_.size()) SetShown(ParkingPoint_[i], shown);
}

// Compares state by its characters, not its address, so equal text from another caller still
// counts as opening; any other text gets the closing caption.
void PlayerBusManager::PlayDoors(const char* state) {
  // One sound both ways; its caption says which.
  if (AudioSource* a = busGateSound.get())
    a->caption = std::string_view(state) == kOpenDoor.state ? Caption::DoorsOpen : Caption::DoorsClosing;
  Play(busGateSound);
  GameObject* doors = BusDoors.get();
  if (Animator* a = doors ? doors->GetComponent<Animator>() : nullptr) a->Play(state);
}

void PlayerBusManager::OnTriggerEnter(GameObject& other) {
  const std::string& tag = other.tag();
  Weak<GameObject> trigger(&other);
  // These are only collected here; RewardController does the counting, and also handles the "coin"
  // and "timer" tags, which this chain passes over.
  if (tag == "star" || tag == "gift" || tag == "dimond") {
    CollectPickup(other, coinSound.get());
  } else if (tag == "LoadLuggage") {
    if (MissionRules().luggageStop) {
      SetShown(DummyLuggage, false);
      SetShown(LoadedLuggage, true);
    }
  } else if (tag == "ZooDoor") {
    GameObject* door = other.GetChild(0);
    if (Animator* a = door ? door->GetComponent<Animator>() : nullptr) a->SetEnabled(true);
  } else if (tag == "Perfect") {
    StartSequence(ShowFor(PerfectMessage, 3));
  } else if (tag == "Wifi") {
    StartSequence(ShowFor(WifiMessage, 3));
  } else if (tag == "SeatBelt") {
    StartSequence(ShowFor(SeatBeltMessage, 3));
  } else if (tag == "Driving") {
    StartSequence(ShowFor(DrivingMessage, 3));
  } else if (tag == "RedSignal") {
    StartSequence(RedSignal(trigger));
  } else if (tag == "SignalBreak") {
    StartSequence(SignalBreak());
  } else if (tag == "pick") {
    StartSequence(PickStop(trigger, false));
  } else if (tag == "pick2") {
    StartSequence(PickStop(trigger, true));
  } else if (tag == "drop") {
    StartSequence(DropStop(trigger));
  }
}

void PlayerBusManager::OnCollisionEnter(GameObject& other) {
  if (!other.CompareTag("RoadLight")) return;
  Play(CrashSound);
  if (auto* body = other.GetComponent<RigidBody>()) {
    body->isKinematic = false;
    body->mass = 0;
  }
}

// The parameters are taken by value so that they live in the coroutine's frame across the wait; a
// reference could dangle by then.
Sequence PlayerBusManager::ShowFor(Weak<GameObject> msg, float seconds) {
  SetShown(msg, true);
  co_await WaitSeconds{seconds};
  SetShown(msg, false);
}

Sequence PlayerBusManager::loadTrafficMsg() { return ShowFor(trafficMsg, 2); }

void PlayerBusManager::random_dilogs() {
  lastDilog_ = engine().RandomRange(1, 5);  // 1..4
  const Weak<AudioSource>* lines[] = {&dilog_1, &dilog_2, &dilog_3, &dilog_4};
  // The draw is 1-based and the array 0-based: 1 plays dilog_1, 4 plays dilog_4. Widening the draw
  // needs more entries here.
  Play(*lines[lastDilog_ - 1]);
}

// Shows the signal's children 0, 1 and 2 in turn, in step with the HUD icon: red for 6 s, amber
// for 1 s, then green with its message for 1.5 s, 8.5 s in all. The signal is looked up again
// after each wait because it may have been removed.
Sequence PlayerBusManager::RedSignal(Weak<GameObject> signal) {
  EnableBox(signal.get(), false);  // the sequence runs once per signal
  SetShown(SignalMessage, true);
  SetSignalIcon(kSignalRed);
  co_await WaitSeconds{6};
  SetShown(SignalMessage, false);
  if (GameObject* s = signal.get()) {
    SetShown(s->GetChild(0), false);
    SetShown(s->GetChild(1), true);
  }
  SetSignalIcon(kSignalAmber);
  co_await WaitSeconds{1};
  if (GameObject* s = signal.get()) {
    SetShown(s->GetChild(1), false);
    SetShown(s->GetChild(2), true);
    // The parent's box is left alone through red and amber and goes off at green, 7 s after entry.
    EnableBox(s->parent(), false);
  }
  SetSignalIcon(kSignalGreen);
  SetShown(SignalOnMessage, true);
  co_await WaitSeconds{1.5f};
  SetShown(SignalOnMessage, false);
}

void PlayerBusManager::SetSignalIcon(Sprite sprite) {
  GameObject* icon = SignalOnParrent.get();
  if (Image* img = icon ? icon->GetComponent<Image>() : nullptr) img->sprite = sprite;
}

// Hides the HUD light for 4 s (2 + 2) and shows BreakMsg for the first 2. A RedSignal still
// running keeps changing the hidden icon's sprite, so the light comes back with the current state.
Sequence PlayerBusManager::SignalBreak() {
  SetShown(BreakMsg, true);
  SetShown(SignalMessage, false);
  SetShown(SignalOnParrent, false);
  co_await WaitSeconds{2};
  SetShown(SignalOnMessage, false);
  SetShown(BreakMsg, false);
  co_await WaitSeconds{2};
  SetShown(SignalOnParrent, true);
}

void PlayerBusManager::StopArrival(GameObject& stop) {
  stop.SetActive(false);  // a stop fires once
  SetShown(GateOpenBtn, true);
  SetShown(GateCloseBtn, false);
  Play(busArrivedSound);
  Play(airBrakeSound);
  // Stays set after the door flags are cleared, until switchCam lets the bus go.
  holdsBus_ = true;
  if (RigidBody* body = BusBody()) body->isKinematic = true;
  SetShown(BusCam, true);
}

Sequence PlayerBusManager::PickStop(Weak<GameObject> stop, bool second) {
  if (GameObject* s = stop.get()) StopArrival(*s);
  if (Camera* cam = MainCam.get()) cam->SetEnabled(false);
  HideControlButtons();
  // The first pick-up swaps marker 0 for 1, the second swaps 1 for 2. SetParkingPoint ignores an
  // index past the end, so a level with fewer markers is fine.
  SetParkingPoint(second ? 1 : 0, false);
  SetParkingPoint(second ? 2 : 1, true);
  isPick = true;
  isGate_1 = true;
  co_await WaitSeconds{6};
  // An ordinary pick-up ends here and the door buttons carry on. Where the level ends at its
  // second pick-up, it completes 14 s after arrival (6 + 8), without looking at the doors.
  if (!second || !MissionRules().endsAtSecondPick) co_return;
  co_await WaitSeconds{8};
  if (Camera* cam = MainCam.get()) cam->SetEnabled(true);
  CompleteLevel();
}

Sequence PlayerBusManager::DropStop(Weak<GameObject> stop) {
  if (GameObject* s = stop.get()) StopArrival(*s);
  HideControlButtons();  // the driving camera stays on at the drop-off
  // Hides the last marker, index 1 of two or 2 of three; with any other count nothing is hidden.
  if (ParkingPoint_.size() == 2) SetParkingPoint(1, false);
  if (ParkingPoint_.size() == 3) SetParkingPoint(2, false);
  isDrop = true;
  isGate_1 = true;
  co_await WaitSeconds{10};
  CompleteLevel();  // whether or not the doors were served
}

// Sets the half-open range [startIndex, endIndex): a firstBoarding of 2 gives [0, 2), so
// passengers 0 and 1 board.
void PlayerBusManager::setting_LoopIndexes_Pick() {
  const int first = Rules().firstBoarding;
  if (first == kWholeGroup) {
    startIndex = 0;
    endIndex = passengerCount();
  } else if (first > 0) {
    startIndex = 0;
    endIndex = first;
  }
  // A level that boards nobody keeps the range as it is.
}

void PlayerBusManager::setting_LoopIndexes_Drop() {
  startIndex2 = 0;
  const int count = Rules().alighting;
  endIndex2 = count == kWholeGroup ? passengerCount() : count;
}

void PlayerBusManager::GateOpen_1() {
  if (isGate_1 && (isPick || isDrop)) doorsOpen_ = true;
  if (isGate_1 && isPick) {
    PlayDoors(kOpenDoor.state);
    StartSequence("PickPassengerWait", PickPassengerWait());
    // Hiding the button keeps a second press from starting the run again.
    SetShown(GateOpenBtn, false);
    HideControlButtons();
  }
  if (isGate_1 && isDrop) {
    PlayDoors(kOpenDoor.state);
    StartSequence("DropPassengerWait", DropPassengerWait());
    SetShown(GateOpenBtn, false);
  }
  // Started on each call; the sequence returns at once unless the level has a luggage stop.
  StartSequence("Luggage", Luggage());
}

Sequence PlayerBusManager::PickPassengerWait() {
  // A start of 0 means no remainder is waiting, so the range comes from the rules. A non-zero
  // start was left by GateClose_1 and must not be overwritten.
  if (startIndex == 0) setting_LoopIndexes_Pick();
  // A range reaching past the group (a level with fewer passengers than its table entry) stops at
  // the last passenger instead of reading past the array.
  for (int i = std::max(0, startIndex); i < std::min(endIndex, passengerCount()); ++i) {
    if (passenger* p = pass_[i].get()) {
      p->SetEnabled(true);
      // Parented to the bus so that the passenger moves with it.
      p->gameObject().SetParent(&gameObject(), true);
    }
    co_await WaitSeconds{2};
  }
  // The close button comes 4 s after the last passenger's 2 s: two passengers take 2 * 2 + 4 = 8
  // s.
  co_await WaitSeconds{4};
  isGateClose = true;
  SetShown(GateOpenBtn, false);
  SetShown(GateCloseBtn, true);
}

Sequence PlayerBusManager::DropPassengerWait() {
  setting_LoopIndexes_Drop();
  for (int i = std::max(0, startIndex2); i < std::min(endIndex2, passengerCount()); ++i) {
    if (passenger_Drop* p = pass_Drop_[i].get()) {
      p->SetEnabled(true);
      // Detached from the bus, so the passenger stays behind when it drives off.
      p->gameObject().SetParent(nullptr, true);
    }
    co_await WaitSeconds{3};
  }
  co_await WaitSeconds{4};
  isGateClose = true;
  SetShown(GateOpenBtn, false);
  SetShown(GateCloseBtn, true);
}

void PlayerBusManager::GateClose_1() {
  if (isGate_1 && isGateClose && (isPick || isDrop)) doorsOpen_ = false;
  if (isGate_1 && isGateClose && isPick) {
    PlayDoors(kCloseDoor.state);
    isPick = isGate_1 = isGateClose = false;
    StartSequence("switchCam", switchCam());
    // Leaves the rest of the group for the next pick-up: with five passengers the range becomes
    // [2, 5), boarding 2, 3 and 4. This matches a firstBoarding of 2.
    if (Rules().restBoardLater) {
      startIndex = 2;
      endIndex = passengerCount();
    }
    SetShown(GateOpenBtn, false);
    SetShown(GateCloseBtn, false);
  } else if (isGate_1 && isGateClose && isDrop) {
    PlayDoors(kCloseDoor.state);
    isGate_1 = isGateClose = isDrop = false;
    StartSequence("switchCam", switchCam());
    SetShown(GateOpenBtn, false);
    SetShown(GateCloseBtn, false);
  }
  ShowControlButtons();
}

Sequence PlayerBusManager::switchCam() {
  co_await WaitSeconds{2};
  // Cleared even during a pause: the body then stays frozen, but no longer on the stop's account.
  holdsBus_ = false;
  // While paused the pause holds the bus; resume lets it go.
  if (RigidBody* body = BusBody(); body && !session_link::Paused()) body->isKinematic = false;
  // Matters after a pick-up, which switched this camera off; a drop-off left it on.
  if (Camera* cam = MainCam.get()) cam->SetEnabled(true);
  SetShown(BusCam, false);
}

Sequence PlayerBusManager::Luggage() {
  if (!MissionRules().luggageStop) co_return;
  co_await WaitSeconds{2};
  GameObject* bag = LoadedLuggage.get();
  GameObject* unload = bag ? bag->GetChild(0) : nullptr;
  if (Animator* a = unload ? unload->GetComponent<Animator>() : nullptr) a->SetEnabled(true);
  co_await WaitSeconds{8};
  // Looked up afresh after each wait, since the luggage may have gone with the level content.
  // Child 0 gives way to child 1 at 10 s, and the whole load is hidden at 13 s.
  bag = LoadedLuggage.get();
  SetShown(bag ? bag->GetChild(0) : nullptr, false);
  SetShown(bag ? bag->GetChild(1) : nullptr, true);
  co_await WaitSeconds{3};
  bag = LoadedLuggage.get();
  SetShown(bag ? bag->GetChild(1) : nullptr, false);
  SetShown(bag, false);
}

}  // namespace bg
