#include "frontend/scene_batches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <tuple>

#include "frontend/car_mesh.h"
#include "frontend/figure_mesh.h"
#include "frontend/renderer.h"
#include "platform/animator_poses.h"
#include "platform/car_look.h"
#include "platform/figure.h"
#include "platform/media.h"
#include "platform/physics.h"

namespace bg::frontend {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Beyond this many metres from the eye a person is a few pixels high and drawn with a few parts.
constexpr float kFigureDetailReach = 45;
// Beyond this a car is drawn without its wheels and bumpers.
constexpr float kCarDetailReach = 70;

uint64_t Mix(uint64_t h, uint64_t v) {
  // 64-bit FNV-style combine; collisions only cost a missed rebuild check, never memory safety.
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}
uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

glm::mat4 LocalMatrix(const GameObject& o) {
  return glm::translate(glm::mat4(1), o.localPosition()) * glm::mat4_cast(o.localRotation()) *
         glm::scale(glm::mat4(1), o.localScale());
}

struct StaticEntry {
  Shape shape;
  glm::mat4 model;
  Color color;
  Material material;
};

// A group whose footprint throws one contact shadow: a rigid body or an animated character.
struct ShadowGroup {
  Vec3 min{1e30f}, max{-1e30f};
  bool any = false;
  void Add(const glm::mat4& m) {
    for (int i = 0; i < 8; ++i) {
      Vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
      Vec3 w = Vec3(m * glm::vec4(corner, 1));
      min = glm::min(min, w);
      max = glm::max(max, w);
    }
    any = true;
  }
};

// Where an object is drawn: its parent's placement, its own transform, and the turn an animator or
// a spin gives it on screen. Worked out only when asked for: the town's static pieces are walked
// every frame to notice a change, and their matrices are needed only when the merged geometry is
// built again.
class Placement {
 public:
  Placement(const Placement* parent, const GameObject& object, const glm::mat4* pose)
      : parent_(parent), object_(object), pose_(pose) {}
  const glm::mat4& World() const {
    if (!known_) {
      world_ = parent_ ? parent_->World() * LocalMatrix(object_) : LocalMatrix(object_);
      if (pose_) world_ = world_ * *pose_;
      known_ = true;
    }
    return world_;
  }

 private:
  const Placement* parent_;
  const GameObject& object_;
  const glm::mat4* pose_;
  mutable bool known_ = false;
  mutable glm::mat4 world_;
};

class Collector {
 public:
  // What a walk gathers: the frame's moving things and the signature of the static set, or the
  // static pieces alone with their matrices, to merge.
  enum Mode { kFrame, kStatics };
  // `sunSlant`: how far a shadow falls along the ground per metre of height (from the sun's direction).
  Collector(Mode mode, double time, SceneBatches& out, Vec2 sunSlant, Vec3 eye, const ViewVolume* view)
      : mode_(mode), time_(time), out_(out), sunSlant_(sunSlant), eye_(eye), view_(view) {}

