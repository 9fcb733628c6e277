#include "frontend/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "frontend/gl.h"
#ifdef __EMSCRIPTEN__
#include <emscripten/html5_webgl.h>
#include <webgl/webgl1_ext.h>
#endif
#include "platform/camera_view.h"
#include "platform/media.h"

namespace bg::frontend {

namespace {

// GLSL 3.30 and GLSL ES 3.00 differ only in the version line and default precision.
// The software driver shades every pixel on the CPU, and what a pixel costs is mostly the values
// it interpolates: light, the night's lamps and fog are worked out per vertex (the shapes are
// flat-shaded anyway; what the lamps light is cut into pieces small enough for their light to fall
// across it), a plain surface interpolates one colour, and each pattern gets its own program with
// only the values it needs (the driver runs every branch of a shader for every pixel).
const char* kVertexBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aFace;      // metres from the face's centre
layout(location = 4) in vec2 aHalf;      // half the face's size, decimetres
layout(location = 5) in vec2 aMaterial;  // material, seed
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // metres where the fog begins and where it hides everything (0 0: none)
uniform float uLit;
uniform float uNight;
uniform float uSky;      // 1: at infinity, behind everything drawn before
out vec4 vColor;         // lit and fogged: all a plain surface needs
out vec4 vLight;         // light on the surface, and how much of it the fog leaves (a)
flat out vec4 vBase;     // the surface's own colour, for the patterns to change
out vec3 vGrid;          // facades: window column and floor (in cells), metres above the wall's foot
flat out vec4 vCell;     // facades: columns, floors, the door's column, seed
out vec2 vPat;           // ground patterns: along the dashes or across the stripes, or the slab grid
flat out float vMat;
#if LAMPS
uniform int uLamps;
uniform vec3 uLampPos[4];
uniform vec3 uLampColor[4];
uniform float uLampRange[4];
#endif
void main() {
  gl_Position = uViewProj * vec4(aPos, 1.0);
  if (uSky > 0.5) gl_Position.z = gl_Position.w;
  vec3 n = aNormal;
  // Sky-facing surfaces get more of the ambient light: a cheap depth cue for flat shapes.
  vec3 ambient = uAmbient * (0.65 + 0.35 * n.y);
  float sun = max(dot(n, -uSunDir), 0.0);
  int m = int(aMaterial.x + 0.5);
  // Lights shine by themselves: glowing ones always, lamps at night.
  bool lamp = m == 5 && uNight > 0.5;
  bool shines = m == 4 || lamp;
  vec3 light = shines ? vec3(1.0) : mix(vec3(1.0), ambient + uSunColor * sun, uLit);
  vec4 base = lamp ? vec4(1.0, 0.9, 0.62, aColor.a) : aColor;
  float d = length(aPos - uEye);
  float fog = uFogRange.y > 0.0 ? clamp((uFogRange.y - d) / (uFogRange.y - uFogRange.x), 0.0, 1.0) : 1.0;
  vColor = vec4(mix(uFogColor, base.rgb * light, fog), base.a);
#if LAMPS
  if (!shines) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uLamps; ++i) {
      vec3 d = uLampPos[i] - aPos;
      float dist = length(d);
      float fall = clamp(1.0 - dist / uLampRange[i], 0.0, 1.0);
      sum += uLampColor[i] * (fall * fall * (0.35 + 0.65 * max(dot(n, d / max(dist, 0.001)), 0.0)));
    }
    vColor.rgb += base.rgb * fog * sum;
  }
#endif
  vLight = vec4(light, fog);
  vBase = base;
  vMat = float(m);
  vec2 halfSize = aHalf * 0.1;
  vGrid = vec3(0.0);
  vCell = vec4(0.0, 0.0, -1.0, 0.0);
  if (m == 1) {
    // A grid of windows centred on the wall, floors of about 3 m, a door in the middle of the
    // ground floor; the seed picks the building's floor height and window spacing.
    float seed = aMaterial.y;
    float floorH = 3.0 + mod(seed, 3.0) * 0.35;
    float colW = 2.6 + mod(floor(seed / 3.0), 3.0) * 0.6;
    float cols = max(1.0, floor((2.0 * halfSize.x - 1.2) / colW));
    float h = aFace.y + halfSize.y;
    vGrid = vec3((aFace.x + cols * colW * 0.5) / colW, h / floorH, h);
    vCell = vec4(cols, floor((2.0 * halfSize.y - 0.8) / floorH), floor(cols * 0.5), seed);
  }
  vPat = m == 2 ? vec2((aFace.y + halfSize.y) / 6.0, 0.0)      // 3 m dashes, 3 m gaps
       : m == 3 ? vec2((aFace.x + halfSize.x) / 1.2, 0.0)      // stripes across the crossing
       : m == 6 ? (aFace + halfSize) / 1.25                    // slabs
       : vec2(0.0);
}
)";

