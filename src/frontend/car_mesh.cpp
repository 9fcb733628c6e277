#include "frontend/car_mesh.h"

#include <array>

namespace bg::frontend {

namespace {

glm::mat4 T(Vec3 v) { return glm::translate(glm::mat4(1), v); }
glm::mat4 S(Vec3 v) { return glm::scale(glm::mat4(1), v); }
glm::mat4 Box(Vec3 centre, Vec3 size) { return T(centre) * S(size); }

const Color kGlass{0.12f, 0.16f, 0.2f, 1}, kTyre{0.07f, 0.07f, 0.08f, 1};
const Color kHead{1, 0.95f, 0.8f, 1}, kTail{0.75f, 0.05f, 0.04f, 1}, kBrake{1, 0.12f, 0.08f, 1};
const Color kDark{0.2f, 0.2f, 0.2f, 1}, kTrim{0.1f, 0.1f, 0.11f, 1};

// A marker the moving mesh's paint replaces (no part of a car is this colour otherwise).
const Color kPaintMark{1, 0, 1, 1};

struct Dims {
  float length, width, bodyTop, bodyBottom;  // the lower body
  float cabinLength, cabinTop, cabinZ;       // the glass house and its roof
  float wheelBase, wheelRadius;
};

Dims DimsOf(CarShape s) {
  switch (s) {
    case CarShape::Hatchback: return {3.9f, 1.7f, 0.95f, 0.3f, 2.0f, 1.48f, -0.4f, 2.45f, 0.3f};
    case CarShape::Van: return {4.4f, 1.8f, 1.05f, 0.34f, 3.2f, 2.0f, -0.45f, 2.9f, 0.34f};
    case CarShape::Saloon: break;
  }
  return {4.4f, 1.76f, 0.92f, 0.3f, 2.1f, 1.42f, -0.25f, 2.7f, 0.32f};
}

// `axles`: the wheels as one dark box under each axle (parked and far cars), else four round ones.
std::vector<CarPart> Parts(CarShape shape, Color paint, bool parked, bool braking, bool axles) {
  const Dims d = DimsOf(shape);
  std::vector<CarPart> p;
  const float bodyH = d.bodyTop - d.bodyBottom;
  p.push_back({Shape::Cube, Box(Vec3(0, d.bodyBottom + bodyH / 2, 0), Vec3(d.width, bodyH, d.length)), paint, Material::Plain});
  const float cabinH = d.cabinTop - d.bodyTop;
  if (shape == CarShape::Van) {
    // A tall box behind a sloping-fronted cab: the windscreen, then the load space in paint.
    p.push_back({Shape::Cube, Box(Vec3(0, d.bodyTop + cabinH / 2, d.cabinZ - 0.35f), Vec3(d.width - 0.02f, cabinH, d.cabinLength - 0.7f)),
                 paint, Material::Plain});
    p.push_back({Shape::Cube, Box(Vec3(0, d.bodyTop + cabinH * 0.4f, d.cabinZ + d.cabinLength / 2 - 0.35f),
                                  Vec3(d.width - 0.12f, cabinH * 0.8f, 0.7f)),
                 kGlass, Material::Plain});
  } else {
    p.push_back({Shape::Cube, Box(Vec3(0, d.bodyTop + cabinH * 0.45f, d.cabinZ), Vec3(d.width - 0.14f, cabinH * 0.9f, d.cabinLength)),
                 kGlass, Material::Plain});
    p.push_back({Shape::Cube, Box(Vec3(0, d.cabinTop - 0.05f, d.cabinZ), Vec3(d.width - 0.12f, 0.1f, d.cabinLength - 0.25f)), paint,
                 Material::Plain});
  }
  // Bumpers, dark, front and back.
  for (float z : {d.length / 2, -d.length / 2})
    p.push_back({Shape::Cube, Box(Vec3(0, d.bodyBottom + 0.1f, z), Vec3(d.width + 0.04f, 0.2f, 0.12f)), kTrim, Material::Plain});
  // Wheels: a cylinder turned onto its side, standing a little out of the body.
  const glm::mat4 side = glm::rotate(glm::mat4(1), glm::radians(90.0f), Vec3(0, 0, 1));
  for (float z : {d.wheelBase / 2, -d.wheelBase / 2}) {
    if (axles) {
      p.push_back({Shape::Cube, Box(Vec3(0, d.wheelRadius, z), Vec3(d.width + 0.04f, 2 * d.wheelRadius, 2 * d.wheelRadius)), kTyre,
                   Material::Plain});
      continue;
    }
    for (float x : {d.width / 2 - 0.08f, -(d.width / 2 - 0.08f)})
      p.push_back({Shape::Cylinder, T(Vec3(x, d.wheelRadius, z)) * side * S(Vec3(2 * d.wheelRadius, 0.24f, 2 * d.wheelRadius)), kTyre,
                   Material::Plain});
  }
  // Lamps: headlights and tail lights shine at night, the brake lights whenever the car brakes.
  const float lampY = d.bodyTop - 0.17f;
  for (float x : {d.width / 2 - 0.3f, -(d.width / 2 - 0.3f)}) {
    p.push_back({Shape::Cube, Box(Vec3(x, lampY, d.length / 2 + 0.01f), Vec3(0.38f, 0.15f, 0.04f)), parked ? kDark : kHead,
                 parked ? Material::Plain : Material::NightLamp});
    p.push_back({Shape::Cube, Box(Vec3(x, lampY, -d.length / 2 - 0.01f), Vec3(0.34f, 0.15f, 0.04f)),
                 parked ? kTail : braking ? kBrake : kTail,
                 parked ? Material::Plain : braking ? Material::Glow : Material::NightLamp});
  }
  return p;
}

// One shape's mesh, with which vertices take the paint.
struct ShapeMesh {
  std::vector<Vertex> vertices;
  bool built = false;
};

// Far off, the body, the glass house and the axles (the lamps still, for the night): no roof, no
// bumpers.
bool KeptFar(const CarPart& p) { return p.model[1][1] > 0.3f || p.material != Material::Plain; }

const ShapeMesh& MeshOf(CarShape shape, bool braking, bool far) {
  static std::array<ShapeMesh, 4 * kCarShapes> meshes;
  ShapeMesh& m = meshes[static_cast<size_t>(shape) * 4 + (braking ? 1 : 0) + (far ? 2 : 0)];
  if (!m.built) {
    for (const CarPart& part : Parts(shape, kPaintMark, false, braking, far))
      if (!far || KeptFar(part)) AppendShape(part.shape, part.model, part.color, m.vertices, part.material);
    m.built = true;
  }
  return m;
}

}  // namespace

std::vector<CarPart> CarParts(const CarLook& look) {
  // A parked one is part of the town's merged geometry: its few parts, as a far one's.
  std::vector<CarPart> parts = Parts(look.shape, look.paint, look.parked, look.braking && !look.parked, look.parked);
  if (look.parked) std::erase_if(parts, [](const CarPart& p) { return !KeptFar(p); });
  return parts;
}

glm::mat4 CarBounds() { return Box(Vec3(0, 1.0f, 0), Vec3(1.8f, 2.0f, 4.5f)); }

void AppendCar(const CarLook& look, const glm::mat4& world, std::vector<Vertex>& out, bool far) {
  const ShapeMesh& m = MeshOf(look.shape, look.braking && !look.parked, far);
  uint8_t mark[4], paint[4];
  PackColor(kPaintMark, mark);
  PackColor(look.paint, paint);
  const glm::mat3 turn(world);
  const size_t first = out.size();
  out.resize(first + m.vertices.size());
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    Vertex v = m.vertices[i];
    const Vec3 p = Vec3(world * glm::vec4(v.px, v.py, v.pz, 1));
    const Vec3 n = turn * Vec3(v.nx, v.ny, v.nz);
    v.px = p.x, v.py = p.y, v.pz = p.z;
    v.nx = n.x, v.ny = n.y, v.nz = n.z;
    if (v.r == mark[0] && v.g == mark[1] && v.b == mark[2]) v.r = paint[0], v.g = paint[1], v.b = paint[2];
    out[first + i] = v;
  }
}

}  // namespace bg::frontend
