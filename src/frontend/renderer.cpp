#include "frontend/renderer.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "frontend/gl.h"
#include "platform/camera_view.h"
#include "platform/media.h"

namespace bg::frontend {

namespace {

// GLSL 3.30 and GLSL ES 3.00 differ only in the version line and default precision.
// Lighting and fog are worked out per vertex: the shapes are flat-shaded anyway, and the software
// driver shades every pixel on the CPU, so the fragment stage only passes the colour on.
const char* kVertexBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uLit;
out vec4 vColor;
void main() {
  gl_Position = uViewProj * vec4(aPos, 1.0);
  vec3 n = aNormal;
  // Sky-facing surfaces get more of the ambient light: a cheap depth cue for flat shapes.
  vec3 ambient = uAmbient * (0.65 + 0.35 * n.y);
  float sun = max(dot(n, -uSunDir), 0.0);
  vec3 lit = aColor.rgb * (ambient + uSunColor * sun);
  vec3 c = mix(aColor.rgb, lit, uLit);
  float fog = clamp(exp(-uFogDensity * length(aPos - uEye)), 0.0, 1.0);
  vColor = vec4(mix(uFogColor, c, fog), aColor.a);
}
)";

const char* kFragmentBody = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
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

}  // namespace

FrameLight LightFor(const RenderSettings& rs) {
  FrameLight l;
  l.night = IsNightSky(rs.skybox);
  l.ambient = rs.ambient;
  if (l.night) {
    l.sky = Color{0.03f, 0.04f, 0.10f, 1};
    l.sunColor = Vec3(0.30f, 0.33f, 0.45f);  // moonlight, so a black ambient still shows the road
    l.sunDir = glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
  } else {
    l.sky = Color{0.55f, 0.75f, 0.95f, 1};
    l.sunColor = Vec3(0.75f, 0.72f, 0.65f);
    l.sunDir = glm::normalize(Vec3(-0.4f, -1.0f, 0.6f));
  }
  return l;
}

Renderer::~Renderer() {
  if (!ready_) return;
  for (Buffer* b : {&static_, &dynamic_, &transparent_, &lines_, &stars_}) {
    glDeleteBuffers(1, &b->vbo);
    glDeleteVertexArrays(1, &b->vao);
  }
  glDeleteProgram(program_);
}

bool Renderer::Init(bool gles, std::string* error) {
  std::string head = gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
  unsigned vs = Compile(GL_VERTEX_SHADER, head + kVertexBody, error);
  unsigned fs = vs ? Compile(GL_FRAGMENT_SHADER, head + kFragmentBody, error) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link failed: ") + log;
    return false;
  }
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uEye_ = glGetUniformLocation(program_, "uEye");
  uSunDir_ = glGetUniformLocation(program_, "uSunDir");
  uSunColor_ = glGetUniformLocation(program_, "uSunColor");
  uAmbient_ = glGetUniformLocation(program_, "uAmbient");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uFogDensity_ = glGetUniformLocation(program_, "uFogDensity");
  uLit_ = glGetUniformLocation(program_, "uLit");
  for (Buffer* b : {&static_, &dynamic_, &transparent_, &lines_, &stars_}) InitBuffer(*b);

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

void Renderer::DrawStatic(const glm::mat4& viewProj) {
  firsts_.clear();
  counts_.clear();
  for (const StaticChunk& ch : batches_.staticChunks)
    if (ch.count > 0 && BoxInView(viewProj, ch.min, ch.max)) {
      firsts_.push_back(static_cast<GLint>(ch.first));
      counts_.push_back(static_cast<GLsizei>(ch.count));
    }
  if (firsts_.empty()) return;
  glBindVertexArray(static_.vao);
  glMultiDrawArrays(GL_TRIANGLES, firsts_.data(), counts_.data(), static_cast<GLsizei>(firsts_.size()));
  ++drawCalls_;
}

void Renderer::Render(Engine& engine, int width, int height) {
  drawCalls_ = 0;
  FrameLight light = LightFor(engine.renderSettings());
  glViewport(0, 0, width, height);
  glClearColor(light.sky.r, light.sky.g, light.sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!ready_) return;

  Camera* cam = Camera::Current(engine);
  if (!cam) return;  // nothing renders: the sky alone, as on a phone
  const CameraView cv = ViewOf(*cam, width, height);
  const Vec3 eye = cv.eye;
  const glm::mat4& proj = cv.proj;
  const glm::mat4& view = cv.view;
  const glm::mat4& viewProj = cv.viewProj;

  CollectScene(engine, engine.time().time, eye, batches_);
  if (batches_.staticRebuilt) Upload(static_, batches_.staticOpaque, false);
  Upload(dynamic_, batches_.dynamicOpaque, true);
  Upload(transparent_, batches_.transparent, true);
  Upload(lines_, batches_.lines, true);

  glUseProgram(program_);
  float fogDensity = engine.renderSettings().fog ? 0.012f : 0.0025f;
  glUniform3f(uSunDir_, light.sunDir.x, light.sunDir.y, light.sunDir.z);
  glUniform3f(uSunColor_, light.sunColor.x, light.sunColor.y, light.sunColor.z);
  glUniform3f(uAmbient_, light.ambient.r, light.ambient.g, light.ambient.b);
  glUniform3f(uFogColor_, light.sky.r, light.sky.g, light.sky.b);

  if (light.night) {
    // Stars sit at infinity: view without translation, no fog, behind everything.
    glm::mat4 sky = proj * glm::mat4(glm::mat3(view));
    glDisable(GL_DEPTH_TEST);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &sky[0][0]);
    glUniform3f(uEye_, 0, 0, 0);
    glUniform1f(uFogDensity_, 0);
    glUniform1f(uLit_, 0);
    Draw(stars_, GL_POINTS);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // A face's corners run so that cross(b - a, c - a) points out of the shape; through the
  // left-handed view that is clockwise on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3f(uEye_, eye.x, eye.y, eye.z);
  glUniform1f(uFogDensity_, fogDensity);
  glUniform1f(uLit_, 1);
  DrawStatic(viewProj);
  Draw(dynamic_, GL_TRIANGLES);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  Draw(transparent_, GL_TRIANGLES);  // contact shadows are black, so lighting leaves them as they are
  glUniform1f(uLit_, 0);
  Draw(lines_, GL_LINES);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace bg::frontend