// KIND 0 plain, 1 facades, 2 ground patterns (dashes, stripes, slabs); NIGHT 1 lights the facades'
// windows and doors. LAMPS 1 (plain surfaces only, in the vertex shader) adds the frame's lamps:
// only what moves takes them (the bus, cars, walkers, and see-through things, cut into pieces for
// it); the town's large faces take none, and a lamp's light on the streets is its pool, blended on
// top.
const char* kFragmentBody = R"(
uniform vec3 uFogColor;
out vec4 fragColor;
#if KIND == 0
in vec4 vColor;
void main() { fragColor = vColor; }
#else
in vec4 vLight;
flat in vec4 vBase;
#if KIND == 1
in vec3 vGrid;
flat in vec4 vCell;
// Only the lit windows of the night use it: the driver would pay for it on every pixel by day. No
// sine: the driver works one out per pixel with a long polynomial.
float hash(highp vec2 p) {
  highp vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
#else
in vec2 vPat;
flat in float vMat;
const vec3 kAsphalt = vec3(0.22, 0.22, 0.24);
#endif
void main() {
  vec3 base = vBase.rgb;
  vec3 emit = vec3(0.0);
#if KIND == 1
  float col = floor(vGrid.x), fx = vGrid.x - col;
  float row = floor(vGrid.y), fy = vGrid.y - row;
  bool inGrid = vGrid.x >= 0.0 && col < vCell.x && row < vCell.y;
  bool door = row == 0.0 && col == vCell.z && fx > 0.25 && fx < 0.75 && vGrid.z < 2.3;
  bool glass = inGrid && fx > 0.2 && fx < 0.8 && fy > (row == 0.0 ? 0.12 : 0.3) && fy < 0.82;
  if (inGrid && row > 0.0 && fy < 0.07) base *= 0.8;  // the band between floors
  if (door) {
    base = vec3(0.3, 0.2, 0.12);
#if NIGHT
    emit = vec3(0.3, 0.22, 0.1);
#endif
  } else if (glass) {
    base = mix(vec3(0.13, 0.18, 0.26), vec3(0.42, 0.52, 0.62), fy * fy);  // glass catching the sky
#if NIGHT
    float seed = vCell.w;
    float on = hash(vec2(col + seed * 7.0, row + seed));
    if (on > 0.4) {
      base = vec3(0.0);
      emit = vec3(1.0, 0.8, 0.45) * (0.7 + 0.3 * on);
    }
#endif
  }
#else
  vec2 f = fract(vPat);
  int m = int(vMat + 0.5);
  if ((m == 2 || m == 3) && f.x > 0.5) base = kAsphalt;
  if (m == 6 && min(f.x, f.y) < 0.06) base *= 0.8;
#endif
  fragColor = vec4(mix(uFogColor, base * vLight.rgb + emit, vLight.a), vBase.a);
}
#endif
)";

unsigned Compile(unsigned type, const std::string& src, std::string* error) {
  unsigned s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

constexpr float kPi = 3.14159265f;
// The dome round the eye that the sky and the ground's haze are drawn on: its size and its
// segments round.
constexpr float kDomeRadius = 400;
constexpr int kDomeSegments = 16;

// `from` blended towards `to` by `t`, as a vertex's colour.
std::array<uint8_t, 4> Blend(const Color& from, const Color& to, float t) {
  const Color c{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t, 1};
  uint8_t b[4];
  PackColor(c, b);
  return {b[0], b[1], b[2], b[3]};
}

}  // namespace

