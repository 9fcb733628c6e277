/*
 * Moves cars round closed lanes and slows them for corners and for whatever lies in their path.
 * Lanes have to be added before the cars that drive them, since a car takes its starting place
 * from its lane. Step locates the bus on its route, gathers the footprints of cars, walkers and
 * lit stop lines, then takes the cars in order: the smallest gap and the corners ahead give a
 * target speed, pulling over may override it, and Place writes the pose. The route queries for the
 * bus's driver work on the car positions the last Step left behind.
 */
#include "bus/Traffic.h"

#include <algorithm>
#include <cmath>

#include "platform/car_look.h"
#include "platform/physics.h"

namespace bg {

namespace {

// Means "nothing ahead" as a gap and "no corner" as a speed limit; callers test for it with >=
// kFar.
constexpr float kFar = 1e9f;
constexpr float kPi = 3.14159265358979323846f;
// The bus's next this many seconds of travel count as where it is, for a car giving way.
constexpr float kBusAheadSeconds = 2.5f;
// Cars keep this much more room to the bus's sides: its ends swing out in a turn.
constexpr float kBusSwing = 1.0f;

// Right as seen from above, with y holding world z: heading +z (0, 1) gives +x (1, 0).
Vec2 RightOf(Vec2 d) { return Vec2(d.y, -d.x); }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 Flat(Vec3 v) { return Vec2(v.x, v.z); }

}  // namespace

Vec2 Traffic::Lane::PointAt(float along) const {
  if (points.empty()) return Vec2(0);
  const float len = length();
  if (len <= 0) return points[0];
  along = std::fmod(along, len);
  if (along < 0) along += len;
  auto it = std::upper_bound(cum.begin(), cum.end(), along);
  size_t i = it == cum.begin() ? 0 : static_cast<size_t>(it - cum.begin()) - 1;
  // A tiny negative distance can round to exactly len after the wrap, which lands past the last
  // segment; the clamp keeps cum[i + 1] in range.
  i = std::min(i, points.size() - 1);
  const Vec2 a = points[i], b = points[(i + 1) % points.size()];
  const float seg = cum[i + 1] - cum[i];
  return seg > 1e-5f ? a + (b - a) * ((along - cum[i]) / seg) : a;
}

Vec2 Traffic::Lane::DirectionAt(float along) const {
  // Across a short stretch, so the heading turns smoothly through the corners' points.
  const Vec2 d = PointAt(along + 1.5f) - PointAt(along - 1.5f);
  const float l = glm::length(d);
  return l > 1e-5f ? d / l : Vec2(0, 1);
}

// Fewer than 3 points give an empty lane of length 0. Otherwise each corner becomes one point, or
// six along a curve, and limit stays parallel to points.
Traffic::Lane Traffic::MakeLane(const std::vector<Vec2>& c) {
  Lane lane;
  const size_t n = c.size();
  if (n < 3) return lane;
  auto dirOf = [&](size_t i) { return glm::normalize(c[(i + 1) % n] - c[i]); };
  for (size_t i = 0; i < n; ++i) {
    const Vec2 din = dirOf((i + n - 1) % n), dout = dirOf(i);
    const Vec2 rin = RightOf(din), rout = RightOf(dout);
    // The corner of the two offset lanes (their mitre), then a rounded cut through it.
    const Vec2 corner = c[i] + (rin + rout) * (kLaneOffset / (1 + glm::dot(rin, rout)));
    // Rounding can push the dot of two unit vectors just past 1, where acos would give NaN.
    const float turn = std::acos(std::clamp(glm::dot(din, dout), -1.0f, 1.0f));
    if (turn < 0.05f) {
      lane.points.push_back(corner);
      lane.limit.push_back(kFar);
      continue;
    }
    const float lin = glm::length(c[i] - c[(i + n - 1) % n]), lout = glm::length(c[(i + 1) % n] - c[i]);
    // Each corner may use at most half of either adjoining street less 0.5 m, so two neighbouring
    // corners share a short street: 12 m between them allows a cut of 5.5 m instead of 7.
    const float cut = std::min({kCornerCut, lin / 2 - 0.5f, lout / 2 - 0.5f});
    const Vec2 a = corner - din * cut, b = corner + dout * cut;
    constexpr int kSteps = 5;
    for (int k = 0; k <= kSteps; ++k) {
      const float t = static_cast<float>(k) / kSteps;
      // A quadratic curve from a through the corner's pull to b.
      lane.points.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * corner + t * t * b);
      // The sharper the turn, the slower: a right angle gives 5 * 1.5 = 7.5 m/s, and a very slight
      // bend nearly 10.
      lane.limit.push_back(kCornerSpeed * (1 + (1 - turn / kPi)));
    }
  }
  // cum gets one entry more than points: the last one includes the segment that closes the loop,
  // so PointAt can read cum[i + 1] for the last point too.
  lane.cum.push_back(0);
  for (size_t i = 0; i < lane.points.size(); ++i)
    lane.cum.push_back(lane.cum.back() + glm::length(lane.points[(i + 1) % lane.points.size()] - lane.points[i]));
  return lane;
}