  void Walk(const GameObject& o, const Placement* parent, ShadowGroup* group) {
    if (!o.activeInHierarchy()) return;
    const Animator* anim = o.GetComponent<Animator>();
    const Figure* figure = mode_ == kFrame ? o.GetComponent<Figure>() : nullptr;
    if (figure && !figure->isActiveAndEnabled()) figure = nullptr;
    const bool animated = anim && anim->enabled(), // Pickups turn about their up axis so they read as collectable.
        spins = o.GetComponent<PickupLook>() != nullptr;
    const int gait = animated ? anim->GetInteger(kGaitParameter) : Gait::kStanding;
    glm::mat4 pose(1);
    // A figure takes its animator's turn (a fall) as a whole; its gait poses its limbs instead.
    if (animated) pose = AnimatorPose(anim->state(), anim->stateTime(), figure ? Gait::kStanding : gait, time_);
    if (spins) pose = pose * glm::rotate(glm::mat4(1), static_cast<float>(std::fmod(time_ * 2.0, 2 * kPi)), Vec3(0, 1, 0));
    const Placement at(parent, o, animated || spins ? &pose : nullptr);

    ShadowGroup own;
    ShadowGroup* g = group;
    const CarLook* car = o.GetComponent<CarLook>();
    if (car && !car->isActiveAndEnabled()) car = nullptr;
    const bool startsGroup = mode_ == kFrame && !group && (anim || figure || car || o.GetComponent<RigidBody>());
    if (startsGroup) g = &own;

    for (auto& c : o.components()) {
      auto* mr = ComponentAs<MeshRenderer>(c.get());
      if (!mr || !mr->enabled() || !mr->isActiveAndEnabled()) continue;
      const bool transparent = mr->color.a < 0.999f, merged = mr->isStatic && !transparent;
      const Material mat = mr->texture.empty() ? Material::Plain : MaterialOf(mr->texture);
      if (mode_ == kStatics) {
        if (merged) statics_.push_back({mr->shape, at.World(), mr->color, mat});
        continue;
      }
      ++out_.rendererCount;
      if (merged) {
        ++staticCount_;
        sig_ = Mix(sig_, static_cast<uint64_t>(mat));
        sig_ = Mix(sig_, reinterpret_cast<uintptr_t>(mr));
        sig_ = Mix(sig_, o.poseVersion());
        sig_ = Mix(sig_, static_cast<uint64_t>(mr->shape));
        sig_ = Mix(sig_, Bits(mr->color.r) ^ (Bits(mr->color.g) << 1) ^ (Bits(mr->color.b) << 2));
      } else if (ShapeSeen(at.World())) {
        AppendShape(mr->shape, at.World(), mr->color, transparent ? out_.transparent : out_.dynamicOpaque, mat,
                    out_.movingCell);
      }
      if (g && mr->castShadow && mr->shape != Shape::Plane && mr->shape != Shape::Quad) g->Add(at.World());
    }
    if (figure) AddFigure(*figure, gait, at.World(), g);
    if (car) AddCar(*car, o, at.World(), g);
    for (const GameObject* ch : o.children()) Walk(*ch, &at, g);

    if (startsGroup && own.any) {
      Vec3 c = (own.min + own.max) * 0.5f;
      float rx = std::max(0.2f, (own.max.x - own.min.x) * 0.6f);
      float rz = std::max(0.2f, (own.max.z - own.min.z) * 0.6f);
      // Pushed away from the sun by a third of the object's height, a little longer that way.
      Vec2 off = sunSlant_ * ((own.max.y - own.min.y) * 0.35f);
      const Vec3 centre(c.x + off.x, own.min.y, c.z + off.y);
      const Vec3 radius(rx + std::fabs(off.x) * 0.5f, 0.1f, rz + std::fabs(off.y) * 0.5f);
      if (Seen(centre - radius, centre + radius))
        AppendContactShadow(Vec3(centre.x, 0, centre.z), radius.x, radius.z, 0.45f, own.min.y, out_.transparent);
    }
  }

  // A person's parts join the moving geometry; far off, a few of them.
  void AddFigure(const Figure& f, int gait, const glm::mat4& world, ShadowGroup* g) {
    const glm::mat4 bounds = world * FigureBounds(f);
    if (g && gait != Gait::kSeated) g->Add(bounds);
    if (!ShapeSeen(bounds)) return;
    const float far = glm::length(Vec3(world[3]) - eye_);
    for (const FigurePart& p : PoseFigure(f, gait, time_, far > kFigureDetailReach ? FigureDetail::Far : FigureDetail::Full))
      AppendShape(p.shape, world * p.model, p.color, out_.dynamicOpaque, Material::Plain, out_.movingCell);
  }

  // A car: a parked one is part of the static set (merged with the town), a moving one its shape's
  // mesh in the frame's moving geometry.
  void AddCar(const CarLook& car, const GameObject& o, const glm::mat4& world, ShadowGroup* g) {
    if (car.parked) {
      if (mode_ == kStatics) {
        for (const CarPart& p : CarParts(car)) statics_.push_back({p.shape, world * p.model, p.color, p.material});
        return;
      }
      ++staticCount_;
      sig_ = Mix(sig_, reinterpret_cast<uintptr_t>(&car));
      sig_ = Mix(sig_, o.poseVersion());
      sig_ = Mix(sig_, Bits(car.paint.r) ^ (Bits(car.paint.g) << 1) ^ (Bits(car.paint.b) << 2) ^ static_cast<uint64_t>(car.shape));
    }
    if (mode_ != kFrame) return;
    const glm::mat4 bounds = world * CarBounds();
    if (g) g->Add(bounds);
    if (!car.parked && ShapeSeen(bounds))
      AppendCar(car, world, out_.dynamicOpaque, glm::length(Vec3(world[3]) - eye_) > kCarDetailReach);
  }