void SkyDome(const FrameLight& l, std::vector<Vertex>& out) {
  // Rings from the horizon up to the zenith; the gradient comes from the vertex colours alone.
  // Below the horizon is the ground (the frame's background) or, without one, the horizon's colour
  // the frame is cleared to: a dome there would cost a test of every pixel under the streets.
  out.clear();
  const float rings[] = {0.0f, 0.08f, 0.25f, 0.55f, 1.0f};  // sine of the elevation
  auto at = [&](float e, int seg) {
    float a = 2 * kPi * seg / kDomeSegments, r = std::sqrt(std::max(0.0f, 1 - e * e)) * kDomeRadius;
    auto c = Blend(l.sky, l.zenith, std::sqrt(std::clamp(e, 0.0f, 1.0f)));
    return Vertex{r * std::cos(a), e * kDomeRadius, r * std::sin(a), 0, 1, 0, c[0], c[1], c[2], c[3]};
  };
  for (size_t i = 0; i + 1 < std::size(rings); ++i)
    for (int sgm = 0; sgm < kDomeSegments; ++sgm) {
      Vertex a = at(rings[i], sgm), b = at(rings[i], sgm + 1), c = at(rings[i + 1], sgm + 1), d = at(rings[i + 1], sgm);
      out.insert(out.end(), {a, b, c, a, c, d});
    }
  if (!l.night) {
    // The sun, where its light comes from.
    Vec3 toSun = -l.sunDir;
    Vec3 side = glm::normalize(glm::cross(toSun, Vec3(0, 0, 1))), up = glm::cross(side, toSun);
    Vec3 c = toSun * 380.0f;
    auto rim = [&](int k) {
      float a = 2 * kPi * k / 12;
      Vec3 p = c + (side * std::cos(a) + up * std::sin(a)) * 14.0f;
      return Vertex{p.x, p.y, p.z, 0, 1, 0, 255, 246, 210, 255};
    };
    for (int k = 0; k < 12; ++k) out.insert(out.end(), {Vertex{c.x, c.y, c.z, 0, 1, 0, 255, 252, 235, 255}, rim(k), rim(k + 1)});
  }
}

Color LitGround(const FrameLight& l, const Color& ground) {
  // As the shaders light a face turned up.
  const Vec3 light = Vec3(l.ambient.r, l.ambient.g, l.ambient.b) + l.sunColor * std::max(-l.sunDir.y, 0.0f);
  return Color{std::min(1.0f, ground.r * light.x), std::min(1.0f, ground.g * light.y), std::min(1.0f, ground.b * light.z), 1};
}

void AppendGroundHaze(const FrameLight& l, const Color& ground, float height, std::vector<Vertex>& out) {
  // Rings round the eye on the ground, where the fog thickens from nothing to everything, then the
  // horizon; the ground nearer than the first ring is the background, unfogged. The fog grows
  // with the distance from the eye, as on the faces the shaders draw.
  constexpr int kRings = 5;
  const Color near = LitGround(l, ground);
  auto colour = [&](float fog) { return Blend(l.sky, near, fog); };
  // Directions to the ground (radius r along it) and to the horizon (r < 0), at the dome's size.
  auto at = [&](float r, int seg, std::array<uint8_t, 4> c) {
    const float a = 2 * kPi * seg / kDomeSegments;
    Vec3 d = r < 0 ? Vec3(std::cos(a), 0, std::sin(a)) : glm::normalize(Vec3(r * std::cos(a), -height, r * std::sin(a)));
    d *= kDomeRadius;
    return Vertex{d.x, d.y, d.z, 0, 1, 0, c[0], c[1], c[2], c[3]};
  };
  const float from = std::max(l.fogStart, height), to = std::max(l.fogEnd, from + 1);
  struct Ring {
    float r;
    std::array<uint8_t, 4> c;
  };
  std::array<Ring, kRings + 1> rings;
  for (int k = 0; k < kRings; ++k) {
    const float d = from + (to - from) * k / (kRings - 1);
    rings[k] = {std::sqrt(std::max(0.0f, d * d - height * height)), colour(1.0f - float(k) / (kRings - 1))};
  }
  rings[kRings] = {-1, colour(0)};
  for (int k = 0; k < kRings; ++k)
    for (int sgm = 0; sgm < kDomeSegments; ++sgm) {
      const Vertex a = at(rings[k].r, sgm, rings[k].c), b = at(rings[k].r, sgm + 1, rings[k].c);
      const Vertex c = at(rings[k + 1].r, sgm + 1, rings[k + 1].c), d = at(rings[k + 1].r, sgm, rings[k + 1].c);
      out.insert(out.end(), {a, b, c, a, c, d});
    }
}

