/*
 * Reads a level's route and "world" section into a LevelWorld and builds the town from it: ground,
 * roads with their pavements, lamps and markings, buildings, walls, trees and shelters.
 * BuildPlayedLevelWorld does both for the played level and leaves the parsed data in the
 * GameplayBuild, where the traffic step finds the route. A failure is logged and stored in
 * levelErrors. ReturnToMenuOnLevelError, which must come after the steps that can fail, turns a
 * stored error into a message on screen and a timed return to the menu.
 */
#include "scenes/level_world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/data_file.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/sequence.h"
#include "platform/ui.h"
#include "scenes/gameplay_build.h"

namespace bg {

namespace {

using nlohmann::json;

// An absent key gives def. Otherwise the six hex digits, in either case, are gathered into one
// number and split again: "#ff8000" becomes 0xff8000, so red 1, green 128/255 and blue 0. Alpha is
// fixed at 1, so a level file cannot ask for a transparent colour.
Color ReadColor(const DataReader& r, const json& obj, const char* key, Color def, const std::string& field) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  // "#rrggbb"
  if (!it->is_string()) r.Fail(field + "." + key, "expected a colour \"#rrggbb\"");
  std::string s = it->get<std::string>();
  if (s.size() != 7 || s[0] != '#') r.Fail(field + "." + key, "expected a colour \"#rrggbb\", not \"" + s + "\"");
  unsigned v = 0;
  for (size_t i = 1; i < 7; ++i) {
    char c = s[i];
    // -1 marks a character that is no hex digit, and the next line rejects it before it can reach
    // v.
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) r.Fail(field + "." + key, "expected a colour \"#rrggbb\", not \"" + s + "\"");
    v = v * 16 + static_cast<unsigned>(d);
  }
  return Color{((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
}

// Well above the shipped towns (at most 36 roads, 973 blocks, 288 walls, 954 trees, a route of 59).
constexpr size_t kMaxRoads = 1000;
constexpr size_t kMaxBlocks = 5000;
constexpr size_t kMaxWalls = 2000;
constexpr size_t kMaxTrees = 5000;
constexpr size_t kMaxShelters = 500;
constexpr size_t kMaxRoute = 2000;

}  // namespace

LevelWorld ParseLevelWorld(const json& level, const std::string& file) {
  DataReader r(file);
  LevelWorld w;
  // The route sits at the top level of the document, beside "world" and not in it. A level with a
  // route but no world therefore still returns its points, with the defaults for everything else.
  const json& route = r.List(level, "route", "", kMaxRoute, "expected a list of [x, z] points");
  for (size_t i = 0; i < route.size(); ++i) w.route.push_back(r.Point(route[i], DataReader::Index("route", i)));
  auto it = level.find("world");
  if (it == level.end()) return w;
  const json& world = *it;
  r.Object(world, "world");
  if (auto g = world.find("ground"); g != world.end()) {
    r.Object(*g, "world.ground");
    if (g->contains("size")) {
      w.groundSize = r.Point((*g)["size"], "world.ground.size");
      // Asked as "not both positive", so a NaN side fails too.
      if (!(w.groundSize.x > 0 && w.groundSize.y > 0)) r.Fail("world.ground.size", "must be positive");
    }
    if (g->contains("center")) w.groundCenter = r.Point((*g)["center"], "world.ground.center");
    w.groundColor = ReadColor(r, *g, "color", w.groundColor, "world.ground");
  }
  const json& roads = r.List(world, "roads", "world", kMaxRoads);
  for (size_t i = 0; i < roads.size(); ++i) {
    std::string f = "world.roads[" + std::to_string(i) + "]";
    r.Object(roads[i], f);
    if (!roads[i].contains("from") || !roads[i].contains("to")) r.Fail(f, "needs \"from\" and \"to\"");
    RoadSegment seg;
    seg.from = r.Point(roads[i]["from"], f + ".from");
    seg.to = r.Point(roads[i]["to"], f + ".to");
    // The segment's own initial width serves as the default, and the check after it covers both
    // cases.
    seg.width = r.Number(roads[i], "width", seg.width, f);
    if (seg.width <= 0) r.Fail(f + ".width", "must be positive");
    w.roads.push_back(seg);
  }
  const json& blocks = r.List(world, "blocks", "world", kMaxBlocks);
  for (size_t i = 0; i < blocks.size(); ++i) {
    std::string f = "world.blocks[" + std::to_string(i) + "]";
    r.Object(blocks[i], f);
    if (!blocks[i].contains("pos") || !blocks[i].contains("size")) r.Fail(f, "needs \"pos\" and \"size\"");
    Block b;
    b.pos = r.Point(blocks[i]["pos"], f + ".pos");
    // Three sides here, with y as the height. Positions have two, as buildings stand on the
    // ground.
    b.size = r.Point3(blocks[i]["size"], f + ".size");
    if (b.size.x <= 0 || b.size.y <= 0 || b.size.z <= 0) r.Fail(f + ".size", "must be positive");
    b.rot = r.Number(blocks[i], "rot", 0, f);
    b.color = ReadColor(r, blocks[i], "color", b.color, f);
    b.solid = r.Bool(blocks[i], "solid", true, f);
    w.blocks.push_back(b);
  }
  const json& walls = r.List(world, "walls", "world", kMaxWalls);
  for (size_t i = 0; i < walls.size(); ++i) {
    std::string f = "world.walls[" + std::to_string(i) + "]";
    r.Object(walls[i], f);
    if (!walls[i].contains("pos") || !walls[i].contains("size")) r.Fail(f, "needs \"pos\" and \"size\"");
    Wall wall;
    wall.pos = r.Point(walls[i]["pos"], f + ".pos");
    // The footprint, x by z; the height is set when the wall is built.
    wall.size = r.Point(walls[i]["size"], f + ".size");
    if (wall.size.x <= 0 || wall.size.y <= 0) r.Fail(f + ".size", "must be positive");
    wall.rot = r.Number(walls[i], "rot", 0, f);
    w.walls.push_back(wall);
  }
  const json& trees = r.List(world, "trees", "world", kMaxTrees);
  for (size_t i = 0; i < trees.size(); ++i) {
    // [x, z], or {"pos": [x, z], "solid": false}
    std::string f = "world.trees[" + std::to_string(i) + "]";
    Tree t;
    // The short form keeps Tree's own default for solid. Only the object form can state it, and
    // there it is true when left out.
    if (trees[i].is_object()) {
      if (!trees[i].contains("pos")) r.Fail(f, "needs \"pos\"");
      t.pos = r.Point(trees[i]["pos"], f + ".pos");
      t.solid = r.Bool(trees[i], "solid", true, f);
    } else {
      t.pos = r.Point(trees[i], f);
    }
    w.trees.push_back(t);
  }
  const json& shelters = r.List(world, "shelters", "world", kMaxShelters);
  for (size_t i = 0; i < shelters.size(); ++i) {
    std::string f = "world.shelters[" + std::to_string(i) + "]";
    r.Object(shelters[i], f);
    if (!shelters[i].contains("pos")) r.Fail(f, "needs \"pos\"");
    Shelter s;
    s.pos = r.Point(shelters[i]["pos"], f + ".pos");
    s.rot = r.Number(shelters[i], "rot", 0, f);
    w.shelters.push_back(s);
  }
  return w;
}

namespace {

// Makes one static, coloured shape. Position, yaw and scale are local to the parent, so a piece
// under a scaled parent is stretched with it, which the buildings' roofs use. No collider is
// added; callers that need one, or want no shadow, work on the returned object.
GameObject* Piece(Scene& s, GameObject* parent, const char* name, Shape shape, Vec3 pos, Vec3 scale,
                  float yawDeg, Color color, const char* pattern = "") {
  GameObject* o = s.CreateObject(name, parent);
  o->SetLocalPosition(pos);
  o->SetLocalEulerAngles(Vec3(0, yawDeg, 0));
  o->SetLocalScale(scale);
  auto* r = o->AddComponent<MeshRenderer>();
  r->shape = shape;
  r->color = color;
  r->isStatic = true;
  r->texture = pattern;  // the front end paints the pattern of this name (windows, dashes, ...)
  return o;
}

// Takes x before z so that 0 degrees faces +z, like the rotations in the level files: (0, 1) gives
// 0 and (1, 0) gives 90.
float YawOf(Vec2 dir) { return glm::degrees(std::atan2(dir.x, dir.y)); }

constexpr Color kAsphalt{0.22f, 0.22f, 0.24f, 1};
constexpr Color kMarking{0.95f, 0.95f, 0.9f, 1};
constexpr Color kPavement{0.62f, 0.6f, 0.57f, 1};
constexpr Color kTrunk{0.4f, 0.28f, 0.18f, 1};
constexpr Color kLeaves{0.2f, 0.45f, 0.2f, 1};
constexpr Color kShelterFrame{0.3f, 0.35f, 0.45f, 1};
constexpr Color kShelterGlass{0.6f, 0.75f, 0.85f, 0.5f};
constexpr Color kLampPost{0.25f, 0.27f, 0.3f, 1};
constexpr Color kLampHead{0.85f, 0.85f, 0.8f, 1};
constexpr Color kStopSign{0.1f, 0.35f, 0.75f, 1};
constexpr Color kStopSignMark{0.98f, 0.85f, 0.1f, 1};
constexpr Color kCarColors[6] = {{0.75f, 0.1f, 0.1f, 1}, {0.15f, 0.3f, 0.65f, 1}, {0.9f, 0.9f, 0.9f, 1},
                                 {0.2f, 0.2f, 0.22f, 1}, {0.2f, 0.5f, 0.3f, 1},  {0.8f, 0.6f, 0.15f, 1}};
constexpr Color kCarGlass{0.15f, 0.2f, 0.27f, 1};
constexpr Color kCarTyre{0.08f, 0.08f, 0.08f, 1};

// A small car of boxes, nose along `yaw`: body, glasshouse, four wheels.
void ParkedCar(Scene& s, GameObject* parent, Vec3 pos, float yaw, Color body) {
  // The parts are placed relative to the car, which has its origin on the ground and its nose
  // towards +z; the cabin sits 0.2 back from the middle. The wheels are 0.66 high and centred at
  // 0.33, so they touch the ground. The car is scenery without a collider.
  GameObject* car = s.CreateObject("ParkedCar", parent);
  car->SetLocalPosition(pos);
  car->SetLocalEulerAngles(Vec3(0, yaw, 0));
  Piece(s, car, "Body", Shape::Cube, Vec3(0, 0.65f, 0), Vec3(1.8f, 0.7f, 4.2f), 0, body);
  Piece(s, car, "Cabin", Shape::Cube, Vec3(0, 1.3f, -0.2f), Vec3(1.6f, 0.6f, 2.2f), 0, kCarGlass);
  for (float x : {-0.8f, 0.8f})
    for (float z : {-1.35f, 1.35f})
      Piece(s, car, "Wheel", Shape::Cube, Vec3(x, 0.33f, z), Vec3(0.3f, 0.66f, 0.66f), 0, kCarTyre);
}

}  // namespace

void BuildLevelWorld(Scene& s, GameObject* parent, const LevelWorld& w) {
  GameObject* root = s.CreateObject("World", parent);
  GameObject* ground = s.CreateObject("Ground", root);
  ground->SetLocalPosition(Vec3(w.groundCenter.x, -0.05f, w.groundCenter.y));
  ground->AddComponent<Ground>()->color = w.groundColor;

  // Where the roads cross: each road keeps the distances along it at which another road crosses
  // it and that road's width. Pavements stop at the crossing roads; zebra crossings, lamps and
  // parked cars go where the bus passes (near its route), so the town's far streets stay cheap.
  struct Crossing {
    float along, width;
    Vec2 at;
  };
  // One list per road, with the same index as w.roads. Each pair is visited from both sides,
  // because each road needs the distance along itself and the other's width.
  std::vector<std::vector<Crossing>> crossings(w.roads.size());
  for (size_t i = 0; i < w.roads.size(); ++i)
    for (size_t j = 0; j < w.roads.size(); ++j) {
      if (i == j) continue;
      const RoadSegment &a = w.roads[i], &b = w.roads[j];
      Vec2 da = a.to - a.from, db = b.to - b.from;
      // The cross product of the two directions; it is the divisor below, so parallel roads and
      // roads without length must be skipped first.
      float den = da.x * db.y - da.y * db.x;
      if (std::fabs(den) < 1e-4f) continue;  // parallel
      Vec2 ab = b.from - a.from;
      // Solves a.from + da * ta = b.from + db * tb. For a road from (0, 0) to (100, 0) and one
      // from (40, -20) to (40, 20), den is 4000, ta is 0.4 and tb is 0.5: they meet 40 along the
      // first. Shares of exactly 0 and 1 count, so a road ending on another's centre line still
      // makes a crossing.
      float ta = (ab.x * db.y - ab.y * db.x) / den, tb = (ab.x * da.y - ab.y * da.x) / den;
      if (ta < 0 || ta > 1 || tb < 0 || tb > 1) continue;
      crossings[i].push_back({ta * glm::length(da), b.width, a.from + da * ta});
    }
  // True when p lies closer than `within` to some segment of the route. A route of fewer than two
  // points has no segments, so the town then gets no street lamps, zebra crossings or parked cars.
  auto nearRoute = [&](Vec2 p, float within) {
    for (size_t k = 0; k + 1 < w.route.size(); ++k) {
      Vec2 a = w.route[k], d = w.route[k + 1] - a;
      float l2 = glm::dot(d, d);
      // The share along the segment nearest to p, clamped so that points beyond an end measure to
      // that end. Two equal route points would divide by zero; t = 0 measures to the point itself.
      float t = l2 > 1e-6f ? std::clamp(glm::dot(p - a, d) / l2, 0.0f, 1.0f) : 0;
      if (glm::length(a + d * t - p) < within) return true;
    }
    return false;
  };
  // The state must start at anything but zero, as the shifts and xors below would keep zero at
  // zero.
  uint32_t decorSeed = 2166136261u;  // the same town on every run
  // An xorshift step on 32 bits. The low 16 bits divided by 65536 give a value from 0 up to, but
  // not including, 1.
  auto nextRandom = [&] {
    decorSeed ^= decorSeed << 13;
    decorSeed ^= decorSeed >> 17;
    decorSeed ^= decorSeed << 5;
    return (decorSeed & 0xffff) / 65536.0f;
  };

  for (size_t ri = 0; ri < w.roads.size(); ++ri) {
    const RoadSegment& r = w.roads[ri];
    Vec2 d = r.to - r.from;
    float len = glm::length(d);
    // A road without length has no direction, and the division by len below would fail.
    if (len < 0.01f) continue;
    Vec2 mid = (r.from + r.to) * 0.5f;
    float yaw = YawOf(d);
    // Roads overlap at junctions by half a width so the corners are filled.
    Piece(s, root, "Road", Shape::Cube, Vec3(mid.x, -0.04f, mid.y), Vec3(r.width, 0.1f, len + r.width), yaw,
          kAsphalt)
        ->GetComponent<MeshRenderer>()
        ->castShadow = false;
    Vec2 dir = d / len;
    // Across the road: for a road running towards +z this is +x. `at` uses it to turn a distance
    // along and a signed distance from the centre line into a ground position.
    Vec2 side(dir.y, -dir.x);
    auto at = [&](float along, float across) { return r.from + dir * along + side * across; };
    // Stretches of pavement between the crossing roads.
    std::vector<Crossing> cs = crossings[ri];
    // The stretches are cut from one end to the other, which works only with the crossings in
    // order.
    std::sort(cs.begin(), cs.end(), [](const Crossing& a, const Crossing& b) { return a.along < b.along; });
    std::vector<std::pair<float, float>> stretches;
    // Starts half a width before the road's first point, as the asphalt does. For a road 100 long
    // and 10 wide, crossed at 40 by one 8 wide, the stretches are -5 to 36 and 44 to 105.
    float from = -r.width * 0.5f;
    for (const Crossing& c : cs) {
      stretches.push_back({from, c.along - c.width * 0.5f});
      from = c.along + c.width * 0.5f;
    }
    stretches.push_back({from, len + r.width * 0.5f});
    // Lives outside the loop over the stretches, so the alternation carries on past a crossing.
    int lampSide = 1;
    for (auto [a, b] : stretches) {
      // Crossings close together can leave a tiny or even negative stretch; both are dropped here.
      if (b - a < 1) continue;
      for (float sign : {-1.0f, 1.0f}) {
        // The strip is 2.5 wide and centred 1.25 beyond the road's edge, so it begins right at the
        // edge. Its top is at 0.1, above the asphalt's 0.01, which makes a low kerb.
        Vec2 p = at((a + b) * 0.5f, sign * (r.width * 0.5f + 1.25f));
        Piece(s, root, "Pavement", Shape::Cube, Vec3(p.x, 0.0f, p.y), Vec3(2.5f, 0.2f, b - a), yaw, kPavement, "paving")
            ->GetComponent<MeshRenderer>()
            ->castShadow = false;
      }
      // Street lamps every 30 m or so, alternating sides, on the stretches the bus drives past.
      for (float t = a + 12; t < b - 6; t += 30) {
        if (!nearRoute(at(t, 0), r.width)) continue;
        // Flipped after the route test, so places without a lamp do not upset the alternation.
        lampSide = -lampSide;
        Vec2 pole = at(t, lampSide * (r.width * 0.5f + 2.2f));
        // The head is 2.2 wide and centred 1.2 beyond the edge. It spans 0.1 to 2.3, which reaches
        // from the kerb to the pole at 2.2.
        Vec2 head = at(t, lampSide * (r.width * 0.5f + 1.2f));
        Piece(s, root, "LampPost", Shape::Cube, Vec3(pole.x, 2.9f, pole.y), Vec3(0.16f, 5.8f, 0.16f), yaw, kLampPost);
        // Its light at night: a pool on the street below it, and what passes under it.
        auto* light = Piece(s, root, "Lamp", Shape::Cube, Vec3(head.x, 5.75f, head.y), Vec3(2.2f, 0.18f, 0.5f), yaw,
                            kLampHead, "lamp")
                          ->AddComponent<PointLight>();
        light->range = 14;
        light->intensity = 2.0f;
      }
      // Now and then a car parked behind the pavement.
      if (b - a > 30 && nearRoute(at((a + b) * 0.5f, 0), r.width) && nextRandom() < 0.45f) {
        // The draws come in a fixed order: whether there is a car, its side, its place, its
        // colour. They are made only for long stretches near the route, so a change to a road or
        // the route can alter the cars after it.
        float sgn = nextRandom() < 0.5f ? -1.0f : 1.0f;
        // Between 30 and 70 percent of the stretch, which keeps the car clear of the junctions. At
        // 3.6 beyond the edge, a car 1.8 wide begins at 2.7, just behind the pavement.
        Vec2 p = at(a + (b - a) * (0.3f + 0.4f * nextRandom()), sgn * (r.width * 0.5f + 3.6f));
        ParkedCar(s, root, Vec3(p.x, 0, p.y), yaw, kCarColors[static_cast<size_t>(nextRandom() * 6) % 6]);
      }
    }
    // The centre line, in dashes, and the zebra crossings where the route meets a crossing road.
    Piece(s, root, "Marking", Shape::Cube, Vec3(mid.x, 0.02f, mid.y), Vec3(0.25f, 0.02f, len), yaw, kMarking, "dashes")
        ->GetComponent<MeshRenderer>()
        ->castShadow = false;
    for (const Crossing& c : cs) {
      // Measured from the junction itself with this road's width, so crossings the bus does not
      // come near stay bare.
      if (!nearRoute(c.at, r.width)) continue;
      for (float sign : {-1.0f, 1.0f}) {
        // One zebra on either side of the crossing road. A crossing at 40 with width 8 puts them
        // at 34.2 and 45.8; each is 2.6 deep, so it begins 0.5 from the other road's edge.
        float t = c.along + sign * (c.width * 0.5f + 1.8f);
        // Where the road ends at the junction, one side has no road to paint: a crossing at 0
        // gives a negative distance and is left out.
        if (t < 0 || t > len) continue;
        Vec2 p = at(t, 0);
        // Slightly higher than the dashes of the centre line, so the stripes cover them where the
        // two overlap.
        Piece(s, root, "Zebra", Shape::Cube, Vec3(p.x, 0.025f, p.y), Vec3(r.width - 1.0f, 0.02f, 2.6f), yaw, kMarking, "zebra")
            ->GetComponent<MeshRenderer>()
            ->castShadow = false;
      }
    }
  }

  for (const Block& b : w.blocks) {
    // The position is the cube's middle, so half the height puts its foot on the ground.
    GameObject* o = Piece(s, root, "Building", Shape::Cube, Vec3(b.pos.x, b.size.y * 0.5f, b.pos.y), b.size, b.rot,
                          b.color, "facade");
    if (b.solid) o->AddComponent<BoxCollider>();  // unit box, scaled with the object
    // A darker roof slab reads as a roof from the chase camera.
    Color roof{b.color.r * 0.6f, b.color.g * 0.6f, b.color.b * 0.6f, 1};
    // A child of the scaled building, so these numbers are shares of it: 0.5 is the top face and
    // 1.02 an overhang of one percent on each side. The rotation comes from the building too.
    Piece(s, o, "Roof", Shape::Cube, Vec3(0, 0.5f, 0), Vec3(1.02f, 0.04f, 1.02f), 0, roof);
  }

  for (const Wall& wall : w.walls) {
    // A wall has a collider but nothing to draw. It is 3 high and centred at 1.5; the object
    // itself is unscaled, so the box carries the real size.
    GameObject* o = s.CreateObject("Wall", root);
    o->SetLocalPosition(Vec3(wall.pos.x, 1.5f, wall.pos.y));
    o->SetLocalEulerAngles(Vec3(0, wall.rot, 0));
    o->AddComponent<BoxCollider>()->size = Vec3(wall.size.x, 3, wall.size.y);
  }

  for (const Tree& t : w.trees) {
    // A square trunk: a third of a round one's vertices, and the crown hides it but for a stub.
    GameObject* trunk = Piece(s, root, "Tree", Shape::Cube, Vec3(t.pos.x, 1.5f, t.pos.y), Vec3(0.45f, 3, 0.45f), 0, kTrunk);
    // Only the trunk can be hit; the crown has no collider, whatever "solid" says.
    if (t.solid) trunk->AddComponent<CapsuleCollider>()->radius = 0.5f;
    Piece(s, root, "Leaves", Shape::Sphere, Vec3(t.pos.x, 4, t.pos.y), Vec3(3, 3, 3), 0, kLeaves);
  }

  for (const Shelter& sh : w.shelters) {
    // The parts are placed relative to the shelter and turn with it. The back is at +z, so the
    // open side faces -z. None of them gets a collider.
    GameObject* o = s.CreateObject("Shelter", root);
    o->SetLocalPosition(Vec3(sh.pos.x, 0, sh.pos.y));
    o->SetLocalEulerAngles(Vec3(0, sh.rot, 0));
    Piece(s, o, "Roof", Shape::Cube, Vec3(0, 2.6f, 0), Vec3(4, 0.15f, 1.8f), 0, kShelterFrame);
    Piece(s, o, "Back", Shape::Cube, Vec3(0, 1.3f, 0.8f), Vec3(4, 2.5f, 0.08f), 0, kShelterGlass);
    Piece(s, o, "PostL", Shape::Cube, Vec3(-1.9f, 1.3f, -0.8f), Vec3(0.12f, 2.6f, 0.12f), 0, kShelterFrame);
    Piece(s, o, "PostR", Shape::Cube, Vec3(1.9f, 1.3f, -0.8f), Vec3(0.12f, 2.6f, 0.12f), 0, kShelterFrame);
    Piece(s, o, "Bench", Shape::Cube, Vec3(0, 0.45f, 0.5f), Vec3(3, 0.1f, 0.5f), 0, kShelterFrame);
    // The stop's sign on its pole, beside the shelter where the driver sees it coming.
    Piece(s, o, "SignPost", Shape::Cube, Vec3(-2.8f, 1.5f, -0.6f), Vec3(0.1f, 3, 0.1f), 0, kLampPost);
    Piece(s, o, "Sign", Shape::Cube, Vec3(-2.8f, 2.75f, -0.6f), Vec3(0.7f, 0.7f, 0.06f), 0, kStopSign);
    Piece(s, o, "SignMark", Shape::Cube, Vec3(-2.8f, 2.75f, -0.6f), Vec3(0.4f, 0.4f, 0.08f), 0, kStopSignMark);
    // A lamp under the roof, lit at night over the waiting passengers.
    GameObject* lamp = Piece(s, o, "Lamp", Shape::Cube, Vec3(0, 2.48f, -0.2f), Vec3(1.6f, 0.08f, 0.3f), 0, kLampHead, "lamp");
    auto* light = s.CreateObject("Light", lamp)->AddComponent<PointLight>();
    light->range = 12;
    light->intensity = 1.4f;
  }
}

namespace {
// The played level's index into the build's per-level lists, or -1 (no overflow for any levelNo).
int PlayedIndex(const GameplayBuild& b, size_t listSize) {
  // The lower bound is tested first, so the cast sees a positive number and the subtraction cannot
  // overflow.
  return b.levelNo >= 1 && static_cast<size_t>(b.levelNo) <= listSize ? b.levelNo - 1 : -1;
}
}  // namespace

void BuildPlayedLevelWorld(GameplayBuild& b) {
  // Both lists are indexed below, so the shorter one sets the limit.
  const int i = PlayedIndex(b, std::min(b.levelRoots.size(), b.levelDocs.size()));
  if (i < 0) return;
  GameObject* root = b.levelRoots[static_cast<size_t>(i)];
  const auto& doc = b.levelDocs[static_cast<size_t>(i)];
  if (!root || !doc) return;  // the file itself could not be read; already reported
  const std::string file = i < static_cast<int>(b.levelFiles.size()) ? b.levelFiles[static_cast<size_t>(i)] : "";
  try {
    // Assigned only once parsing has succeeded; after an exception playedWorld is what it was
    // before. The traffic step reads its route from here.
    b.playedWorld = ParseLevelWorld(*doc, file);
    BuildLevelWorld(b.scene, b.environment ? b.environment : root, b.playedWorld);
  } catch (const std::exception& e) {
    b.scene.engine().log().Error(e.what());
    // The first error for a level wins, as it is the one shown to the player. The log gets each of
    // them.
    if (i < static_cast<int>(b.levelErrors.size()) && b.levelErrors[static_cast<size_t>(i)].empty())
      b.levelErrors[static_cast<size_t>(i)] = e.what();
  }
}

void ReturnToMenuOnLevelError(GameplayBuild& b) {
  const int i = PlayedIndex(b, b.levelErrors.size());
  // A level number outside the list and a level without an error both leave the scene as it is.
  if (i < 0 || b.levelErrors[static_cast<size_t>(i)].empty()) return;
  Scene& s = b.scene;
  // Its own canvas above the HUD's panels; the briefing, which would start the broken level, goes.
  GameObject* panel = s.CreateObject("LevelError");
  panel->AddComponent<Canvas>()->sortOrder = 10;
  // The panel may be absent from the scene, hence the test.
  if (GameObject* briefing = s.FindPath("PanelCanvas/TextPanel")) briefing->SetActive(false);
  auto* bg = panel->AddComponent<Image>();
  bg->rect = Rect{190, 220, 900, 260};
  bg->color = Color{0.1f, 0.05f, 0.05f, 0.9f};
  auto* title = s.CreateObject("Title", panel)->AddComponent<Text>();
  title->rect = Rect{190, 235, 900, 60};
  title->text = N_("This level cannot be played");
  title->fontSize = 40;
  auto* text = s.CreateObject("Text", panel)->AddComponent<Text>();
  text->rect = Rect{210, 300, 860, 160};
  text->text = b.levelErrors[static_cast<size_t>(i)];
  text->translated = false;  // what is wrong with the file, naming its fields: for whoever mends it
  text->fontSize = 22;
  // This component's OnStart begins the countdown that leaves the scene; without it the message
  // would stay up.
  panel->AddComponent<LevelErrorReturn>();
}

namespace {
// A coroutine: it is suspended at the wait and loads the menu when resumed. The engine is held by
// reference and must outlive the wait, while the seconds are copied.
Sequence BackToMenu(Engine& e, float seconds) {
  co_await WaitRealSeconds{seconds};
  e.LoadScene("MainMenu");
}
}  // namespace

// Passes on the component's own `seconds` as they are at the start; changing them later has no
// effect on a running wait.
void LevelErrorReturn::OnStart() { StartSequence("BackToMenu", BackToMenu(engine(), seconds)); }

}  // namespace bg
