#include "bus/DriveJudge.h"

#include <algorithm>
#include <cmath>

#include "bus/PlayerBusManager.h"
#include "bus/passenger_Drop.h"
#include "menu/MainUIManager.h"
#include "platform/physics.h"
#include "platform/vehicle/vehicle.h"
#include "session/GamePlay.h"

namespace bg {

namespace {

Vec2 Flat(Vec3 v) { return Vec2(v.x, v.z); }

// Back on the road this long ends a stretch on the pavement: a wobble over the kerb is one.
constexpr double kPavementGap = 1;
// The bus's centre this far over the kerb puts most of one side on the pavement.
constexpr float kOverKerb = 0.3f;
// Slowing is judged over about this long, so one frame's jolt is not a hard braking.
constexpr float kBrakeSmoothing = 0.25f;
// Below this speed nothing the bus does is judged as driving.
constexpr float kMovingSpeed = 1;

}  // namespace

std::string DriveRecord::Line() const {
  return "redLights " + std::to_string(redLights) + " pavement " + std::to_string(pavement) + " fastStops " +
         std::to_string(fastStops) + " hardBrakes " + std::to_string(hardBrakes) + " contacts " +
         std::to_string(contacts) + " stops " + std::to_string(stops) + " unservedStops " + std::to_string(unservedStops);
}

void DriveJudge::SetStreets(const std::vector<Street>& streets) {
  streets_ = streets;
  kerbs_.clear();
  for (size_t i = 0; i < streets_.size(); ++i) {
    const Street& a = streets_[i];
    const Vec2 da = a.to - a.from;
    const float len = glm::length(da);
    if (len < 0.01f) continue;
    // Where other streets cross this one: its pavements stop at their edges.
    std::vector<std::pair<float, float>> gaps;
    for (size_t j = 0; j < streets_.size(); ++j) {
      if (i == j) continue;
      const Street& b = streets_[j];
      const Vec2 db = b.to - b.from;
      const float den = da.x * db.y - da.y * db.x;
      if (std::fabs(den) < 1e-4f) continue;
      const Vec2 ab = b.from - a.from;
      const float ta = (ab.x * db.y - ab.y * db.x) / den, tb = (ab.x * da.y - ab.y * da.x) / den;
      if (ta < 0 || ta > 1 || tb < 0 || tb > 1) continue;
      gaps.push_back({ta * len - b.width / 2, ta * len + b.width / 2});
    }
    std::sort(gaps.begin(), gaps.end());
    float from = -a.width / 2;
    for (auto [g0, g1] : gaps) {
      if (g0 > from) kerbs_.push_back({i, from, g0});
      from = std::max(from, g1);
    }
    kerbs_.push_back({i, from, len + a.width / 2});
  }
}

bool DriveJudge::OnPavement(Vec2 p) const {
  auto local = [&](const Street& s, float& along, float& across) {
    const Vec2 d = s.to - s.from;
    const float len = glm::length(d);
    if (len < 0.01f) return false;
    const Vec2 dir = d / len;
    along = glm::dot(p - s.from, dir);
    across = std::abs(dir.y * (p - s.from).x - dir.x * (p - s.from).y);
    return true;
  };
  float along = 0, across = 0;
  for (const Street& s : streets_)
    if (local(s, along, across) && across <= s.width / 2 + kOverKerb && along >= -s.width / 2 &&
        along <= glm::length(s.to - s.from) + s.width / 2)
      return false;  // on a road's asphalt
  for (const Kerb& k : kerbs_) {
    const Street& s = streets_[k.street];
    if (!local(s, along, across)) continue;
    if (across > s.width / 2 + kOverKerb && across <= s.width / 2 + kPavementWidth + kOverKerb &&
        along >= k.from + kCornerAllowance && along <= k.to - kCornerAllowance)
      return true;
  }
  return false;
}

bool DriveJudge::Judging() const {
  // Only the play itself: after the briefing (the level's objects show) and until it ends.
  PlayerBusManager* pbm = PlayerBusManager::Instance;
  if (!pbm || MainUIManager::mode != 1) return false;
  if (GamePlay* gp = GamePlay::Instance; gp && gp->ending() != GamePlay::Ending::None) return false;
  GameObject* stops = pbm->parkingPointsParent().get();
  return stops && stops->activeInHierarchy();
}

int DriveJudge::PassengersOnBoard() const {
  PlayerBusManager* pbm = PlayerBusManager::Instance;
  GameObject* bus = Bus.get();
  if (!pbm || !bus) return 0;
  int n = 0;
  // A passenger rides as a child of the bus from boarding until alighting.
  for (const auto& w : pbm->pass_Drop())
    if (passenger_Drop* p = w.get(); p && p->gameObject().activeSelf() && p->gameObject().IsChildOf(bus)) ++n;
  return n;
}

float DriveJudge::BusSpeed() const {
  GameObject* bus = Bus.get();
  auto* vc = bus ? bus->GetComponent<VehicleController>() : nullptr;
  return vc ? vc->forwardSpeed() : 0;
}

void DriveJudge::Tell(const char* what) {
  messageUntil_ = engine().time().time + kMessageSeconds;
  if (Text* t = MessageText.get()) t->text = what;
  if (GameObject* m = Message.get()) m->SetActive(true);
}

void DriveJudge::OnUpdate() {
  const double now = engine().time().time;
  if (messageUntil_ >= 0 && now >= messageUntil_) {
    messageUntil_ = -1;
    if (GameObject* m = Message.get()) m->SetActive(false);
  }
  GameObject* bus = Bus.get();
  auto* body = bus ? bus->GetComponent<RigidBody>() : nullptr;
  const float dt = static_cast<float>(engine().time().deltaTime);
  if (bus && Judging()) WatchStop();
  if (!bus || !Judging() || (body && body->isKinematic) || dt <= 0) {
    // Held at a stop (or not in play): the speed it drops to there is no braking of the driver's.
    hadSpeed_ = false;
    braking_ = 0;
    return;
  }
  const float v = BusSpeed();
  if (hadSpeed_) {
    const float slowing = (std::abs(lastSpeed_) - std::abs(v)) / dt;
    braking_ += (slowing - braking_) * std::min(1.0f, dt / kBrakeSmoothing);
  }
  lastSpeed_ = v;
  hadSpeed_ = true;
  // A contact stops the bus hard too; that is counted as the contact.
  const bool afterContact = now - lastContact_ < 0.5;
  if (!braked_ && braking_ > kHardBrake && !afterContact && PassengersOnBoard() > 0) {
    braked_ = true;
    ++record_.hardBrakes;
    Tell(kHardBraking);
  } else if (braked_ && braking_ < kHardBrake / 3) {
    braked_ = false;
  }

  const bool moving = std::abs(v) > kMovingSpeed;
  if (moving && OnPavement(Flat(bus->position()))) {
    if (!onPavement_) {
      onPavement_ = true;
      ++record_.pavement;
      Tell(kPavement);
    }
    offPavementSince_ = -1;
  } else if (onPavement_) {
    if (offPavementSince_ < 0) offPavementSince_ = now;
    if (now - offPavementSince_ >= kPavementGap) onPavement_ = false;
  }
}

// A stop counts as unserved from its entry until its doors open; moving while they stand open
// makes it unserved again (the stop holds the bus, so only a fault would).
void DriveJudge::WatchStop() {
  PlayerBusManager* pbm = PlayerBusManager::Instance;
  if (!atStop_ || !pbm || !pbm->doorsOpenAtStop()) return;
  if (!stopOpened_) {
    stopOpened_ = true;
    if (!stopMoved_) --record_.unservedStops;
  }
  if (!stopMoved_ && std::abs(BusSpeed()) > kMovingSpeed) {
    stopMoved_ = true;
    ++record_.unservedStops;
  }
}

void DriveJudge::OnTriggerEnter(GameObject& other) {
  if (!Judging()) return;
  if (other.CompareTag("SignalBreak")) {
    // Its collider stands while the light is red; the light turning green takes it away.
    ++record_.redLights;
    Tell(kRedLight);
  } else if (other.CompareTag("pick") || other.CompareTag("pick2") || other.CompareTag("drop")) {
    ++record_.stops;
    ++record_.unservedStops;
    atStop_ = true;
    stopOpened_ = stopMoved_ = false;
    // The stop holds the bus as it enters: the speed of the frame before is the speed it came in at.
    const float kmh = std::max(std::abs(BusSpeed()), hadSpeed_ ? std::abs(lastSpeed_) : 0.0f) * 3.6f;
    if (kmh > kStopKmh) {
      ++record_.fastStops;
      Tell(kFastStop);
    }
  }
}

void DriveJudge::OnCollisionEnter(GameObject& other) {
  if (!Judging()) return;
  const double now = engine().time().time;
  if (lastContactWith_.get() == &other && now - lastContact_ < kContactSeconds) {
    lastContact_ = now;
    return;
  }
  lastContactWith_ = &other;
  lastContact_ = now;
  ++record_.contacts;
  Tell(kContact);
}

}  // namespace bg