FrameLight LightFor(const RenderSettings& rs) {
  FrameLight l;
  l.night = rs.sky == SkyLook::Night;
  l.ambient = rs.ambient;
  if (l.night) {
    l.sky = Color{0.07f, 0.09f, 0.17f, 1};
    l.zenith = Color{0.01f, 0.015f, 0.05f, 1};
    l.sunColor = Vec3(0.30f, 0.33f, 0.45f);  // moonlight, so a black ambient still shows the road
    l.sunDir = glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
    l.fogStart = 60, l.fogEnd = 240;
    // Street light and lit windows: a night street is never pitch black, even with a black ambient.
    l.ambient = Color{std::max(rs.ambient.r, 0.2f), std::max(rs.ambient.g, 0.22f), std::max(rs.ambient.b, 0.3f), 1};
  } else {
    l.sky = Color{0.74f, 0.84f, 0.93f, 1};
    l.zenith = Color{0.30f, 0.52f, 0.86f, 1};
    l.sunColor = Vec3(0.75f, 0.72f, 0.65f);
    l.sunDir = glm::normalize(Vec3(-0.4f, -1.0f, 0.6f));
  }
  if (rs.fog) {
    // Rain: a grey sky and a street that fades out within a couple of blocks.
    l.sky = l.night ? Color{0.10f, 0.11f, 0.14f, 1} : Color{0.58f, 0.61f, 0.66f, 1};
    l.zenith = l.night ? Color{0.04f, 0.045f, 0.06f, 1} : Color{0.40f, 0.43f, 0.49f, 1};
    l.sunColor *= 0.6f;
    l.fogStart = 25, l.fogEnd = 170;
  }
  return l;
}

void AppendLightPool(Vec3 lamp, Vec3 color, float range, std::vector<Vertex>& out) {
  // How much of the light a street sends back: between the asphalt's and the pavements'.
  constexpr float kStreetShade = 0.4f;
  const float h = lamp.y - kPoolHeight;
  if (h <= 0 || h >= range) return;
  // The lamp's light on the ground r metres from below it, as the shaders light a face, as the
  // street sends it back.
  auto shade = [&](float r) {
    const float dist = std::sqrt(h * h + r * r);
    const float fall = std::clamp(1 - dist / range, 0.0f, 1.0f);
    return glm::clamp(color * (fall * fall * (0.35f + 0.65f * h / dist) * kStreetShade), Vec3(0), Vec3(1));
  };
  // The pool ends where what it adds no longer shows (under a step of the frame's colours), well
  // short of where the light stops reaching the ground: the pixels of the faint rim cost as much.
  auto most = [](Vec3 c) { return std::max({c.x, c.y, c.z}); };
  float reach = std::sqrt(range * range - h * h);
  const float faint = 1.5f / 255;
  if (most(shade(0)) <= faint) return;
  float lo = 0, hi = reach;
  for (int i = 0; i < 20; ++i) {
    const float mid = (lo + hi) / 2;
    (most(shade(mid)) > faint ? lo : hi) = mid;
  }
  reach = hi;
  auto share = [&](float r) {
    // Nothing at the rim, so the pool has no edge.
    const Vec3 c = r >= reach ? Vec3(0) : shade(r);
    uint8_t b[4];
    PackColor(Color{c.x, c.y, c.z, 1}, b);
    return std::array<uint8_t, 4>{b[0], b[1], b[2], b[3]};
  };
  // Rings closer together near the rim, where the fall-off bends.
  constexpr float kRings[] = {0, 0.3f, 0.55f, 0.78f, 1};
  constexpr int kSegments = 12;
  auto at = [&](size_t ring, int seg) {
    const float r = kRings[ring] * reach, a = 2 * kPi * seg / kSegments;
    const auto c = share(r);
    return Vertex{lamp.x + r * std::cos(a), kPoolHeight, lamp.z + r * std::sin(a), 0, 1, 0, c[0], c[1], c[2], 255};
  };
  for (size_t ring = 0; ring + 1 < std::size(kRings); ++ring)
    for (int seg = 0; seg < kSegments; ++seg) {
      const Vertex a = at(ring, seg), b = at(ring, seg + 1), c = at(ring + 1, seg + 1), d = at(ring + 1, seg);
      if (ring > 0) out.insert(out.end(), {a, d, b});
      out.insert(out.end(), {b, d, c});
    }
}

