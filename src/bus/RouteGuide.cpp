#include "bus/RouteGuide.h"

#include <cmath>
#include <cstdio>

#include "bus/PlayerBusManager.h"
#include "menu/MainUIManager.h"
#include "session/FinishLine.h"
#include "session/GamePlay.h"
#include "state/level_rules.h"

namespace bg {

namespace {
Vec2 Flat(Vec3 v) { return Vec2(v.x, v.z); }
}  // namespace

GameObject* RouteGuide::FindTarget() const {
  PlayerBusManager* pbm = PlayerBusManager::Instance;
  if (!pbm || MainUIManager::mode != 1) return nullptr;
  if (GamePlay* gp = GamePlay::Instance; gp && gp->ending() != GamePlay::Ending::None) return nullptr;
  const LevelRules& rules = RulesOf(MainUIManager::levelNo);
  // Before the briefing closes the level's objects are hidden, and so is the way.
  GameObject* parent = pbm->parkingPointsParent().get();
  if (!parent || !parent->activeInHierarchy()) return nullptr;
  const auto& stops = pbm->ParkingPoint();
  GameObject* finish = Finish.get();
  FinishLine* line = finish ? finish->GetComponent<FinishLine>() : nullptr;
  const bool finishAhead = rules.endsAtFinish() && line && !line->arrived() && finish->activeInHierarchy();
  for (size_t i = 0; i < stops.size(); ++i) {
    GameObject* stop = stops[i].get();
    if (!stop || !stop->activeInHierarchy()) continue;
    // The last marker of a level that ends at its finish sequence lies beyond the finish line.
    if (i + 1 == stops.size() && finishAhead) return finish;
    // A level that ends at its second pick-up shows the drop-off marker then, but never reaches it.
    if (rules.endsAtSecondPick && i == 2) return nullptr;
    return stop;
  }
  return finishAhead ? finish : nullptr;
}

void RouteGuide::Show(bool on) {
  if (GameObject* m = Marker.get()) m->SetActive(on);
  if (Image* a = Arrow.get()) a->gameObject().SetActive(on);
  if (Text* d = Distance.get()) d->gameObject().SetActive(on);
}

void RouteGuide::OnUpdate() {
  GameObject* bus = Bus.get();
  GameObject* target = bus ? FindTarget() : nullptr;
  target_ = target;
  if (!target) {
    Show(false);
    return;
  }
  Show(true);
  const Vec3 at = target->position();
  const Vec2 to = Flat(at) - Flat(bus->position());
  distance_ = glm::length(to);
  Vec2 fwd = Flat(bus->forward());
  if (glm::length(fwd) > 1e-4f && distance_ > 1e-3f) {
    fwd = glm::normalize(fwd);
    const Vec2 dir = to / distance_;
    // Clockwise seen from above is towards +x from +z.
    const float cross = fwd.y * dir.x - fwd.x * dir.y;
    bearing_ = glm::degrees(std::atan2(cross, glm::dot(fwd, dir)));
  }
  if (Image* a = Arrow.get()) a->rotation = bearing_;
  if (Text* d = Distance.get()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f m", distance_);
    d->text = buf;
  }
  if (GameObject* m = Marker.get()) {
    spin_ = std::fmod(spin_ + kTurnDegreesPerSecond * static_cast<float>(engine().time().deltaTime), 360.0f);
    m->SetPosition(Vec3(at.x, kMarkerHeight, at.z));
    m->SetEulerAngles(Vec3(0, spin_, 0));
  }
}

}  // namespace bg
