/*
 * Reads and checks a level's "traffic" section, then builds the played level's traffic from it.
 * BuildPlayedLevelTraffic parses first and creates objects only from a section that passed,
 * filling one Traffic component with the route, walkers, signals, lanes and moving cars, and
 * placing the parked cars under it. It takes the bus and the route from the shared GameplayBuild,
 * so the steps that set those have to run earlier. One generator seeded by the section supplies
 * each random choice, which makes the order of the draws part of the result.
 */
#include "scenes/level_traffic.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <nlohmann/json.hpp>

#include "bus/RoutePath.h"
#include "bus/Traffic.h"
#include "platform/car_look.h"
#include "platform/data_file.h"
#include "platform/figure.h"
#include "platform/physics.h"
#include "scenes/gameplay_build.h"

namespace bg {

namespace {

using nlohmann::json;

std::string Idx(const std::string& key, size_t i) { return DataReader::Index(key, i); }

// A car's footprint as the traffic and the physics see it (the shapes are drawn within it).
const Vec3 kCarBox{2 * Traffic::kHalfWidth, 1.5f, 2 * Traffic::kHalfLength};

// Takes exactly two draws per car, whatever the outcome, so one car's look does not shift the next
// one's. Raw mt19937 output is fixed by the C++ standard, while the library's distributions are
// not, hence the plain remainders. A first draw of 27 gives s = 7, a hatchback; of ten values five
// are saloons, three hatchbacks and two vans.
void Dress(CarLook& look, std::mt19937& rng) {
  static const Color kPaints[] = {{0.72f, 0.08f, 0.08f, 1}, {0.12f, 0.25f, 0.6f, 1}, {0.92f, 0.92f, 0.9f, 1},
                                  {0.62f, 0.64f, 0.66f, 1}, {0.1f, 0.1f, 0.11f, 1},  {0.95f, 0.75f, 0.12f, 1},
                                  {0.15f, 0.42f, 0.25f, 1}, {0.35f, 0.5f, 0.7f, 1},  {0.55f, 0.3f, 0.15f, 1}};
  const uint32_t a = rng(), b = rng();
  // Saloons most, then hatchbacks, a few vans.
  const uint32_t s = a % 10;
  look.shape = s < 5 ? CarShape::Saloon : s < 8 ? CarShape::Hatchback : CarShape::Van;
  look.paint = kPaints[b % (sizeof kPaints / sizeof kPaints[0])];
}

// Walks the whole subtree, parents before children, and gathers each object with a Figure. The
// references are weak, so a figure destroyed later is not kept alive by the list.
void Collect(GameObject& o, std::vector<Weak<GameObject>>& out) {
  if (o.GetComponent<Figure>()) out.emplace_back(&o);
  for (GameObject* c : o.children()) Collect(*c, out);
}

}  // namespace

LevelTraffic ParseLevelTraffic(const json& level, const std::string& file) {
  DataReader r(file);
  LevelTraffic t;
  // A document that is not an object is treated like one without the section: both give empty
  // traffic and no error.
  auto it = level.is_object() ? level.find("traffic") : level.end();
  if (!level.is_object() || it == level.end()) return t;
  const json& tj = r.Object(*it, "traffic");
  r.KnownKeys(tj, "traffic", {"seed", "lanes", "cars", "parked"});
  {
    const json& seed = r.Required(tj, "seed", "traffic");
    // A fraction or a string becomes -1 and falls into the same range failure as a negative seed,
    // so there is one message for all of them.
    const int64_t v = seed.is_number_integer() ? r.Whole(seed, "traffic.seed") : -1;
    if (v < 0 || v > static_cast<int64_t>(UINT32_MAX))
      r.Fail("traffic.seed", "must be a whole number from 0 to " + std::to_string(UINT32_MAX));
    t.seed = static_cast<uint32_t>(v);
  }
  const json& lanes = r.List(tj, "lanes", "traffic", kMaxTrafficLanes);
  for (size_t i = 0; i < lanes.size(); ++i) {
    const std::string w = Idx("traffic.lanes", i);
    r.Object(lanes[i], w);
    r.KnownKeys(lanes[i], w, {"name", "loop"});
    TrafficLaneData l;
    l.name = r.String(r.Required(lanes[i], "name", w), w + ".name");
    if (l.name.empty()) r.Fail(w + ".name", "must not be empty");
    // Cars refer to lanes by name, so a second lane of the same name would make the reference
    // ambiguous. Just the lanes already accepted are compared.
    for (const TrafficLaneData& o : t.lanes)
      if (o.name == l.name) r.Fail(w + ".name", "\"" + l.name + "\" names another lane too");
    const json& loop = r.List(lanes[i], "loop", w, kMaxLanePoints);
    if (loop.size() < 3) r.Fail(w + ".loop", "needs at least 3 points");
    for (size_t k = 0; k < loop.size(); ++k) l.loop.push_back(r.Point(loop[k], Idx(w + ".loop", k)));
    const size_t n = l.loop.size();
    for (size_t k = 0; k < n; ++k) {
      // Each round checks the street a-b and the corner at b, and the remainders close the loop.
      // With 4 points and k = 3, a is point 3, b is point 0 and c is point 1, so a failure names
      // loop[0].
      const Vec2 a = l.loop[k], b = l.loop[(k + 1) % n], c = l.loop[(k + 2) % n];
      if (glm::length(b - a) < kMinLaneStreet)
        r.Fail(Idx(w + ".loop", (k + 1) % n), "is closer than " + std::to_string(static_cast<int>(kMinLaneStreet)) +
                                                   " m to the point before it");
      // The dot product of the two directions is 1 straight on, 0 at a right angle and -1 for a
      // full reversal; below -0.5 the lane turns by more than 120 degrees. A short b-c is left out
      // here, which keeps normalize away from a zero vector; its own round reports it.
      if (glm::length(c - b) >= kMinLaneStreet && glm::dot(glm::normalize(b - a), glm::normalize(c - b)) < -0.5f)
        r.Fail(Idx(w + ".loop", (k + 1) % n), "turns the lane back on itself");
    }
    t.lanes.push_back(std::move(l));
  }
  const json& cars = r.List(tj, "cars", "traffic", kMaxMovingCars);
  for (size_t i = 0; i < cars.size(); ++i) {
    const std::string w = Idx("traffic.cars", i);
    r.Object(cars[i], w);
    r.KnownKeys(cars[i], w, {"lane", "at", "kmh"});
    TrafficCarData c;
    const std::string lane = r.String(r.Required(cars[i], "lane", w), w + ".lane");
    // Searches the lanes read above, so "lanes" must be parsed before "cars". The index found is
    // stored, and it stays valid because the list no longer changes.
    auto found = std::find_if(t.lanes.begin(), t.lanes.end(), [&](const TrafficLaneData& l) { return l.name == lane; });
    if (found == t.lanes.end()) {
      std::string names;
      for (const TrafficLaneData& l : t.lanes) names += (names.empty() ? "" : ", ") + l.name;
      r.Fail(w + ".lane", "\"" + lane + "\" is not a lane" + (names.empty() ? " (there are none)" : " (" + names + ")"));
    }
    c.lane = static_cast<size_t>(found - t.lanes.begin());
    c.at = r.Number(cars[i], "at", 0, w);
    if (c.at < 0 || c.at > 1) r.Fail(w + ".at", "must be from 0 to 1 (a share of the way round the lane)");
    c.kmh = r.Number(r.Required(cars[i], "kmh", w), w + ".kmh");
    if (c.kmh < kMinCarKmh || c.kmh > kMaxCarKmh)
      r.Fail(w + ".kmh", "must be a town speed from " + std::to_string(static_cast<int>(kMinCarKmh)) + " to " +
                             std::to_string(static_cast<int>(kMaxCarKmh)) + " km/h");
    t.cars.push_back(c);
  }
  const json& parked = r.List(tj, "parked", "traffic", kMaxParkedCars);
  for (size_t i = 0; i < parked.size(); ++i) {
    const std::string w = Idx("traffic.parked", i);
    r.Object(parked[i], w);
    r.KnownKeys(parked[i], w, {"pos", "rot"});
    ParkedCarData p;
    p.pos = r.Point(r.Required(parked[i], "pos", w), w + ".pos");
    p.rot = r.Number(parked[i], "rot", 0, w);
    t.parked.push_back(p);
  }
  return t;
}

void BuildPlayedLevelTraffic(GameplayBuild& b) {
  // levelNo is tested against 1 before the cast; a negative number would otherwise turn into a
  // huge size_t.
  if (b.levelNo < 1 || static_cast<size_t>(b.levelNo) > std::min(b.levelDocs.size(), b.levelRoots.size())) return;
  const size_t i = static_cast<size_t>(b.levelNo - 1);
  const auto& doc = b.levelDocs[i];
  GameObject* root = b.levelRoots[i];
  if (!doc || !root) return;
  const std::string file = i < b.levelFiles.size() ? b.levelFiles[i] : "";
  LevelTraffic t;
  try {
    // Parsing comes before any object is created, so a bad section leaves no half-built traffic in
    // the scene.
    t = ParseLevelTraffic(*doc, file);
  } catch (const std::exception& e) {
    b.scene.engine().log().Error(e.what());
    // Keeps the first error recorded for the level; a later step's failure goes to the log alone.
    if (i < b.levelErrors.size() && b.levelErrors[i].empty()) b.levelErrors[i] = e.what();
    return;
  }
  // Cars need no test here: each must name an existing lane, so a section without lanes has none.
  if (t.lanes.empty() && t.parked.empty()) return;
  Scene& s = b.scene;
  GameObject* parent = b.environment ? b.environment : root;
  GameObject* obj = s.CreateObject("Traffic", parent);
  auto* traffic = obj->AddComponent<Traffic>();
  traffic->Bus = b.bus;
  // The route comes from playedWorld, which BuildPlayedLevelWorld fills; that step has to come
  // first.
  traffic->route = RoutePath(b.playedWorld.route);
  // Searches the level's own root, so the walkers are the figures placed under it.
  Collect(*root, traffic->walkers);
  for (GameObject* o : root->children()) {
    if (!o->CompareTag("SignalBreak")) continue;
    Traffic::Signal sig;
    sig.line = Vec2(o->position().x, o->position().z);
    Vec2 fwd(o->forward().x, o->forward().z);
    // The direction is flattened to the ground. An object facing nearly straight up or down has no
    // usable one, and +z stands in for it.
    sig.dir = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : Vec2(0, 1);
    if (auto* box = o->GetComponent<BoxCollider>()) sig.halfWidth = box->size.x / 2;
    if (GameObject* lamps = o->FindChild("RedSignal")) {
      // The lamps are told apart by child order alone: first red, then amber. Whoever builds
      // "RedSignal" must keep that order.
      sig.red = lamps->GetChild(0);
      sig.amber = lamps->GetChild(1);
    }
    traffic->signals.push_back(sig);
  }

  std::mt19937 rng(t.seed);
  // Lanes are added in file order and before the cars, because each car's lane is an index into
  // that order.
  for (const TrafficLaneData& l : t.lanes) traffic->AddLane(l.loop);
  for (size_t k = 0; k < t.cars.size(); ++k) {
    GameObject* car = s.CreateObject("Car[" + std::to_string(k) + "]", obj);
    car->SetTag(Traffic::kCarTag);
    // Each moving car draws three numbers, two for its look and one for its speed, and parked cars
    // draw after them. Adding a moving car therefore changes the looks of the parked ones.
    Dress(*car->AddComponent<CarLook>(), rng);
    car->AddComponent<RigidBody>()->isKinematic = true;
    auto* box = car->AddComponent<BoxCollider>();
    box->size = kCarBox;
    box->center = Vec3(0, kCarBox.y / 2, 0);
    // Each driver keeps a little under or over the lane's speed, within the town's speeds.
    const float keeps = 0.94f + 0.12f * static_cast<float>(rng() % 1001) / 1000.0f;
    // The factor runs from 0.94 to 1.06, so 40 km/h becomes 37.6 to 42.4. The clamp matters at the
    // edges: 50 could reach 53 and is held at 50.
    traffic->AddCar(*car, t.cars[k].lane, t.cars[k].at, std::clamp(t.cars[k].kmh * keeps, kMinCarKmh, kMaxCarKmh));
  }
  GameObject* parkedParent = s.CreateObject("ParkedCars", obj);
  for (size_t k = 0; k < t.parked.size(); ++k) {
    const ParkedCarData& p = t.parked[k];
    GameObject* car = s.CreateObject("ParkedCar[" + std::to_string(k) + "]", parkedParent);
    car->SetTag(Traffic::kCarTag);
    car->SetPose(Vec3(p.pos.x, 0, p.pos.y), FromEuler(Vec3(0, p.rot, 0)));
    auto* look = car->AddComponent<CarLook>();
    Dress(*look, rng);
    look->parked = true;
    // Only those beside the bus's streets can be hit; the others need no collider.
    if (!traffic->route.empty() && traffic->route.Project(p.pos).offset < 14) {
      // Without a route no parked car gets a collider, since the distance cannot be measured. The
      // centre is raised by half the height so that the box stands on the ground.
      auto* box = car->AddComponent<BoxCollider>();
      box->size = kCarBox;
      box->center = Vec3(0, kCarBox.y / 2, 0);
    }
  }
}

}  // namespace bg