  // Whether something inside the world box lo..hi can show in the view.
  bool Seen(Vec3 lo, Vec3 hi) const {
    return !view_ || (glm::length(glm::clamp(eye_, lo, hi) - eye_) < view_->reach && BoxInView(view_->viewProj, lo, hi));
  }
  // The same for a shape placed by `model` (shapes fill the unit box): the world box round it
  // reaches half of each model axis's extent along each world axis.
  bool ShapeSeen(const glm::mat4& model) const {
    const Vec3 centre(model[3]);
    const Vec3 half = 0.5f * (glm::abs(Vec3(model[0])) + glm::abs(Vec3(model[1])) + glm::abs(Vec3(model[2])));
    return Seen(centre - half, centre + half);
  }

  // Changes whenever the static set or a static piece's pose changes (after a kFrame walk).
  uint64_t Signature() const { return Mix(sig_, staticCount_); }

  // Merges the static pieces listed by a kStatics walk into the frame's static geometry.
  void Merge() {
    // Fog is worked out at the vertices: a long street of one box would take the fog of its far
    // ends all along it, right up to the bus. Pieces at most this long keep every corner near
    // enough to what it covers (the fog starts 25 m out at the least).
    constexpr float kStaticCell = 24;
    // Grouped by ground cell so the renderer can skip the cells out of view: the software driver
    // transforms every vertex it is given on the main thread.
    constexpr float kCell = 40;
    // Within a cell, one chunk per kind of surface, so the renderer can draw each with its own
    // program.
    auto cell = [](const StaticEntry& e) {
      return std::tuple<int, int, Surface>(static_cast<int>(std::floor(e.model[3].x / kCell)),
                                           static_cast<int>(std::floor(e.model[3].z / kCell)), SurfaceOf(e.material));
    };
    std::stable_sort(statics_.begin(), statics_.end(),
                     [&](const StaticEntry& a, const StaticEntry& b) { return cell(a) < cell(b); });
    out_.staticOpaque.clear();
    out_.staticChunks.clear();
    size_t n = 0;
    for (auto& e : statics_) n += ShapeVertexCount(e.shape, e.model, kStaticCell);
    // With a sink the chunks go to it one at a time and no copy of the whole town is held here.
    const bool streamed = static_cast<bool>(out_.staticSink);
    if (streamed) out_.staticSink(nullptr, 0, n);
    else out_.staticOpaque.reserve(n);
    std::vector<Vertex> scratch;
    std::vector<Vertex>& dst = streamed ? scratch : out_.staticOpaque;
    size_t written = 0;
    auto closeChunk = [&] {
      if (out_.staticChunks.empty()) return;
      StaticChunk& ch = out_.staticChunks.back();
      const size_t begin = streamed ? 0 : ch.first;
      ch.count = dst.size() - begin;
      Vec3 lo(1e30f), hi(-1e30f);
      for (size_t v = begin; v < dst.size(); ++v) {
        Vec3 p(dst[v].px, dst[v].py, dst[v].pz);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      ch.min = lo;
      ch.max = hi;
      if (streamed) {
        out_.staticSink(scratch.data(), scratch.size(), ch.first);
        scratch.clear();
      }
      written += ch.count;
    };
    for (size_t i = 0; i < statics_.size(); ++i) {
      if (i == 0 || cell(statics_[i]) != cell(statics_[i - 1])) {
        closeChunk();
        StaticChunk ch;
        ch.first = written;
        ch.kind = SurfaceOf(statics_[i].material);
        out_.staticChunks.push_back(ch);
      }
      AppendShape(statics_[i].shape, statics_[i].model, statics_[i].color, dst, statics_[i].material, kStaticCell);
    }
    closeChunk();
    out_.staticVertexCount = written;
  }

 private:
  Mode mode_;
  double time_;
  SceneBatches& out_;
  Vec2 sunSlant_;
  Vec3 eye_;
  const ViewVolume* view_;
  std::vector<StaticEntry> statics_;
  uint64_t sig_ = 1469598103934665603ull;
  size_t staticCount_ = 0;
};

void AppendRain(Vec3 eye, double time, float groundY, const ViewVolume* view, std::vector<Vertex>& out) {
  // Streaks in a box around the camera, each falling on its own phase and slanted by the wind;
  // positions come from a hash of the index so the pattern needs no state. Long, pale and dense
  // enough to read as rain at a glance, still one draw of lines. They fall to the ground, which
  // hides nothing under it. With a view, the streaks outside it (most of the box: behind the eye
  // and off to the sides) are left out; the driver would transform them only to drop them.
  constexpr int kDrops = 1400;
  constexpr float kBox = 26, kSpeed = 20, kLength = 1.1f, kWind = 0.18f;
  constexpr float kReach = 7;  // metres above and below the eye
  const float top = eye.y + kReach, fall = std::max(1.0f, top - std::max(eye.y - kReach, groundY + kLength));
  auto hash = [](uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return (x & 0xffffff) / float(0x1000000);
  };
  for (int i = 0; i < kDrops; ++i) {
    float fx = hash(i * 3 + 1), fz = hash(i * 3 + 2), fy = hash(i * 3 + 3);
    float x = std::floor(eye.x / kBox) * kBox + fx * kBox;
    float z = std::floor(eye.z / kBox) * kBox + fz * kBox;
    // Keep the drops centred on the eye as it moves.
    if (x < eye.x - kBox / 2) x += kBox;
    if (x > eye.x + kBox / 2) x -= kBox;
    if (z < eye.z - kBox / 2) z += kBox;
    if (z > eye.z + kBox / 2) z -= kBox;
    float y = top - std::fmod(static_cast<float>(time) * kSpeed + fy * fall, fall);
    if (view && !BoxInView(view->viewProj, Vec3(x, y - kLength, z), Vec3(x + kWind * kLength, y, z))) continue;
    out.push_back(Vertex{x, y, z, 0, 1, 0, 200, 210, 230, 210});
    out.push_back(Vertex{x + kWind * kLength, y - kLength, z, 0, 1, 0, 190, 200, 220, 50});
  }
}

}  // namespace

Surface SurfaceOf(Material m) {
  switch (m) {
    case Material::Facade: return Surface::Facade;
    case Material::Dashes:
    case Material::Zebra:
    case Material::Paving: return Surface::Ground;
    default: return Surface::Plain;
  }
}

glm::mat4 AnimatorPose(const std::string& state, double stateTime, int gait, double time) {
  glm::mat4 pose(1);
  const StatePose* p = PoseOfState(state);
  if (p) pose = glm::rotate(pose, p->AngleAt(stateTime), Vec3(p->axis[0], p->axis[1], p->axis[2]));
  if (p && !p->keepsGait) return pose;
  if (gait == Gait::kWalking) {
    // A small bob and sway.
    float phase = static_cast<float>(std::fmod(time * 9.0, 2 * kPi));
    pose = glm::translate(pose, Vec3(0, 0.06f * std::fabs(std::sin(phase)), 0));
    pose = glm::rotate(pose, 0.06f * std::sin(phase), Vec3(0, 0, 1));
  } else if (gait == Gait::kSeated) {
    // Lower and a little squashed.
    pose = glm::translate(pose, Vec3(0, -0.25f, 0)) * glm::scale(glm::mat4(1), Vec3(1, 0.8f, 1));
  }
  return pose;
}

bool BoxInView(const glm::mat4& m, Vec3 lo, Vec3 hi) {
  // The six planes of the clip volume, from the rows of the matrix (glm is column-major).
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 planes[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                               row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (const auto& p : planes) {
    // The corner furthest along the plane's normal; if even it is behind, the box is out.
    Vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
    if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
  }
  return true;
}

void CollectScene(Engine& engine, double time, Vec3 eye, SceneBatches& out, const ViewVolume* view) {
  out.dynamicOpaque.clear();
  out.transparent.clear();
  out.lines.clear();
  out.rendererCount = 0;
  // The sun of the render settings, as the renderer lights the scene (a high moon at night).
  const Vec3 sun = LightFor(engine.renderSettings()).sunDir;
  const Vec2 slant = sun.y < -0.1f ? Vec2(sun.x, sun.z) / -sun.y : Vec2(0);
  auto walk = [&](Collector& col) {
    for (const Scene* s : {engine.activeScene(), &engine.persistentScene()})
      if (s)
        for (const GameObject* r : s->roots()) col.Walk(*r, nullptr, nullptr);
  };
  const Vec2 sunSlant = glm::clamp(slant, Vec2(-1.5f), Vec2(1.5f));
  Collector frame(Collector::kFrame, time, out, sunSlant, eye, view);
  walk(frame);
  const uint64_t signature = frame.Signature();
  out.staticRebuilt = signature != out.staticSignature;
  if (out.staticRebuilt) {
    // The static set changed (the level opened, or a piece of it showed, hid or moved): a second
    // walk lists its pieces with their matrices.
    Collector statics(Collector::kStatics, time, out, sunSlant, eye, nullptr);
    walk(statics);
    statics.Merge();
    out.staticSignature = signature;
  }
  if (Rain::Falling(engine)) {
    const Ground* ground = Ground::Current(engine);
    AppendRain(eye, time, ground ? ground->gameObject().position().y : -1e9f, view, out.lines);
  }
}

}  // namespace bg::frontend
