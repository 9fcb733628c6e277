#include "bus/RouteGuide.h"

#include <algorithm>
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

// Degrees clockwise (seen from above, +z towards +x) from unit direction a to unit direction b.
float Clockwise(Vec2 a, Vec2 b) {
  const float cross = a.y * b.x - a.x * b.y;
  return glm::degrees(std::atan2(cross, glm::dot(a, b)));
}

// A distance as the hints say it: whole tens of metres.
int Tens(float metres) { return static_cast<int>(std::lround(metres / 10)) * 10; }

// How far behind the bus (along the route) the target may lie and still be ahead: the bus may
// overshoot a stop by a few metres before it holds.
constexpr float kBehind = 15;

}  // namespace

Phrase RouteGuide::TurnPhrase(const RouteTurn& turn, float metres) {
  const int way = std::abs(turn.degrees) > 150 ? 0 : turn.left() ? 1 : 2;
  if (metres < 10) return way == 0 ? N_("U-turn now") : way == 1 ? N_("left now") : N_("right now");
  const int m = Tens(metres);
  // TRANSLATORS: the next turn of the route; the distance to it in metres.
  if (way == 0) return Phrase::Of(N_("U-turn in %d m"), m);
  // TRANSLATORS: the next turn of the route; the distance to it in metres.
  if (way == 1) return Phrase::Of(N_("left in %d m"), m);
  // TRANSLATORS: the next turn of the route; the distance to it in metres.
  return Phrase::Of(N_("right in %d m"), m);
}

Phrase RouteGuide::StopPhrase(float metres) {
  if (metres < 10) return N_("Slow down: stop here");
  // TRANSLATORS: the distance to the next stop in metres.
  return Phrase::Of(N_("Slow down: stop in %d m"), Tens(metres));
}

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
  if (!on) {
    if (GameObject* o = TurnHint.get()) o->SetActive(false);
    if (GameObject* o = StopHint.get()) o->SetActive(false);
    nextTurn_ = nullptr;
  }
}

void RouteGuide::Follow(Vec2 bus, Vec2 target, Vec2 fwd) {
  Vec2 aim = target, road = fwd;
  routeDistance_ = distance_;
  onRoute_ = false;
  if (!route.empty()) {
    // Follow the bus along the route from where it was, so a stretch of the route that passes
    // close by (the other side of a block, a street driven twice) is not taken for its place.
    RoutePath::Place here;
    if (along_ >= 0) here = route.Project(bus, along_ - kBehind, along_ + 40);
    if (along_ < 0 || here.offset > kOffRoute / 2) here = route.Project(bus);
    along_ = here.along;
    onRoute_ = here.offset <= kOffRoute;
    RoutePath::Place t = route.Project(target, along_ - kBehind);
    if (t.offset > kOffRoute) t = route.Project(target);
    targetAlong_ = t.along;
    road = route.DirectionAt(along_);
    if (t.offset <= kOffRoute && targetAlong_ >= along_ - kBehind) {
      const float left = std::max(0.0f, targetAlong_ - along_);
      routeDistance_ = onRoute_ ? left : here.offset + left;
      // On a straight the arrow aims at the next corner; in a bend, just ahead round it.
      const RouteTurn* turn = route.NextTurn(along_);
      float aimAlong = std::min(targetAlong_, turn ? turn->start : route.length());
      if (route.TurnAt(along_)) aimAlong = along_;
      aimAlong = std::max(aimAlong, along_ + kLookAhead);
      aim = route.PointAt(aimAlong);
      if (glm::length(aim - bus) < 1) aim = bus + road;
    }
  }
  const Vec2 to = aim - bus;
  if (glm::length(to) > 1e-3f) {
    const Vec2 dir = glm::normalize(to);
    if (glm::length(fwd) > 1e-4f) bearing_ = Clockwise(glm::normalize(fwd), dir);
    roadAngle_ = std::abs(Clockwise(road, dir));
  }
}

void RouteGuide::ShowHints(bool targetIsStop) {
  nextTurn_ = nullptr;
  if (!route.empty() && onRoute_) {
    const RouteTurn* turn = route.NextTurn(along_);
    if (turn && turn->start <= targetAlong_ && turn->start - along_ <= kTurnHintRange) {
      nextTurn_ = turn;
      turnDistance_ = turn->start - along_;
    }
  }
  if (GameObject* o = TurnHint.get()) o->SetActive(nextTurn_ != nullptr);
  if (Text* t = TurnHintText.get(); t && nextTurn_) t->Compose(TurnPhrase(*nextTurn_, turnDistance_));
  const bool stopNear = targetIsStop && (route.empty() || onRoute_) && routeDistance_ <= kStopHintRange;
  if (GameObject* o = StopHint.get()) o->SetActive(stopNear);
  if (Text* t = StopHintText.get(); t && stopNear) t->Compose(StopPhrase(routeDistance_));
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
  const Vec2 here = Flat(bus->position());
  distance_ = glm::length(Flat(at) - here);
  Follow(here, Flat(at), Flat(bus->forward()));
  ShowHints(target != Finish.get());
  if (Image* a = Arrow.get()) a->rotation = bearing_;
  if (Text* d = Distance.get()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", routeDistance_);
    // TRANSLATORS: the distance along the route to the guide's target, in metres.
    d->Compose(Phrase::Of(N_("%s m"), std::string(buf)));
  }
  if (GameObject* m = Marker.get()) {
    spin_ = std::fmod(spin_ + kTurnDegreesPerSecond * static_cast<float>(engine().time().deltaTime), 360.0f);
    m->SetPosition(Vec3(at.x, kMarkerHeight, at.z));
    m->SetEulerAngles(Vec3(0, spin_, 0));
  }
}

}  // namespace bg