Renderer::~Renderer() {
  if (!ready_) return;
  for (Buffer* b : {&static_, &dynamic_, &transparent_, &lines_, &stars_, &sky_, &pools_}) {
    glDeleteBuffers(1, &b->vbo);
    glDeleteVertexArrays(1, &b->vao);
  }
  for (auto& kind : programs_)
    for (Program& p : kind)
      if (p.id) glDeleteProgram(p.id);
}

bool Renderer::Restore(bool gles, std::string* error) {
  // Every member back to a new renderer's, so nothing of the lost context is used again, whatever
  // this class holds; the old one's teardown frees nothing.
  ready_ = false;
  std::destroy_at(this);
  std::construct_at(this);
  return Init(gles, error);
}

bool Renderer::Link(Program& p, Surface kind, int variant, std::string* error) {
  const std::string defines = "#define KIND " + std::to_string(static_cast<int>(kind)) + "\n#define LAMPS " +
                              (variant == kLamps ? "1" : "0") + "\n#define NIGHT " + (variant == kDay ? "0" : "1") +
                              "\n";
  unsigned vs = Compile(GL_VERTEX_SHADER, head_ + defines + kVertexBody, error);
  unsigned fs = vs ? Compile(GL_FRAGMENT_SHADER, head_ + defines + kFragmentBody, error) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glLinkProgram(p.id);
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link failed: ") + log;
    glDeleteProgram(p.id);
    p.id = 0;
    return false;
  }
  auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
  p.viewProj = at("uViewProj");
  p.eye = at("uEye");
  p.sunDir = at("uSunDir");
  p.sunColor = at("uSunColor");
  p.ambient = at("uAmbient");
  p.fogColor = at("uFogColor");
  p.fogRange = at("uFogRange");
  p.night = at("uNight");
  p.lit = at("uLit");
  p.sky = at("uSky");
  p.lamps = at("uLamps");
  p.lampPos = at("uLampPos");
  p.lampColor = at("uLampColor");
  p.lampRange = at("uLampRange");
  return true;
}

Renderer::Program& Renderer::Get(Surface kind, bool lamps, bool night) {
  // Lamps light only the night, and only plain surfaces (what moves); only the facades draw
  // differently by night.
  const int variant =
      lamps && kind == Surface::Plain ? kLamps : (night && kind == Surface::Facade ? kNight : kDay);
  Program& p = programs_[static_cast<int>(kind)][variant];
  if (!p.id) {
    // Linked at start-up or in the menu's early frames; a scene shown before that links it here.
    std::string error;
    if (!Link(p, kind, variant, &error)) return programs_[0][0];
  }
  return p;
}

