#include "scenes/level_bus_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "bus/CharacterScript.h"
#include "bus/EditorPath.h"
#include "bus/MovePathScript.h"
#include "bus/passenger.h"
#include "bus/passenger_Drop.h"
#include "platform/data_file.h"
#include "platform/figure.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "scenes/builder_kit.h"
#include "scenes/level_data.h"
#include "scenes/pop_effect.h"
#include "state/level_rules.h"

namespace bg {

namespace {

using nlohmann::json;

// Limits well above the shipped levels, so a broken file cannot make the scene build run for
// minutes or out of memory.
constexpr size_t kMaxPassengers = 64;
// Applies to each point list separately, not to the level as a whole: 64 passengers with two full
// lists each could still create 128000 waypoint objects.
constexpr size_t kMaxPathPoints = 1000;
constexpr size_t kMaxTriggers = 500;  // messages, signals, pickups, obstacles, road lights
constexpr size_t kMaxWalkers = 200;   // pedestrians, characters

// The shared field checks, and the shapes of a level's bus content built from them.
struct Reader : DataReader {
  using DataReader::DataReader;

  // Stays 64-bit so that callers can check the range before narrowing to int. Narrowed first,
  // 4294967296 would typically become 0 and pass as a valid seat or start index.
  int64_t Int(const json& obj, const char* key, int64_t def, const std::string& where) const {
    return Whole(obj, key, def, where);
  }
  std::string Tag(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) const {
    return OneOf(Required(obj, "tag", where), where + ".tag", allowed);
  }
  // Reads a list of ground points in file order. A bad point is reported with its index, for
  // example "pedestrians[2].path[5]", so the level author can find it in a long path.
  std::vector<Vec2> Points(const json& obj, const char* key, const std::string& where, size_t minCount) const {
    const json& l = List(obj, key, where, kMaxPathPoints);
    if (l.size() < minCount)
      Fail(where + "." + key, "needs at least " + std::to_string(minCount) + " point" + (minCount == 1 ? "" : "s"));
    std::vector<Vec2> out;
    for (size_t i = 0; i < l.size(); ++i) out.push_back(Point(l[i], where + "." + key + "[" + std::to_string(i) + "]"));
    return out;
  }
  // Checks that j is an object itself, so callers can pass a raw list element. Only "pos" is
  // required: "rot" falls back to 0 and "size" to the default that the caller picks for its kind
  // of object.
  BusPose Pose(const json& j, const std::string& where, Vec2 defSize) const {
    Object(j, where);
    BusPose p;
    p.pos = Point(Required(j, "pos", where), where + ".pos");
    p.rot = Number(j, "rot", 0, where);
    p.size = defSize;
    // Only a size given in the file is checked. It must be positive because it becomes collider
    // dimensions and, for several kinds, model scale; the defaults passed in are positive already.
    if (auto it = j.find("size"); it != j.end()) {
      p.size = Point(*it, where + ".size");
      if (p.size.x <= 0 || p.size.y <= 0) Fail(where + ".size", "must be positive");
    }
    return p;
  }
};

std::string Idx(const char* key, size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }

}  // namespace

LevelBusData ParseLevelBusData(const json& level, const std::string& file, int levelNo) {
  Reader r(file);
  if (!level.is_object()) r.Fail("(top level)", "expected an object");
  LevelBusData d;

  if (auto it = level.find("passengers"); it != level.end()) {
    r.Object(*it, "passengers");
    float speed = r.Number(*it, "speed", 2, "passengers");
    const json& list = r.List(*it, "list", "passengers", kMaxPassengers);
    for (size_t i = 0; i < list.size(); ++i) {
      std::string w = "passengers.list[" + std::to_string(i) + "]";
      r.Object(list[i], w);
      PassengerData p;
      p.pos = r.Point(r.Required(list[i], "pos", w), w + ".pos");
      p.rot = r.Number(list[i], "rot", 0, w);
      p.board = r.Points(list[i], "board", w, 1);
      p.alight = r.Points(list[i], "alight", w, 1);
      const int64_t seat = r.Int(list[i], "seat", static_cast<int64_t>(i), w);
      if (seat < 0 || seat >= kBusSeats)
        r.Fail(w + ".seat", std::to_string(seat) + " is not a seat (0.." + std::to_string(kBusSeats - 1) + ")");
      p.seat = static_cast<int>(seat);
      p.speed = r.Number(list[i], "speed", speed, w);
      if (p.speed <= 0) r.Fail(w + ".speed", "must be positive");
      d.passengers.push_back(std::move(p));
    }
  }

  const json& stops = r.List(level, "stops", "", kMaxTriggers);
  if (stops.size() > 3) r.Fail("stops", "a level has at most 3 stops");
  if (level.contains("stops") && stops.empty()) r.Fail("stops", "needs at least one stop");
  for (size_t i = 0; i < stops.size(); ++i) {
    std::string w = Idx("stops", i);
    StopData s;
    r.Object(stops[i], w);
    s.tag = r.Tag(stops[i], w, {"pick", "pick2", "drop"});
    s.pose = r.Pose(stops[i], w, Vec2(5, 14));
    d.stops.push_back(std::move(s));
  }
  // The stop service shows the next parking point from each pick-up stop and hides the last one at
  // the drop-off: "pick" must be stop 0 with a stop after it, "pick2" stop 1 with a stop after it.
  for (size_t i = 0; i < d.stops.size(); ++i) {
    const std::string& t = d.stops[i].tag;
    std::string w = Idx("stops", i) + ".tag";
    if (t == "pick" && (i != 0 || d.stops.size() < 2)) r.Fail(w, "\"pick\" must be the first stop and have a stop after it");
    if (t == "pick2" && (i != 1 || d.stops.size() < 3)) r.Fail(w, "\"pick2\" must be the second stop and have a stop after it");
    if (t == "drop" && i + 1 != d.stops.size()) r.Fail(w, "\"drop\" must be the last stop");
  }
  // Levels that board the whole group at the first stop have nobody left for a second one.
  const LevelRules rules = level.contains("rules") ? ParseLevelRules(level, r.file()) : LevelRules{};
  if (rules.firstBoarding == kWholeGroup && d.stops.size() >= 2 && d.stops[1].tag == "pick2")
    r.Fail("stops[1].tag", "level " + std::to_string(levelNo) + " boards its whole group at the first stop; it cannot have \"pick2\"");

  const json& msgs = r.List(level, "messages", "", kMaxTriggers);
  for (size_t i = 0; i < msgs.size(); ++i) {
    std::string w = Idx("messages", i);
    r.Object(msgs[i], w);
    d.messages.push_back({r.Tag(msgs[i], w, {"Perfect", "Wifi", "SeatBelt", "Driving"}), r.Pose(msgs[i], w, Vec2(8, 4))});
  }
  const json& sigs = r.List(level, "signals", "", kMaxTriggers);
  for (size_t i = 0; i < sigs.size(); ++i) d.signals.push_back(r.Pose(sigs[i], Idx("signals", i), Vec2(8, 2)));
  const json& picks = r.List(level, "pickups", "", kMaxTriggers);
  for (size_t i = 0; i < picks.size(); ++i) {
    std::string w = Idx("pickups", i);
    r.Object(picks[i], w);
    d.pickups.push_back({r.Tag(picks[i], w, {"star", "gift", "dimond", "coin", "timer"}), r.Pose(picks[i], w, Vec2(2, 2))});
  }
  const json& obs = r.List(level, "obstacles", "", kMaxTriggers);
  for (size_t i = 0; i < obs.size(); ++i) d.obstacles.push_back(r.Pose(obs[i], Idx("obstacles", i), Vec2(2, 2)));
  const json& lights = r.List(level, "roadLights", "", kMaxTriggers);
  for (size_t i = 0; i < lights.size(); ++i) d.roadLights.push_back(r.Point(lights[i], Idx("roadLights", i)));
  const json& peds = r.List(level, "pedestrians", "", kMaxWalkers);
  for (size_t i = 0; i < peds.size(); ++i) {
    std::string w = Idx("pedestrians", i);
    r.Object(peds[i], w);
    PedestrianData p;
    p.path = r.Points(peds[i], "path", w, 1);
    p.speed = r.Number(peds[i], "speed", 1.4f, w);
    if (p.speed < 0) r.Fail(w + ".speed", "must not be negative");
    const int64_t start = r.Int(peds[i], "start", 0, w);
    if (start < 0 || start >= static_cast<int64_t>(p.path.size()))
      r.Fail(w + ".start", std::to_string(start) + " is not a point of the path");
    p.start = static_cast<int>(start);
    d.pedestrians.push_back(std::move(p));
  }
  const json& chars = r.List(level, "characters", "", kMaxWalkers);
  for (size_t i = 0; i < chars.size(); ++i) d.characters.push_back(r.Pose(chars[i], Idx("characters", i), Vec2(1, 1)));
  if (auto it = level.find("zooDoor"); it != level.end()) d.zooDoor = r.Pose(*it, "zooDoor", Vec2(8, 3));
  if (auto it = level.find("luggage"); it != level.end()) {
    r.Object(*it, "luggage");
    LuggageData l;
    l.trigger = r.Pose(r.Required(*it, "trigger", "luggage"), "luggage.trigger", Vec2(6, 4));
    l.dummy = r.Point(r.Required(*it, "dummy", "luggage"), "luggage.dummy");
    d.luggage = l;
  }
  return d;
}

// The file name is used twice: to read the document and as the name the parser puts into its
// errors.
LevelBusData LoadLevelBusData(int levelNo) {
  std::string file = LevelFileName(LevelsDir(), levelNo);
  return ParseLevelBusData(ReadLevelDocument(file), file, levelNo);
}

namespace {

// The second component of a ground point is world z, not height: (3, 7) becomes (3, 0, 7).
Vec3 OnGround(Vec2 p, float y = 0) { return Vec3(p.x, y, p.y); }

GameObject* Place(Scene& s, GameObject* parent, const std::string& name, const BusPose& p) {
  GameObject* o = s.CreateObject(name, parent);
  o->SetPose(OnGround(p.pos), FromEuler(Vec3(0, p.rot, 0)));
  return o;
}

// The box is 3 units high with its centre at 1.5, so it reaches from the object's origin upwards.
// The footprint's y is the depth along z.
GameObject* Trigger(Scene& s, GameObject* parent, const std::string& name, const BusPose& p, const std::string& tag) {
  GameObject* o = Place(s, parent, name, p);
  o->SetTag(tag);
  auto* box = o->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = Vec3(p.size.x, 3, p.size.y);
  box->center = Vec3(0, 1.5f, 0);
  return o;
}

// Puts the mesh on a child of its own, so its scale affects neither the object's collider nor its
// other children. Each call adds one more child, which matters wherever code depends on child
// order. The height y is added on top of offset.
void Look(GameObject* o, Shape shape, Color c, Vec3 scale, float y = 0, const char* pattern = "",
          Vec3 offset = Vec3(0)) {
  GameObject* v = o->scene().CreateObject("Model", o);
  v->SetLocalPosition(offset + Vec3(0, y, 0));
  v->SetLocalScale(scale);
  auto* m = v->AddComponent<MeshRenderer>();
  m->shape = shape;
  m->color = c;
  m->texture = pattern;
}

// A person of their own, drawn by the front end: dressed from a seed of what they are and where the
// level puts them, so every run and every build shows the same town's people.
void Person(GameObject* o, uint32_t kind, size_t index, Vec2 at, float luggageChance, bool waits) {
  uint32_t h = 2166136261u;
  for (uint32_t v : {kind, static_cast<uint32_t>(index), static_cast<uint32_t>(std::lround(at.x * 10)),
                     static_cast<uint32_t>(std::lround(at.y * 10))})
    h = (h ^ v) * 16777619u;
  auto* f = o->AddComponent<Figure>();
  f->Dress(h, luggageChance);
  f->waits = waits;
}

// A stop zone the driver sees from 40 m: a tinted bay with a bright outline on the road, and a
// bus-stop post at the kerb (the doors' side) by the bay's front end.
void StopZoneLook(GameObject* zone, Vec2 size) {
  const Color kBay{1, 0.85f, 0.1f, 0.3f}, kLine{1, 0.82f, 0.05f, 1};
  // Raised slightly, because a plane level with the road surface would flicker against it. The
  // outline strips are centred a little higher and so stay visible above the tint.
  Look(zone, Shape::Plane, kBay, Vec3(size.x, 1, size.y), 0.03f);
  const float w = 0.3f, hx = size.x / 2, hz = size.y / 2;
  for (int side : {-1, 1}) {
    // Strips are moved inwards by half their width so that their outer edge meets the edge of the
    // bay. For a bay 5 wide, hx is 2.5 and the centre 2.35, so the strip covers 2.2 to 2.5.
    Look(zone, Shape::Cube, kLine, Vec3(w, 0.04f, size.y), 0.04f, "glow", Vec3(side * (hx - w / 2), 0, 0));
    Look(zone, Shape::Cube, kLine, Vec3(size.x, 0.04f, w), 0.04f, "glow", Vec3(0, 0, side * (hz - w / 2)));
  }
  // Stands 1.2 outside the bay's +x edge at its +z end; for the default 5 by 14 bay that is (3.7,
  // 0, 7).
  const Vec3 post(hx + 1.2f, 0, hz);
  Look(zone, Shape::Cylinder, Color{0.3f, 0.32f, 0.35f, 1}, Vec3(0.16f, 4.2f, 0.16f), 2.1f, "", post);
  Look(zone, Shape::Cube, Color{0.1f, 0.35f, 0.85f, 1}, Vec3(1.4f, 1.4f, 0.12f), 3.9f, "", post);
  // The disc on both faces of the board, turned to face along the road.
  GameObject* disc = zone->scene().CreateObject("Disc", zone);
  // The disc needs an object of its own because Look sets position and scale but no rotation. It
  // is thicker than the board, 0.18 against 0.12, so it shows on both faces.
  disc->SetLocalPosition(post + Vec3(0, 3.9f, 0));
  disc->SetLocalEulerAngles(Vec3(90, 0, 0));
  Look(disc, Shape::Cylinder, kLine, Vec3(1.0f, 0.18f, 1.0f), 0, "glow");
}

// A piece of a model: a primitive at a local place, turned (degrees) and scaled, under `parent`.
GameObject* Piece(GameObject* parent, Shape shape, Color c, Vec3 at, Vec3 scale, Vec3 degrees = Vec3(0),
                  const char* pattern = "") {
  GameObject* v = parent->scene().CreateObject("Model", parent);
  v->SetLocalPosition(at);
  v->SetLocalEulerAngles(degrees);
  v->SetLocalScale(scale);
  auto* m = v->AddComponent<MeshRenderer>();
  m->shape = shape;
  m->color = c;
  m->texture = pattern;
  return v;
}

// The sign on a lit lamp's face, towards the driver (-z): a white bar across the red one (stop), a
// dark arrow up on the green one (go). With the lamps' places (red on top, green at the foot) it
// tells the state to a driver who cannot tell red from green.
void LampSign(GameObject* light, int lamp, Vec3 centre) {
  const Vec3 face = centre + Vec3(0, 0, -0.22f);
  if (lamp == 0) {
    Piece(light, Shape::Cube, Color{1, 1, 1, 1}, face, Vec3(0.3f, 0.09f, 0.02f), Vec3(0), "glow");
  } else if (lamp == 2) {
    const Color kArrow{0.05f, 0.12f, 0.07f, 1};
    Piece(light, Shape::Cube, kArrow, face + Vec3(0, -0.03f, 0), Vec3(0.07f, 0.2f, 0.02f));
    for (float side : {-1.0f, 1.0f})
      Piece(light, Shape::Cube, kArrow, face + Vec3(side * 0.045f, 0.055f, 0), Vec3(0.15f, 0.065f, 0.02f),
            Vec3(0, 0, side * -45));
  }
}

// A pickup's model at `y` over the ground, its own shape for each kind (not only its colour): a
// five-pointed star, a wrapped gift, a cut gem, a coin, an hourglass for the time bonus.
void PickupModel(GameObject* o, PickupKind kind, Color c, float y) {
  GameObject* m = o->scene().CreateObject("Model", o);
  m->SetLocalPosition(Vec3(0, y, 0));
  const Color gold{1, 0.78f, 0.2f, 1};
  switch (kind) {
    case PickupKind::Star:
      // Each point a long diamond: a square turned on its corner, narrowed by its holder.
      for (int k = 0; k < 5; ++k) {
        const Quat turn = FromEuler(Vec3(0, 0, 72.0f * static_cast<float>(k)));
        GameObject* arm = o->scene().CreateObject("Point", m);
        arm->SetLocalPosition(turn * Vec3(0, 0.24f, 0));
        arm->SetLocalRotation(turn);
        arm->SetLocalScale(Vec3(0.42f, 1, 1));
        Piece(arm, Shape::Cube, c, Vec3(0), Vec3(0.36f, 0.36f, 0.16f), Vec3(0, 0, 45));
      }
      Piece(m, Shape::Cylinder, c, Vec3(0), Vec3(0.42f, 0.18f, 0.42f), Vec3(90, 0, 0));
      break;
    case PickupKind::Gift:
      Piece(m, Shape::Cube, c, Vec3(0), Vec3(0.7f));
      Piece(m, Shape::Cube, gold, Vec3(0), Vec3(0.72f, 0.72f, 0.14f));
      Piece(m, Shape::Cube, gold, Vec3(0), Vec3(0.14f, 0.72f, 0.72f));
      for (float side : {-1.0f, 1.0f})
        Piece(m, Shape::Sphere, gold, Vec3(side * 0.13f, 0.43f, 0), Vec3(0.26f, 0.18f, 0.14f), Vec3(0, 0, side * -30));
      break;
    case PickupKind::Dimond: {
      // A gem standing on its point: a cube on its corner, taller than wide.
      GameObject* gem = o->scene().CreateObject("Gem", m);
      gem->SetLocalScale(Vec3(0.62f, 1, 0.62f));
      Piece(gem, Shape::Cube, c, Vec3(0), Vec3(0.62f), Vec3(0, 0, 45));
      Piece(gem, Shape::Cube, Color{0.75f, 0.97f, 1, 1}, Vec3(0, 0.12f, 0), Vec3(0.3f, 0.3f, 0.64f), Vec3(0, 0, 45));
      break;
    }
    case PickupKind::Coin:
      Piece(m, Shape::Cylinder, c, Vec3(0), Vec3(0.8f, 0.1f, 0.8f), Vec3(90, 0, 0));
      Piece(m, Shape::Cylinder, Color{0.85f, 0.55f, 0.05f, 1}, Vec3(0), Vec3(0.56f, 0.13f, 0.56f), Vec3(90, 0, 0));
      break;
    case PickupKind::Timer:
      for (float side : {-1.0f, 1.0f}) {
        Piece(m, Shape::Cylinder, c, Vec3(0, side * 0.42f, 0), Vec3(0.62f, 0.08f, 0.62f));
        Piece(m, Shape::Sphere, Color{0.85f, 0.95f, 1, 1}, Vec3(0, side * 0.2f, 0), Vec3(0.44f, 0.42f, 0.44f));
        Piece(m, Shape::Cylinder, c, Vec3(side * 0.27f, 0, 0), Vec3(0.05f, 0.42f, 0.05f));
      }
      Piece(m, Shape::Sphere, gold, Vec3(0, -0.3f, 0), Vec3(0.46f, 0.16f, 0.46f));  // the sand run down
      break;
  }
}

// How much higher the lamps on the head over the lane hang than those on the kerb's pole.
constexpr float kOverheadRise = 1.6f;

// The signal's posts at the stop line: a pole at the kerb with a head, a mast arm over the lane
// with a second head, and the three lenses dark on both, so the lit one reads as a traffic light.
void SignalPosts(Scene& s, GameObject* line, float poleX, const Color (&colors)[3]) {
  GameObject* posts = s.CreateObject("SignalPosts", line);
  const Color kPole{0.22f, 0.23f, 0.25f, 1}, kHead{0.06f, 0.06f, 0.07f, 1};
  // The top lens of the raised head hangs at 4.2 + 1.6 = 5.8; another 0.9 puts the pole's top at
  // 6.7, which leaves room for the head and the arm above it.
  const float top = 4.2f + kOverheadRise + 0.9f;
  Look(posts, Shape::Cylinder, kPole, Vec3(0.2f, top, 0.2f), top / 2, "", Vec3(poleX, 0, 0.35f));
  // The arm runs from the pole to 0.4 past the lane's centre. With poleX 5 it is 5.4 long and
  // centred at 2.3, so it spans -0.4 to 5.
  Look(posts, Shape::Cube, kPole, Vec3(poleX + 0.4f, 0.16f, 0.16f), top - 0.1f, "", Vec3(poleX / 2 - 0.2f, 0, 0.35f));
  for (float x : {poleX, 0.0f}) {
    // Comparing with 0 exactly works because the lane head's x is the literal 0, while poleX is
    // always more than 1.
    const float rise = x == 0 ? kOverheadRise : 0;
    Look(posts, Shape::Cube, kHead, Vec3(0.75f, 1.75f, 0.4f), 3.7f + rise, "", Vec3(x, 0, 0.3f));
    for (int k = 0; k < 3; ++k) {
      const Color& c = colors[k];
      // Dark lenses use 22 percent of the lamp's colour. They are slightly smaller than the lit
      // lamps (0.4 against 0.42) and set 0.05 further back, so an active lamp covers its lens from
      // the driver's side.
      Look(posts, Shape::Sphere, Color{c.r * 0.22f, c.g * 0.22f, c.b * 0.22f, 1}, Vec3(0.4f),
           4.2f - 0.5f * static_cast<float>(k) + rise, "", Vec3(x, 0, 0.05f));
    }
  }
}

// Waypoints live apart from the walkers so that they stay where the level put them.
std::vector<Weak<GameObject>> Waypoints(Scene& s, GameObject* parent, const std::string& name,
                                        const std::vector<Vec2>& pts) {
  std::vector<Weak<GameObject>> out;
  for (size_t i = 0; i < pts.size(); ++i) {
    GameObject* w = s.CreateObject(name + "[" + std::to_string(i) + "]", parent);
    w->SetPosition(OnGround(pts[i]));
    // The walkers get weak references; the waypoint objects themselves hang under the parent given
    // here.
    out.emplace_back(w);
  }
  return out;
}

}  // namespace

LevelBusObjects BuildLevelBusContent(Scene& s, GameObject* root, const LevelBusData& d,
                                     const std::vector<GameObject*>& seats) {
  LevelBusObjects out;
  GameObject* waypoints = s.CreateObject("PassengerWaypoints", root);

  out.passengersParent = s.CreateObject("PassengersParent", root);
  for (size_t i = 0; i < d.passengers.size(); ++i) {
    const PassengerData& p = d.passengers[i];
    std::string name = "Passenger[" + std::to_string(i) + "]";
    GameObject* o = s.CreateObject(name, out.passengersParent);
    o->SetPose(OnGround(p.pos), FromEuler(Vec3(0, p.rot, 0)));
    Person(o, 1, i, p.pos, 0.6f, true);
    o->AddComponent<Animator>();
    // Heard while the passenger walks (its gait).
    auto* steps = o->AddComponent<AudioSource>();
    steps->clip = "footsteps";
    steps->kind = SoundKind::Footsteps;
    steps->loop = true;
    steps->playOnEnable = true;
    steps->volume = 0.7f;
    auto* walk = o->AddComponent<passenger>();
    walk->points = Waypoints(s, waypoints, name + ".board", p.board);
    walk->speed = p.speed;
    if (p.seat < static_cast<int>(seats.size())) walk->Passenger_Point = seats[p.seat];
    walk->SetEnabled(false);
    auto* off = o->AddComponent<passenger_Drop>();
    off->points = Waypoints(s, waypoints, name + ".alight", p.alight);
    off->speed = p.speed;
    off->SetEnabled(false);
    out.passengers.push_back(o);
  }

  out.parkingPointsParent = s.CreateObject("ParkingPointsParent", root);
  for (size_t i = 0; i < d.stops.size(); ++i) {
    GameObject* o = Trigger(s, out.parkingPointsParent, "ParkingPoint[" + std::to_string(i) + "]", d.stops[i].pose, d.stops[i].tag);
    StopZoneLook(o, d.stops[i].pose.size);
    o->SetActive(i == 0);  // only the first stop shows at level start
  }

  for (size_t i = 0; i < d.messages.size(); ++i)
    Trigger(s, root, d.messages[i].tag + "Trigger[" + std::to_string(i) + "]", d.messages[i].pose, d.messages[i].tag);

  for (size_t i = 0; i < d.signals.size(); ++i) {
    const BusPose& p = d.signals[i];
    // The stop line: running it while red shows the break message. The red-signal trigger before
    // it holds the three lights: red, amber, green.
    GameObject* line = Trigger(s, root, "Signal[" + std::to_string(i) + "]", p, "SignalBreak");
    BusPose before{Vec2(0, 0), 0, Vec2(p.size.x, 3)};
    GameObject* red = Trigger(s, line, "RedSignal", before, "RedSignal");
    // Placed in the line's own frame: Trigger sets the world pose, which for a line turned off +z
    // left the trigger and its lamps turned away from the posts.
    red->SetLocalRotation(Quat(1, 0, 0, 0));
    red->SetLocalPosition(Vec3(0, 0, -14));
    // The red trigger's children 0..2 are the lit lamps, each shown both on the pole's head at the
    // kerb and on the head hanging over the lane; the poles, heads and dark lenses stand under the
    // stop line.
    const Color colors[3] = {{0.95f, 0.1f, 0.08f, 1}, {1, 0.7f, 0.1f, 1}, {0.1f, 0.9f, 0.25f, 1}};
    const float poleX = p.size.x / 2 + 1;
    for (int k = 0; k < 3; ++k) {
      GameObject* light = s.CreateObject("Light" + std::to_string(k), red);
      const float y = 4.2f - 0.5f * static_cast<float>(k);
      light->SetLocalPosition(Vec3(poleX, y, 14));
      for (const Vec3 at : {Vec3(0), Vec3(-poleX, kOverheadRise, 0)}) {
        Look(light, Shape::Sphere, colors[k], Vec3(0.42f), 0, "glow", at);
        LampSign(light, k, at);
      }
      light->SetActive(k == 0);
    }
    SignalPosts(s, line, poleX, colors);
  }

  for (size_t i = 0; i < d.pickups.size(); ++i) {
    const TaggedTrigger& t = d.pickups[i];
    GameObject* o = Trigger(s, root, "Pickup[" + std::to_string(i) + "]." + t.tag, t.pose, t.tag);
    const PickupKind kind = t.tag == "star"     ? PickupKind::Star
                          : t.tag == "gift"   ? PickupKind::Gift
                          : t.tag == "dimond" ? PickupKind::Dimond
                          : t.tag == "coin"   ? PickupKind::Coin
                                              : PickupKind::Timer;
    o->AddComponent<PickupLook>()->kind = kind;
    Color c = t.tag == "star" ? Color{1, 0.9f, 0.2f, 1}
            : t.tag == "gift" ? Color{0.9f, 0.2f, 0.6f, 1}
            : t.tag == "dimond" ? Color{0.4f, 0.9f, 1, 1}
            : t.tag == "coin" ? Color{1, 0.75f, 0.1f, 1} : Color{0.3f, 1, 0.4f, 1};
    // The first child is what collecting it shows where it was; then the pickup's own look.
    GameObject* effect = kit::Child(s, o, "CollectEffect", Vec3(0, 1.2f, 0));
    kit::Mesh(effect, Shape::Sphere, Vec3(0.9f), Color{c.r, c.g, c.b, 0.6f})->castShadow = false;
    effect->AddComponent<PopEffect>();
    effect->SetActive(false);
    PickupModel(o, kind, c, 1.2f);
  }

  for (size_t i = 0; i < d.obstacles.size(); ++i) {
    GameObject* o = Place(s, root, "Obstacle[" + std::to_string(i) + "]", d.obstacles[i]);
    o->SetTag("obstacle");
    auto* box = o->AddComponent<BoxCollider>();
    box->size = Vec3(d.obstacles[i].size.x, 1.2f, d.obstacles[i].size.y);
    Look(o, Shape::Cube, Color{0.9f, 0.45f, 0.1f, 1}, box->size, 0.6f);
  }

  for (size_t i = 0; i < d.roadLights.size(); ++i) {
    GameObject* o = s.CreateObject("RoadLight[" + std::to_string(i) + "]", root);
    o->SetPosition(OnGround(d.roadLights[i]));
    o->SetTag("RoadLight");
    auto* body = o->AddComponent<RigidBody>();
    body->isKinematic = true;
    body->mass = 40;
    auto* box = o->AddComponent<BoxCollider>();
    box->size = Vec3(0.4f, 6, 0.4f);
    Look(o, Shape::Cylinder, Color{0.5f, 0.5f, 0.55f, 1}, Vec3(0.25f, 3, 0.25f), 3);
  }

  for (size_t i = 0; i < d.pedestrians.size(); ++i) {
    const PedestrianData& p = d.pedestrians[i];
    GameObject* pathObj = s.CreateObject("Path[" + std::to_string(i) + "]", root);
    auto* path = pathObj->AddComponent<EditorPath>();
    for (size_t k = 0; k < p.path.size(); ++k) {
      GameObject* w = s.CreateObject("Waypoint[" + std::to_string(k) + "]", pathObj);
      w->SetPosition(OnGround(p.path[k]));
    }
    path->Rebuild();
    GameObject* o = s.CreateObject("Pedestrian[" + std::to_string(i) + "]", root);
    o->SetPosition(OnGround(p.path[p.start]));
    Person(o, 2, i, p.path[p.start], 0.25f, false);
    o->AddComponent<Animator>();
    auto* trig = o->AddComponent<CapsuleCollider>();
    trig->isTrigger = true;
    trig->radius = 0.4f;
    auto* walker = o->AddComponent<MovePathScript>();
    walker->PathFollow = path;
    walker->speed = p.speed;
    walker->currentWayPointID = p.start;
    out.pedestrians.push_back(o);
  }

  for (size_t i = 0; i < d.characters.size(); ++i) {
    GameObject* o = Place(s, root, "Character[" + std::to_string(i) + "]", d.characters[i]);
    Person(o, 3, i, d.characters[i].pos, 0.25f, false);
    o->AddComponent<Animator>();
    auto* trig = o->AddComponent<CapsuleCollider>();
    trig->isTrigger = true;
    trig->radius = 0.5f;
    o->AddComponent<CharacterScript>();
  }

  if (d.zooDoor) {
    GameObject* o = Trigger(s, root, "ZooDoor", *d.zooDoor, "ZooDoor");
    GameObject* door = s.CreateObject("Door", o);
    door->SetLocalPosition(Vec3(0, 0, d.zooDoor->size.y));
    Look(door, Shape::Cube, Color{0.45f, 0.3f, 0.15f, 1}, Vec3(d.zooDoor->size.x, 3, 0.3f), 1.5f);
    door->AddComponent<Animator>()->SetEnabled(false);
  }

  if (d.luggage) {
    Trigger(s, root, "LoadLuggage", d.luggage->trigger, "LoadLuggage");
    out.dummyLuggage = s.CreateObject("DummyLuggage", root);
    out.dummyLuggage->SetPosition(OnGround(d.luggage->dummy));
    Look(out.dummyLuggage, Shape::Cube, Color{0.5f, 0.3f, 0.2f, 1}, Vec3(1, 0.7f, 0.6f), 0.35f);
  }
  return out;
}

}  // namespace bg
