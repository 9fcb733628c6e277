#include "frontend/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace bg::frontend {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Low-poly on purpose: llvmpipe shades every pixel on the CPU, and the art style is faceted anyway.
constexpr int kRoundSegments = 8;
constexpr int kSphereRings = 3;

struct LocalVertex {
  Vec3 p, n;
};
using LocalMesh = std::vector<LocalVertex>;

void Tri(LocalMesh& m, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  m.push_back({a, n});
  m.push_back({b, n});
  m.push_back({c, n});
}
void Quad4(LocalMesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {  // counter-clockwise seen from outside
  Tri(m, a, b, c);
  Tri(m, a, c, d);
}

LocalMesh MakeCube() {
  LocalMesh m;
  const float h = 0.5f;
  Vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
               {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
  Quad4(m, p[0], p[3], p[2], p[1]);  // -z
  Quad4(m, p[4], p[5], p[6], p[7]);  // +z
  Quad4(m, p[0], p[4], p[7], p[3]);  // -x
  Quad4(m, p[1], p[2], p[6], p[5]);  // +x
  Quad4(m, p[3], p[7], p[6], p[2]);  // +y
  Quad4(m, p[0], p[1], p[5], p[4]);  // -y
  return m;
}

// The cube with each face cut into a grid, `cuts[axis]` pieces along each axis. Two faces meeting
// at an edge cut it alike, so the grids join without cracks.
LocalMesh MakeCutCube(std::array<int, 3> cuts) {
  LocalMesh m;
  const LocalMesh whole = MakeCube();
  auto axisOf = [](Vec3 d) { return std::fabs(d.x) > 0.5f ? 0 : (std::fabs(d.y) > 0.5f ? 1 : 2); };
  for (size_t f = 0; f + 5 < whole.size(); f += 6) {
    // Quad4's corners a, b, c, d are the first triangle's three and the second's last.
    const Vec3 a = whole[f].p, b = whole[f + 1].p, d = whole[f + 5].p;
    const int nu = cuts[axisOf(b - a)], nv = cuts[axisOf(d - a)];
    auto at = [&](int i, int j) { return a + (b - a) * (float(i) / nu) + (d - a) * (float(j) / nv); };
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) Quad4(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
  }
  return m;
}

LocalMesh MakeSphere() {
  LocalMesh m;
  auto at = [](int ring, int seg) {
    float theta = kPi * ring / kSphereRings;  // 0 at the top
    float phi = 2 * kPi * seg / kRoundSegments;
    return Vec3(0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta), 0.5f * std::sin(theta) * std::sin(phi));
  };
  for (int r = 0; r < kSphereRings; ++r)
    for (int s = 0; s < kRoundSegments; ++s) {
      Vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      if (r > 0) Tri(m, a, b, d);
      if (r < kSphereRings - 1) Tri(m, b, c, d);
    }
  // Smooth normals read better on a sphere even in a faceted style.
  for (auto& v : m) v.n = glm::normalize(v.p);
  return m;
}

LocalMesh MakeCylinder() {
  LocalMesh m;
  for (int s = 0; s < kRoundSegments; ++s) {
    float a0 = 2 * kPi * s / kRoundSegments, a1 = 2 * kPi * (s + 1) / kRoundSegments;
    Vec3 b0(0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)), b1(0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1));
    Vec3 t0 = b0 + Vec3(0, 1, 0), t1 = b1 + Vec3(0, 1, 0);
    size_t first = m.size();
    Quad4(m, b0, t0, t1, b1);
    // Side normals point straight out so the round reads smoothly.
    for (size_t i = first; i < m.size(); ++i) m[i].n = glm::normalize(Vec3(m[i].p.x, 0, m[i].p.z));
    Tri(m, Vec3(0, 0.5f, 0), t1, t0);
    Tri(m, Vec3(0, -0.5f, 0), b0, b1);
  }
  return m;
}