void Renderer::Use(Program& p, const FrameLight& l, const glm::mat4& viewProj, Vec3 eye, bool fog, bool lit, bool sky) {
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3f(p.eye, eye.x, eye.y, eye.z);
  glUniform3f(p.sunDir, l.sunDir.x, l.sunDir.y, l.sunDir.z);
  glUniform3f(p.sunColor, l.sunColor.x, l.sunColor.y, l.sunColor.z);
  glUniform3f(p.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
  glUniform3f(p.fogColor, l.sky.r, l.sky.g, l.sky.b);
  if (fog) glUniform2f(p.fogRange, l.fogStart, l.fogEnd);
  else glUniform2f(p.fogRange, 0, 0);
  glUniform1f(p.night, l.night ? 1.0f : 0.0f);
  glUniform1f(p.lit, lit ? 1.0f : 0.0f);
  glUniform1f(p.sky, sky ? 1.0f : 0.0f);
  if (p.lamps < 0) return;
  glUniform1i(p.lamps, lit ? l.lamps : 0);
  glUniform3fv(p.lampPos, FrameLight::kMaxLamps, &l.lampPos[0].x);
  glUniform3fv(p.lampColor, FrameLight::kMaxLamps, &l.lampColor[0].x);
  glUniform1fv(p.lampRange, FrameLight::kMaxLamps, l.lampRange);
}

void Renderer::GatherLamps(Engine& engine, Vec3 focus, FrameLight& light, std::vector<Lamp>& found) {
  found.clear();
  for (const PointLight* l : PointLight::Running(engine)) {
    if (l->range <= 0) continue;
    const Vec3 at = l->gameObject().position();
    found.push_back({Distance(at, focus) - l->range, at, Vec3(l->color.r, l->color.g, l->color.b) * l->intensity, l->range});
  }
  std::sort(found.begin(), found.end(), [](const Lamp& a, const Lamp& b) { return a.reach < b.reach; });
  light.lamps = std::min<int>(FrameLight::kMaxLamps, static_cast<int>(found.size()));
  for (int i = 0; i < light.lamps; ++i) {
    light.lampPos[i] = found[i].pos;
    light.lampColor[i] = found[i].color;
    light.lampRange[i] = found[i].range;
  }
}

bool Renderer::Init(bool gles, std::string* error) {
  head_ = gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
#ifdef __EMSCRIPTEN__
  multiDraw_ = emscripten_webgl_enable_WEBGL_multi_draw(emscripten_webgl_get_current_context());
#endif
  // The plain program draws the first frames; the others are linked in the menu's early frames.
  if (!Link(programs_[0][kDay], Surface::Plain, kDay, error)) return false;
  for (Buffer* b : {&static_, &dynamic_, &transparent_, &lines_, &stars_, &sky_, &pools_}) InitBuffer(*b);

  // A fixed star field on a sphere, drawn around the eye at night.
  std::vector<Vertex> stars;
  uint32_t seed = 2463534242u;
  auto next = [&] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return (seed & 0xffffff) / float(0x1000000);
  };
  for (int i = 0; i < 400; ++i) {
    float z = next() * 0.95f + 0.05f;  // upper hemisphere only
    float a = next() * 6.2831853f;
    float r = std::sqrt(1 - z * z);
    uint8_t b = static_cast<uint8_t>(150 + next() * 105);
    stars.push_back(Vertex{r * std::cos(a) * 500, z * 500, r * std::sin(a) * 500, 0, 1, 0, b, b, b, 255});
  }
  Upload(stars_, stars, false);
  ready_ = true;
  return true;
}

void Renderer::Warm(int step) {
  // The driver compiles a program's code for a set of states the first time it draws with them:
  // tens of milliseconds each. One tiny triangle a frame, in the menu, keeps that out of the frame
  // where a town first shows (and out of the start-up, before the first frame).
  struct Case {
    Surface kind;
    bool lamps, night;
    int state;  // 0 opaque, 1 the sky's (no depth writes), 2 blended, 3 the lamps' pools
  };
  static constexpr Case kCases[] = {
      {Surface::Plain, false, false, 0},  {Surface::Plain, false, false, 1}, {Surface::Plain, false, false, 2},
      {Surface::Facade, false, false, 0}, {Surface::Ground, false, false, 0}, {Surface::Facade, false, true, 0},
      {Surface::Plain, true, true, 0},    {Surface::Plain, true, true, 2},    {Surface::Plain, false, true, 3}};
  if (step < 0 || step >= static_cast<int>(std::size(kCases))) return;
  const Case& c = kCases[step];
  std::vector<Vertex> tri = {Vertex{0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 255}, Vertex{0.001f, 0, 0.5f, 0, 1, 0, 0, 0, 0, 255},
                             Vertex{0, 0.001f, 0.5f, 0, 1, 0, 0, 0, 0, 255}};
  Upload(dynamic_, tri, true);
  FrameLight l;
  l.lamps = c.lamps ? 1 : 0;
  glm::mat4 id(1);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDepthMask(c.state == 0 ? GL_TRUE : GL_FALSE);
  if (c.state >= 2) {
    glEnable(GL_BLEND);
    if (c.state == 2) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else glBlendFunc(GL_ONE, GL_ONE);
  }
  if (c.state == 3) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -2);
  }
  Use(Get(c.kind, c.lamps, c.night), l, id, Vec3(0), true, true, false);
  Draw(dynamic_, GL_TRIANGLES);
  glDisable(GL_BLEND);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  dynamic_.count = 0;
}

void Renderer::InitBuffer(Buffer& b) {
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_UNSIGNED_SHORT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, halfW)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 2, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, material)));
  glBindVertexArray(0);
}

