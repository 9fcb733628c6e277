#pragma once
// Draws the scene through the camera that currently renders: sky, merged static geometry, moving
// things, contact shadows and rain, in a handful of draw calls.
#include <string>
#include <vector>

#include "frontend/scene_batches.h"
#include "platform/engine.h"

namespace bg::frontend {

struct FrameLight {
  Color sky;        // clear and fog colour
  Color ambient;    // from the render settings
  Vec3 sunColor;
  Vec3 sunDir;      // direction the light travels
  bool night = false;
};

// Sky and light for the render settings.
FrameLight LightFor(const RenderSettings& rs);

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current OpenGL 3.3 core (or ES 3) context. False with a message on failure.
  bool Init(bool gles, std::string* error);
  // Draws into the current framebuffer, `width` x `height` pixels.
  void Render(Engine& engine, int width, int height);

  int drawCalls() const { return drawCalls_; }
  const SceneBatches& batches() const { return batches_; }

 private:
  struct Buffer {
    unsigned vao = 0, vbo = 0;
    size_t capacity = 0;  // bytes
    size_t count = 0;     // vertices
  };
  void Upload(Buffer& b, const std::vector<Vertex>& v, bool stream);
  void Draw(Buffer& b, unsigned mode);
  void InitBuffer(Buffer& b);
  void DrawStatic(const glm::mat4& viewProj);  // the chunks in view, in one call
  std::vector<int> firsts_, counts_;

  unsigned program_ = 0;
  int uViewProj_ = -1, uEye_ = -1, uSunDir_ = -1, uSunColor_ = -1, uAmbient_ = -1, uFogColor_ = -1,
      uFogDensity_ = -1, uLit_ = -1;
  Buffer static_, dynamic_, transparent_, lines_, stars_;
  SceneBatches batches_;
  int drawCalls_ = 0;
  bool ready_ = false;
};

}  // namespace bg::frontend
