#pragma once
// Draws the scene through the camera that currently renders: sky, merged static geometry, moving
// things, contact shadows and rain, in a handful of draw calls.
#include <string>
#include <vector>

#include "frontend/scene_batches.h"
#include "platform/engine.h"

namespace bg::frontend {

struct FrameLight {
  Color sky;        // clear and fog colour: the sky at the horizon
  Color zenith;     // the sky overhead
  Color ambient;    // from the render settings
  Vec3 sunColor;
  Vec3 sunDir;      // direction the light travels
  bool night = false;
  // Metres from the eye where the fog begins and where it hides everything; nothing further away
  // is drawn.
  float fogStart = 80, fogEnd = 280;
  // The lamps (point lights) that light this frame: at night only, the ones nearest to where the
  // camera looks.
  static constexpr int kMaxLamps = 4;
  int lamps = 0;
  Vec3 lampPos[kMaxLamps]{}, lampColor[kMaxLamps]{};
  float lampRange[kMaxLamps]{};
};

// Sky and light for the render settings.
FrameLight LightFor(const RenderSettings& rs);

// How high above the street a lamp's pool of light lies: over the pavements' tops.
constexpr float kPoolHeight = 0.12f;
// At night the boxes that move are cut into pieces this many metres wide at most, for the lamps'
// light worked out at their corners to fall across a long side (AppendShape).
constexpr float kLampCell = 2.5f;
// A lamp's pool of light on the ground: a disc under it, brightest below it, fading (with the
// fall-off the lamp lights other surfaces with) to nothing where what it adds no longer shows.
// Its colours are that light as a street sends it back, to add to the frame; nothing when the lamp
// hangs higher than its range or below the pool.
void AppendLightPool(Vec3 lamp, Vec3 color, float range, std::vector<Vertex>& out);
// The sky's gradient dome round the eye (and the sun by day), to draw without translation.
void SkyDome(const FrameLight& light, std::vector<Vertex>& out);
// The colour of a ground of colour `ground` in the frame's light, unfogged.
Color LitGround(const FrameLight& light, const Color& ground);
// The fog over a ground `height` metres under the eye, thickening with distance to the horizon,
// added to `out` as part of the dome.
void AppendGroundHaze(const FrameLight& light, const Color& ground, float height, std::vector<Vertex>& out);

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current OpenGL 3.3 core (or ES 3) context. False with a message on failure.
  bool Init(bool gles, std::string* error);
  // After the context was lost and given back: forgets every object of the lost one (freeing them
  // would be an error) and starts again as a new renderer would; the static geometry is uploaded
  // again by the next frame.
  bool Restore(bool gles, std::string* error);
  // Draws into the current framebuffer, `width` x `height` pixels; with `cover` (a colour that
  // hides the whole frame) only clears it to that colour.
  void Render(Engine& engine, int width, int height, const Color* cover = nullptr);

  int drawCalls() const { return drawCalls_; }
  const SceneBatches& batches() const { return batches_; }

 private:
  struct Buffer {
    unsigned vao = 0, vbo = 0;
    size_t capacity = 0;  // bytes
    size_t count = 0;     // vertices
  };
  struct Program {
    unsigned id = 0;
    int viewProj = -1, eye = -1, sunDir = -1, sunColor = -1, ambient = -1, fogColor = -1, fogRange = -1,
        night = -1, lit = -1, sky = -1, lamps = -1, lampPos = -1, lampColor = -1, lampRange = -1;
  };
  // Programs of a kind of surface: by day, with the frame's lamps (plain ones), by night.
  enum Variant { kDay, kLamps, kNight };
  bool Link(Program& p, Surface kind, int variant, std::string* error);
  // The program for a kind of surface, with or without the frame's lamps, by day or night (linked
  // on first use).
  Program& Get(Surface kind, bool lamps, bool night);
  // Binds the program with the frame's light; `fog` fades with distance, `lit` applies the light,
  // `sky` draws at infinity.
  void Use(Program& p, const FrameLight& light, const glm::mat4& viewProj, Vec3 eye, bool fog, bool lit, bool sky);
  void Upload(Buffer& b, const std::vector<Vertex>& v, bool stream);
  void Draw(Buffer& b, unsigned mode);
  void InitBuffer(Buffer& b);
  // The warm-up's step-th draw (one a frame; nothing past the last).
  void Warm(int step);
  struct Lamp {
    float reach;  // how far its light stops short of the focus
    Vec3 pos, color;
    float range;
  };
  // Fills the frame's lamps from the scene's point lights nearest to `focus`; `all` gets every
  // lamp, nearest first.
  static void GatherLamps(Engine& engine, Vec3 focus, FrameLight& light, std::vector<Lamp>& all);
  // The pools of light of the lamps in view, blended onto what is drawn.
  void DrawPools(const glm::mat4& viewProj, Vec3 eye, const FrameLight& light);
  std::vector<Lamp> lampList_;
  std::vector<Vertex> poolVerts_;
  // Which static chunks one draw takes: of one kind, from `nearest` to `farthest` metres away; of
  // the plain ones, the town-sized ones alone (`huge`) or all but them.
  struct Pass {
    Surface kind;
    float nearest, farthest;
    bool huge = false;
  };
  // The chunks of a pass in view, nearest first, in one call.
  void DrawStatic(const glm::mat4& viewProj, Vec3 eye, const Pass& pass);
  // Metres within which facades, markings and paving get their patterns.
  static constexpr float kPatternReach = 150;
  std::vector<int> firsts_, counts_;
  std::vector<std::pair<float, const StaticChunk*>> order_;

  std::string head_;  // the shading language's version line
  Program programs_[3][3];  // by Surface and Variant
  Buffer static_, dynamic_, transparent_, lines_, stars_, sky_, pools_;
  std::vector<Vertex> skyVerts_;
  SceneBatches batches_;
  int drawCalls_ = 0;
  // The programs are warmed up from this many'th frame through a camera on, one a frame: the
  // menu's, cheap ones, long before a town needs them.
  static constexpr int kWarmAfterFrames = 10;
  int cameraFrames_ = 0;
  bool ready_ = false;
  bool multiDraw_ = false;  // the browser's WEBGL_multi_draw
};

}  // namespace bg::frontend