LocalMesh MakeCapsule() {
  // Half-sphere caps a quarter of the height each around a straight body; scaled up along y they
  // stay round enough for the people it draws.
  LocalMesh m;
  std::vector<std::pair<float, float>> rings;  // (y, radius) from the top
  const int capSteps = 2;
  for (int i = 0; i <= capSteps; ++i) {
    float theta = 0.5f * kPi * i / capSteps;
    rings.push_back({0.25f + 0.25f * std::cos(theta), 0.5f * std::sin(theta)});
  }
  for (int i = 0; i <= capSteps; ++i) {
    float theta = 0.5f * kPi * i / capSteps;
    rings.push_back({-0.25f - 0.25f * std::sin(theta), 0.5f * std::cos(theta)});
  }
  auto at = [&](size_t ring, int seg) {
    float phi = 2 * kPi * seg / kRoundSegments;
    return Vec3(rings[ring].second * std::cos(phi), rings[ring].first, rings[ring].second * std::sin(phi));
  };
  for (size_t ring = 0; ring + 1 < rings.size(); ++ring)
    for (int s = 0; s < kRoundSegments; ++s) {
      Vec3 a = at(ring, s), b = at(ring, s + 1), c = at(ring + 1, s + 1), d = at(ring + 1, s);
      if (rings[ring].second > 0) Tri(m, a, b, d);
      if (rings[ring + 1].second > 0) Tri(m, b, c, d);
    }
  for (auto& v : m) {
    float y = v.p.y > 0.25f ? (v.p.y - 0.25f) * 2 : (v.p.y < -0.25f ? (v.p.y + 0.25f) * 2 : 0);
    v.n = glm::normalize(Vec3(v.p.x, y, v.p.z));
  }
  return m;
}

LocalMesh MakePlane() {
  LocalMesh m;
  Quad4(m, Vec3(-0.5f, 0, -0.5f), Vec3(-0.5f, 0, 0.5f), Vec3(0.5f, 0, 0.5f), Vec3(0.5f, 0, -0.5f));
  return m;
}

LocalMesh MakeQuad() {
  LocalMesh m;
  Quad4(m, Vec3(-0.5f, -0.5f, 0), Vec3(-0.5f, 0.5f, 0), Vec3(0.5f, 0.5f, 0), Vec3(0.5f, -0.5f, 0));
  return m;
}

LocalMesh MakeWedge() {
  LocalMesh m;
  const float h = 0.5f;
  Vec3 bl(-h, -h, -h), br(h, -h, -h), fl(-h, -h, h), fr(h, -h, h), tl(-h, h, h), tr(h, h, h);
  Quad4(m, bl, br, fr, fl);            // bottom
  Quad4(m, fl, fr, tr, tl);            // +z face
  Quad4(m, bl, tl, tr, br);            // slope
  Tri(m, bl, fl, tl);                  // -x side
  Tri(m, br, tr, fr);                  // +x side
  return m;
}

// Turns every triangle to face away from `inside` (the shapes are convex), keeping smooth normals
// pointing the same way as the face.
LocalMesh FaceOutwards(LocalMesh m, Vec3 inside) {
  for (size_t i = 0; i + 2 < m.size(); i += 3) {
    Vec3 face = glm::cross(m[i + 1].p - m[i].p, m[i + 2].p - m[i].p);
    Vec3 centre = (m[i].p + m[i + 1].p + m[i + 2].p) / 3.0f;
    if (glm::dot(face, centre - inside) < 0) std::swap(m[i + 1], m[i + 2]);
    for (int k = 0; k < 3; ++k)
      if (glm::dot(m[i + k].n, centre - inside) < 0) m[i + k].n = -m[i + k].n;
  }
  return m;
}

const LocalMesh& Mesh(Shape s) {
  static const std::array<LocalMesh, 7> meshes = {
      FaceOutwards(MakeCube(), Vec3(0)),          FaceOutwards(MakeSphere(), Vec3(0)),
      FaceOutwards(MakeCylinder(), Vec3(0)),      FaceOutwards(MakeCapsule(), Vec3(0)),
      FaceOutwards(MakePlane(), Vec3(0, -1, 0)),  FaceOutwards(MakeQuad(), Vec3(0, 0, 1)),
      FaceOutwards(MakeWedge(), Vec3(0, -0.2f, 0.2f))};
  size_t i = static_cast<size_t>(s);
  return meshes[i < meshes.size() ? i : 0];
}

}  // namespace

void PackColor(const Color& c, uint8_t out[4]) {
  auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  out[0] = b(c.r);
  out[1] = b(c.g);
  out[2] = b(c.b);
  out[3] = b(c.a);
}

size_t ShapeVertexCount(Shape shape) { return Mesh(shape).size(); }

Material MaterialOf(const std::string& texture) {
  static const std::pair<const char*, Material> names[] = {
      {"facade", Material::Facade}, {"dashes", Material::Dashes}, {"zebra", Material::Zebra},
      {"glow", Material::Glow},     {"lamp", Material::NightLamp}, {"paving", Material::Paving}};
  for (const auto& [name, m] : names)
    if (texture == name) return m;
  return Material::Plain;
}

