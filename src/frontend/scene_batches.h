#pragma once
// What the renderer draws, gathered from the scene graph on the CPU: the static geometry merged into
// one list (rebuilt only when the static set changes), everything that moves in per-frame lists, and
// the contact shadows and rain.
#include <cstdint>
#include <functional>
#include <vector>

#include "frontend/mesh_builder.h"
#include "platform/engine.h"

namespace bg::frontend {

// Which program shades a surface: plain colour, facades' windows, or the ground's markings and
// slabs.
enum class Surface : uint8_t { Plain = 0, Facade = 1, Ground = 2 };
Surface SurfaceOf(Material m);

// A piece of the merged static geometry in one cell of the ground grid, culled as a whole.
struct StaticChunk {
  size_t first = 0, count = 0;  // vertices in staticOpaque
  Vec3 min{0}, max{0};          // bounds
  Surface kind = Surface::Plain;  // one program draws the whole chunk
};

struct SceneBatches {
  std::vector<Vertex> staticOpaque;   // merged static geometry, chunk by chunk
  std::vector<StaticChunk> staticChunks;
  std::vector<Vertex> dynamicOpaque;  // moving things, rebuilt every frame
  std::vector<Vertex> transparent;    // contact shadows and see-through colours, drawn last
  std::vector<Vertex> lines;          // rain streaks
  size_t staticVertexCount = 0;       // vertices of the merged static geometry
  // When set, the merged static geometry is handed over chunk by chunk instead of kept in
  // staticOpaque: first (nullptr, 0, total vertices), then (vertices, count, first vertex) per chunk.
  std::function<void(const Vertex*, size_t, size_t)> staticSink;
  uint64_t staticSignature = 0;       // changes whenever the static set or a static pose changes
  bool staticRebuilt = false;         // this frame rebuilt staticOpaque
  size_t rendererCount = 0;           // visible mesh renderers this frame
  // Above 0, the boxes that move are cut into pieces at most this many metres wide (AppendShape):
  // the night's lamps light them at their corners.
  float movingCell = 0;
};

// The pose an animator gives its object on screen, on top of the object's own transform (render
// only: the scene is never changed): its state's turn (platform/animator_poses.h) after `stateTime`
// seconds, and a walker's gait (kGaitParameter) at game time `time`.
glm::mat4 AnimatorPose(const std::string& state, double stateTime, int gait, double time);

// What the camera can show: its view and projection, and how far from the eye the fog hides
// everything.
struct ViewVolume {
  glm::mat4 viewProj;
  float reach;
};

// Gathers the frame. `time` is game time (for spins and walk cycles), `eye` the camera position
// (rain falls around it). With a `view`, the moving things outside it are left out: the software
// driver would transform every vertex of them on the main thread only to find them off screen.
void CollectScene(Engine& engine, double time, Vec3 eye, SceneBatches& out, const ViewVolume* view = nullptr);

// Whether an axis-aligned box is at least partly inside the view volume of `viewProj`.
bool BoxInView(const glm::mat4& viewProj, Vec3 min, Vec3 max);

}  // namespace bg::frontend