size_t Traffic::AddLane(const std::vector<Vec2>& centreLine) {
  lanes_.push_back(MakeLane(centreLine));
  return lanes_.size() - 1;
}

// A lane index that is too high falls back to the last lane. The car starts at its cruise speed,
// e.g. 36 km/h as 10 m/s.
void Traffic::AddCar(GameObject& body, size_t lane, float at, float kmh) {
  Car c;
  c.body = &body;
  c.lane = std::min(lane, lanes_.empty() ? size_t{0} : lanes_.size() - 1);
  c.cruise = kmh / 3.6f;
  c.speed = c.cruise;
  if (!lanes_.empty()) c.along = std::clamp(at, 0.0f, 1.0f) * lanes_[c.lane].length();
  cars_.push_back(c);
  Place(cars_.back());
}

void Traffic::Place(Car& c) {
  if (c.lane >= lanes_.size() || lanes_[c.lane].points.empty()) return;
  const Lane& l = lanes_[c.lane];
  c.dir = l.DirectionAt(c.along);
  c.pos = l.PointAt(c.along) + RightOf(c.dir) * c.aside;
  if (GameObject* o = c.body.get()) {
    const float yaw = glm::degrees(std::atan2(c.dir.x, c.dir.y));
    o->SetPose(Vec3(c.pos.x, 0, c.pos.y), FromEuler(Vec3(0, yaw, 0)));
  }
}

// Projects the turned box onto the car's heading and across it. For a car 10 m ahead with the same
// heading the gap is 10 - 2.2 - 2.2 = 5.6 m; crossing at a right angle it takes up only 0.9 m, so
// 6.9 m. The gap is negative once the footprints overlap.
float Traffic::GapTo(Vec2 p, Vec2 d, const Box& b) {
  const Vec2 rel = b.c - p;
  const float f = glm::dot(rel, d);
  if (f <= 0) return kFar;  // beside or behind
  const float cs = std::abs(glm::dot(b.d, d)), sn = std::abs(Cross(b.d, d));
  const float along = cs * b.hl + sn * b.hw, across = sn * b.hl + cs * b.hw;
  if (std::abs(Cross(d, rel)) > kHalfWidth + across + 0.3f) return kFar;
  const float gap = f - along - kHalfLength;
  return gap > kLook ? kFar : gap;
}

bool Traffic::BusBox(Box& now, Box& ahead, float& along) const {
  GameObject* bus = Bus.get();
  if (!bus || !bus->activeInHierarchy()) return false;
  Vec2 fwd = Flat(bus->forward());
  if (glm::length(fwd) < 1e-4f) return false;
  fwd = glm::normalize(fwd);
  const Vec2 at = Flat(bus->position());
  now = Box{at, fwd, kBusHalfLength, kBusHalfWidth};
  float v = 0;
  if (const auto* rb = bus->GetComponent<RigidBody>(); rb && !rb->isKinematic) v = std::max(0.0f, glm::dot(Flat(rb->velocity), fwd));
  const float reach = v * kBusAheadSeconds;
  // Stretches the footprint forwards only: at 10 m/s the reach is 25 m, so the box runs from 5.5 m
  // behind the bus's centre to 30.5 m ahead of it.
  ahead = Box{at + fwd * (reach / 2), fwd, kBusHalfLength + reach / 2, kBusHalfWidth + kBusSwing};
  along = busAlong_;
  return true;
}

bool Traffic::OnRouteNearBus(Vec2 p, float busAlong, RoutePath::Place& out) const {
  if (route.empty()) return false;
  // The window keeps a route that passes the same spot twice from matching another stretch.
  // Project clamps to it, so a car beyond the window gets its end and is ruled out by the offset.
  out = route.Project(p, busAlong - 2, busAlong + kInWayReach + 4);
  return out.offset < 8;
}

std::optional<float> Traffic::CarAheadOnRoute(float busAlong, float reach, float* speedAlong) const {
  std::optional<float> best;
  if (route.empty()) return best;
  for (const Car& c : cars_) {
    if (!c.body.get()) continue;
    // The window starts at the bus, so a car behind it projects to busAlong itself and is dropped
    // by the <= test below. The extra half length lets in a car whose centre is past reach but
    // whose near end may not be.
    const RoutePath::Place at = route.Project(c.pos, busAlong, busAlong + reach + kHalfLength);
    const Vec2 rd = route.DirectionAt(at.along);
    const float cs = glm::dot(rd, c.dir), sn = std::abs(Cross(rd, c.dir));
    const float across = sn * kHalfLength + std::abs(cs) * kHalfWidth;
    if (at.offset > kRouteClearance + across) continue;
    const float nearEnd = at.along - (std::abs(cs) * kHalfLength + sn * kHalfWidth) - busAlong;
    if (at.along <= busAlong || nearEnd > reach) continue;
    if (!best || nearEnd < *best) {
      best = nearEnd;
      if (speedAlong) *speedAlong = std::max(0.0f, cs * c.speed);
    }
  }
  return best;
}