namespace {

// The cube cut into cells at most `cell` metres wide at the model's scale, or the whole one.
const LocalMesh& CubeIn(const glm::mat4& model, float cell) {
  if (cell <= 0) return Mesh(Shape::Cube);
  std::array<int, 3> cuts{};
  for (int axis = 0; axis < 3; ++axis)
    cuts[axis] = std::clamp(static_cast<int>(std::ceil(glm::length(Vec3(model[axis])) / cell)), 1, 16);
  if (cuts == std::array<int, 3>{1, 1, 1}) return Mesh(Shape::Cube);
  static std::map<std::array<int, 3>, LocalMesh> cut;
  auto it = cut.find(cuts);
  if (it == cut.end()) it = cut.emplace(cuts, FaceOutwards(MakeCutCube(cuts), Vec3(0))).first;
  return it->second;
}

}  // namespace

size_t ShapeVertexCount(Shape shape, const glm::mat4& model, float cell) {
  return shape == Shape::Cube ? CubeIn(model, cell).size() : Mesh(shape).size();
}

void AppendShape(Shape shape, const glm::mat4& model, const Color& c, std::vector<Vertex>& out, Material material,
                 float cell) {
  const LocalMesh& mesh = shape == Shape::Cube ? CubeIn(model, cell) : Mesh(shape);
  glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
  uint8_t rgba[4];
  PackColor(c, rgba);
  // A mirroring scale flips the winding; swap two corners so faces stay front-facing.
  bool mirrored = glm::determinant(glm::mat3(model)) < 0;
  size_t base = out.size();
  out.resize(base + mesh.size());
  Vertex* dst = out.data() + base;
  // Face coordinates need the size of each side in metres: the lengths of the model's axes.
  const Vec3 size(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2])));
  auto deci = [](float metres) { return static_cast<uint16_t>(std::clamp(metres * 10.0f, 0.0f, 65535.0f)); };
  // The object's position picks its pattern's variant, the same on every run.
  uint32_t h = static_cast<uint32_t>(std::lround(model[3].x * 10)) * 73856093u ^
               static_cast<uint32_t>(std::lround(model[3].z * 10)) * 19349663u;
  const uint8_t seed = static_cast<uint8_t>((h ^ (h >> 13)) & 255);
  const bool faces = shape == Shape::Cube;
  for (size_t i = 0; i < mesh.size(); ++i) {
    const LocalVertex& v = mesh[i];
    Vec3 p = Vec3(model * glm::vec4(v.p, 1));
    Vec3 n = normalMat * v.n;
    float len = glm::length(n);
    if (len > 1e-8f) n /= len;
    size_t k = i;
    if (mirrored) k = (i % 3 == 1) ? i + 1 : (i % 3 == 2 ? i - 1 : i);
    Vertex out{p.x, p.y, p.z, n.x, n.y, n.z, rgba[0], rgba[1], rgba[2], rgba[3]};
    if (faces) {
      // Sides: across (x or z) and up (y); top and bottom: x and z.
      int across = std::fabs(v.n.x) > 0.5f ? 2 : 0;
      int up = std::fabs(v.n.y) > 0.5f ? 2 : 1;
      out.u = v.p[across] * size[across];
      out.v = v.p[up] * size[up];
      out.halfW = deci(size[across] / 2);
      out.halfH = deci(size[up] / 2);
      bool side = std::fabs(v.n.y) < 0.5f;
      out.material = static_cast<uint8_t>(material == Material::Facade && !side ? Material::Plain : material);
      out.seed = seed;
    } else if (material == Material::Glow || material == Material::NightLamp) {
      out.material = static_cast<uint8_t>(material);
    }
    dst[k] = out;
  }
}

void AppendContactShadow(Vec3 centre, float radiusX, float radiusZ, float alpha, float groundY,
                         std::vector<Vertex>& out) {
  uint8_t a = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
  const int segs = kRoundSegments;
  float y = groundY + 0.03f;  // just above the road so it does not fight with it
  for (int s = 0; s < segs; ++s) {
    float a0 = 2 * kPi * s / segs, a1 = 2 * kPi * (s + 1) / segs;
    Vertex c{centre.x, y, centre.z, 0, 1, 0, 0, 0, 0, a};
    Vertex p0{centre.x + radiusX * std::cos(a0), y, centre.z + radiusZ * std::sin(a0), 0, 1, 0, 0, 0, 0, 0};
    Vertex p1{centre.x + radiusX * std::cos(a1), y, centre.z + radiusZ * std::sin(a1), 0, 1, 0, 0, 0, 0, 0};
    out.push_back(c);
    out.push_back(p1);
    out.push_back(p0);
  }
}

}  // namespace bg::frontend