void Renderer::Upload(Buffer& b, const std::vector<Vertex>& v, bool stream) {
  b.count = v.size();
  if (v.empty()) return;
  size_t bytes = v.size() * sizeof(Vertex);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  if (bytes > b.capacity || !stream) {
    size_t cap = stream ? bytes + bytes / 2 : bytes;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cap), nullptr, stream ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    b.capacity = cap;
  } else {
    // Orphan the old storage so the driver need not wait for the previous frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), v.data());
}

void Renderer::Draw(Buffer& b, unsigned mode) {
  if (b.count == 0) return;
  glBindVertexArray(b.vao);
  glDrawArrays(mode, 0, static_cast<GLsizei>(b.count));
  ++drawCalls_;
}

void Renderer::DrawStatic(const glm::mat4& viewProj, Vec3 eye, const Pass& pass) {
  // Nearest first, so the depth test spares the pixels behind.
  order_.clear();
  for (const StaticChunk& ch : batches_.staticChunks) {
    if (ch.count == 0 || ch.kind != pass.kind) continue;
    // A chunk as large as the town (a long road or marking) goes last; the plain one has a pass of
    // its own, after all the others.
    bool huge = ch.max.x - ch.min.x > 200 || ch.max.z - ch.min.z > 200;
    if (ch.kind == Surface::Plain && huge != pass.huge) continue;
    float dist = glm::length(glm::clamp(eye, ch.min, ch.max) - eye);
    if (dist < pass.nearest || dist >= pass.farthest || !BoxInView(viewProj, ch.min, ch.max)) continue;
    // Among the large ones the largest last.
    const float area = (ch.max.x - ch.min.x) * (ch.max.z - ch.min.z);
    order_.push_back({huge ? 1e9f + area : glm::length((ch.min + ch.max) * 0.5f - eye), &ch});
  }
  if (order_.empty()) return;
  std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  firsts_.clear();
  counts_.clear();
  for (const auto& [d, ch] : order_) {
    firsts_.push_back(static_cast<GLint>(ch->first));
    counts_.push_back(static_cast<GLsizei>(ch->count));
  }
  glBindVertexArray(static_.vao);
#ifdef __EMSCRIPTEN__
  // WebGL2 draws many ranges in one call only with WEBGL_multi_draw; each call costs the browser a
  // trip to its GPU process and its checks there.
  if (multiDraw_)
    glMultiDrawArraysWEBGL(GL_TRIANGLES, firsts_.data(), counts_.data(), static_cast<GLsizei>(firsts_.size()));
  else
    for (size_t i = 0; i < firsts_.size(); ++i) glDrawArrays(GL_TRIANGLES, firsts_[i], counts_[i]);
#else
  glMultiDrawArrays(GL_TRIANGLES, firsts_.data(), counts_.data(), static_cast<GLsizei>(firsts_.size()));
#endif
  ++drawCalls_;
}