// The distance is from the bus's centre to the car's near end, so keep has to include half the
// bus's length. A car doing 7 m/s adds 49 / 7 = 7 m of its own braking; the result is never behind
// the bus's present place.
std::optional<Vec2> Traffic::RestBehindCarAhead(float reach, float keep) const {
  if (!busKnown_) return std::nullopt;
  float v = 0;
  const std::optional<float> d = CarAheadOnRoute(busAlong_, reach, &v);
  if (!d) return std::nullopt;
  // A car going the bus's way is followed: the bus plans to stand behind where it would stop.
  return route.PointAt(busAlong_ + std::max(0.0f, *d + v * v / (2 * kBrake) - keep));
}

void Traffic::OnUpdate() { Step(static_cast<float>(engine().time().deltaTime)); }

void Traffic::Step(float dt) {
  if (dt <= 0 || lanes_.empty()) return;
  // Where the bus is along its route, searched near where it was.
  if (GameObject* bus = Bus.get(); bus && !route.empty()) {
    const Vec2 at = Flat(bus->position());
    // The narrow search follows the bus from step to step; if that place is over 15 m off, the
    // whole route is searched, as after a jump. Still 15 m or more off, the bus counts as off its
    // route.
    RoutePath::Place p = busKnown_ ? route.Project(at, busAlong_ - 20, busAlong_ + 40) : route.Project(at);
    if (p.offset > 15) p = route.Project(at);
    busKnown_ = p.offset < 15;
    busAlong_ = p.along;
  } else {
    busKnown_ = false;
  }
  Box busNow{}, busAhead{};
  float busAlong = 0;
  const bool haveBus = BusBox(busNow, busAhead, busAlong);

  std::vector<Box> boxes;
  boxes.reserve(cars_.size());
  // Cars without a body get a box too, so that boxes and cars_ share their indices.
  for (const Car& c : cars_) boxes.push_back(Box{c.pos, c.dir, kHalfLength, kHalfWidth});
  std::vector<Box> people;
  for (const auto& w : walkers) {
    GameObject* o = w.get();
    if (!o || !o->activeInHierarchy()) continue;
    if (GameObject* bus = Bus.get(); bus && o->IsChildOf(bus)) continue;  // seated
    people.push_back(Box{Flat(o->position()), Vec2(0, 1), kWalkerRadius, kWalkerRadius});
  }
  struct Stop {
    Vec2 line, dir;
    float halfWidth;
  };
  std::vector<Stop> red;
  for (const Signal& s : signals) {
    const GameObject* r = s.red.get();
    const GameObject* a = s.amber.get();
    if ((r && r->activeSelf()) || (a && a->activeSelf())) red.push_back({s.line, s.dir, s.halfWidth});
  }

  for (size_t i = 0; i < cars_.size(); ++i) {
    Car& c = cars_[i];
    if (!c.body.get()) continue;
    const Lane& lane = lanes_[c.lane];
    float gap = kFar;
    for (size_t j = 0; j < cars_.size(); ++j) {
      if (j == i || !cars_[j].body.get()) continue;
      const float g = GapTo(c.pos, c.dir, boxes[j]);
      if (g >= kFar) continue;
      // Two cars that each have the other ahead (crossing, or nose to nose): the first goes.
      if (j > i && GapTo(cars_[j].pos, cars_[j].dir, boxes[i]) < kFar) continue;
      gap = std::min(gap, g);
    }
    if (haveBus) gap = std::min({gap, GapTo(c.pos, c.dir, busNow), GapTo(c.pos, c.dir, busAhead)});
    // Up against the bus (a turn swept its side onto the car): as much in its way as ahead of it.
    // Pulled over, it waits until the bus is well clear of it, or it would come back against it.
    bool touching = false, busClose = false;
    if (haveBus) {
      const Vec2 rel = c.pos - busNow.c;
      const float f = std::abs(glm::dot(rel, busNow.d)), l = std::abs(Cross(busNow.d, rel));
      touching = f < kBusHalfLength + kHalfLength + 1 && l < kBusHalfWidth + kHalfLength + 1;
      busClose = f < kBusHalfLength + kHalfLength + 4 && l < kBusHalfWidth + kHalfLength + 4;
    }
    for (const Box& p : people) gap = std::min(gap, GapTo(c.pos, c.dir, p));
    for (const Stop& s : red) {
      // Only cars heading within about 32 degrees of the signal's direction obey it; cross traffic
      // does not.
      if (glm::dot(c.dir, s.dir) < 0.85f) continue;
      const Vec2 rel = s.line - c.pos;
      const float f = glm::dot(rel, c.dir);
      if (std::abs(Cross(c.dir, rel)) > s.halfWidth + 1 || f < kHalfLength - 0.3f) continue;  // past it: go on
      // Adding kGap cancels its subtraction in the target speed below, so the front bumper stops
      // 0.5 m before the line and not 1.8 m.
      gap = std::min(gap, f - kHalfLength - 0.5f + kGap);
    }

    float target = c.cruise;
    // Corners ahead, braked for in time.
    for (size_t k = 0, n = lane.points.size(); k < n; ++k) {
      if (lane.limit[k] >= kFar) continue;
      float d = lane.cum[k] - c.along;
      // A corner behind the car is met again after the loop's seam, so its distance wraps round.
      if (d < 0) d += lane.length();
      if (d > kLook) continue;
      target = std::min(target, std::sqrt(lane.limit[k] * lane.limit[k] + 2 * kBrake * d));
    }
    // The speed from which kBrake just stops the car kGap short: a gap of 8.8 m leaves 7 m, giving
    // sqrt(2 * 3.5 * 7) = 7 m/s.
    target = std::min(target, std::sqrt(2 * kBrake * std::max(0.0f, gap - kGap)));

    // Standing in the bus's way ahead of it: after a while, pull over.
    bool inWay = false;
    RoutePath::Place onRoute;
    const bool nearBus = haveBus && busKnown_ && glm::length(c.pos - busNow.c) < kInWayReach + 10 &&
                         OnRouteNearBus(c.pos, busAlong, onRoute);
    if (nearBus && onRoute.along > busAlong) {
      const Vec2 rd = route.DirectionAt(onRoute.along);
      const float across = std::abs(Cross(rd, c.dir)) * kHalfLength + std::abs(glm::dot(rd, c.dir)) * kHalfWidth;
      // Taking aside off the offset judges the car by its lane rather than by where it has pulled
      // over to, so one sliding back still counts as in the way.
      inWay = onRoute.offset - c.aside * std::abs(glm::dot(rd, c.dir)) < kRouteClearance + across + 0.4f &&
              onRoute.along - busAlong < kInWayReach;
    }
    if (c.yielding) {
      target = 0;
      c.aside = std::min(kAside, c.aside + kAsideSpeed * dt);
      // Waits until the bus has gone by (or is gone).
      const bool busPast = (!nearBus || busAlong > onRoute.along + kBusHalfLength + kHalfLength + 2) && !busClose;
      if (busPast && c.aside >= kAside) {
        // Back into the lane only with room behind.
        bool clear = true;
        // The footprint the car would have back in its lane. If another car has it less than 6 m
        // ahead, this one stays aside and tries again next step.
        const Box mine{c.pos - RightOf(c.dir) * c.aside, c.dir, kHalfLength, kHalfWidth};
        for (size_t j = 0; j < cars_.size() && clear; ++j)
          if (j != i && cars_[j].body.get() && GapTo(cars_[j].pos, cars_[j].dir, mine) < 6) clear = false;
        if (clear) {
          c.yielding = false;
          // Without this reset the old count could send the car aside again at once.
          c.inWay = 0;
        }
      }
    } else {
      // The count starts again from 0 as soon as the car moves at 1.5 m/s or is out of the way, so
      // only an unbroken wait leads to yielding, which takes effect from the next step.
      c.inWay = (inWay || touching) && c.speed < 1.5f ? c.inWay + dt : 0;
      if (c.inWay >= kYieldSeconds) c.yielding = true;
      if (c.aside > 0) {
        c.aside = std::max(0.0f, c.aside - kAsideSpeed * dt);
        target = std::min(target, 4.0f);
      }
    }

    c.braking = target < c.speed - 0.05f || (target < 0.1f && c.speed < 0.1f);
    if (auto* look = c.body->GetComponent<CarLook>()) look->braking = c.braking;
    if (target < c.speed) {
      // Targets are planned with the gentler kBrake, so kMaxBrake leaves reserve for something
      // that appears suddenly.
      c.speed = std::max(target, c.speed - kMaxBrake * dt);
      if (gap - kGap < 0.05f) c.speed = 0;
    } else {
      c.speed = std::min(target, c.speed + kAccel * dt);
    }
    c.along = std::fmod(c.along + c.speed * dt, lane.length());
    Place(c);
    // Refreshed at once, so the cars later in this loop measure their gaps to the new place.
    boxes[i] = Box{c.pos, c.dir, kHalfLength, kHalfWidth};
  }
}

}  // namespace bg