void Renderer::DrawPools(const glm::mat4& viewProj, Vec3 eye, const FrameLight& light) {
  poolVerts_.clear();
  for (const Lamp& l : lampList_) {
    const Vec3 reach(l.range, 0, l.range);
    const Vec3 lo = Vec3(l.pos.x, kPoolHeight, l.pos.z) - reach, hi = Vec3(l.pos.x, kPoolHeight, l.pos.z) + reach;
    if (glm::length(glm::clamp(eye, lo, hi) - eye) >= light.fogEnd || !BoxInView(viewProj, lo, hi)) continue;
    AppendLightPool(l.pos, l.color, l.range, poolVerts_);
  }
  if (poolVerts_.empty()) return;
  Upload(pools_, poolVerts_, true);
  // Unlit, fading to nothing (black) in the fog, added to what they cover.
  FrameLight dark = light;
  dark.sky = Color{0, 0, 0, 1};
  Use(Get(Surface::Plain, false, light.night), dark, viewProj, eye, true, false, false);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  // Over the pavements' tops and the road below, never hidden by what they lie on.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -2);
  Draw(pools_, GL_TRIANGLES);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void Renderer::Render(Engine& engine, int width, int height, const Color* cover) {
  drawCalls_ = 0;
  FrameLight light = LightFor(engine.renderSettings());
  glViewport(0, 0, width, height);
  Camera* cam = ready_ ? Camera::Current(engine) : nullptr;
  const CameraView cv = cam ? ViewOf(*cam, width, height) : CameraView{};
  // The ground, seen from above, is the frame's background: the horizon's haze over it is drawn
  // with the sky.
  const Ground* ground = cam && !cover ? Ground::Current(engine) : nullptr;
  const float groundHeight = ground ? cv.eye.y - ground->gameObject().position().y : 0;
  if (groundHeight <= 0) ground = nullptr;
  const Color clear = cover ? *cover : ground ? LitGround(light, ground->color) : light.sky;
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!cam) return;  // nothing renders: the sky alone, as on a phone
  ++cameraFrames_;
  Warm(cameraFrames_ - kWarmAfterFrames);
  if (cover) return;
  const Vec3 eye = cv.eye;
  const glm::mat4& proj = cv.proj;
  const glm::mat4& view = cv.view;
  const glm::mat4& viewProj = cv.viewProj;
  lampList_.clear();
  if (light.night) GatherLamps(engine, eye + cam->gameObject().rotation() * Vec3(0, 0, 8), light, lampList_);

  if (!batches_.staticSink) {
    // The town's geometry goes into the driver's buffer chunk by chunk: the driver keeps its own
    // copy, and one of ours as well would double the memory the town takes.
    batches_.staticSink = [this](const Vertex* v, size_t count, size_t first) {
      glBindBuffer(GL_ARRAY_BUFFER, static_.vbo);
      if (!v) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(first, 1) * sizeof(Vertex)), nullptr,
                     GL_STATIC_DRAW);
        static_.capacity = first * sizeof(Vertex);
        static_.count = first;
        return;
      }
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(Vertex)),
                      static_cast<GLsizeiptr>(count * sizeof(Vertex)), v);
    };
  }
  batches_.movingCell = light.lamps > 0 ? kLampCell : 0;
  const ViewVolume volume{viewProj, light.fogEnd};
  CollectScene(engine, engine.time().time, eye, batches_, &volume);
  Upload(dynamic_, batches_.dynamicOpaque, true);
  Upload(transparent_, batches_.transparent, true);
  Upload(lines_, batches_.lines, true);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // A face's corners run so that cross(b - a, c - a) points out of the shape; through the
  // left-handed view that is clockwise on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Opaque things, those that hide most first: the bus and what moves (lit by the lamps at night),
  // the buildings (near ones with their patterns, far ones, a few pixels high in the fog, plain),
  // then the rest of the town and last the ground; then the lamps' pools of light on the streets.
  const bool lamps = light.lamps > 0;
  auto pass = [&](Surface drawn, Pass p) {
    Use(Get(drawn, false, light.night), light, viewProj, eye, true, true, false);
    DrawStatic(viewProj, eye, p);
  };
  Use(Get(Surface::Plain, lamps, light.night), light, viewProj, eye, true, true, false);
  Draw(dynamic_, GL_TRIANGLES);
  for (Surface kind : {Surface::Facade, Surface::Ground}) pass(kind, Pass{kind, 0, kPatternReach});
  for (Surface kind : {Surface::Facade, Surface::Ground}) pass(Surface::Plain, Pass{kind, kPatternReach, light.fogEnd});
  pass(Surface::Plain, Pass{Surface::Plain, 0, light.fogEnd});
  pass(Surface::Plain, Pass{Surface::Plain, 0, light.fogEnd, true});

  {
    // The sky dome, the ground's haze and the stars at infinity (view without translation), only
    // where nothing was drawn.
    glm::mat4 sky = proj * glm::mat4(glm::mat3(view));
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    Use(Get(Surface::Plain, false, light.night), light, sky, Vec3(0), false, false, true);
    SkyDome(light, skyVerts_);
    if (ground) AppendGroundHaze(light, ground->color, groundHeight, skyVerts_);
    Upload(sky_, skyVerts_, true);
    Draw(sky_, GL_TRIANGLES);
    if (light.night && !engine.renderSettings().fog) Draw(stars_, GL_POINTS);
  }
  // After the haze, which would hide the far ones.
  if (light.night) DrawPools(viewProj, eye, light);

  // See-through things neither hide what is behind them nor have a back.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);

  Use(Get(Surface::Plain, lamps, light.night), light, viewProj, eye, true, true, false);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Draw(transparent_, GL_TRIANGLES);  // contact shadows are black, so lighting leaves them as they are
  Use(Get(Surface::Plain, false, light.night), light, viewProj, eye, true, false, false);
  Draw(lines_, GL_LINES);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace bg::frontend
