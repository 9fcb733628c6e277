#pragma once
// The camera maths the window draws with, shared with the headless console so the two cannot drift.
// Coordinates are left-handed (x right, y up, z forward): a point at the camera's +x is drawn on the
// right of the window, one at its +y above the centre.
#include <optional>

#include "platform/math.h"

namespace bg {

class Camera;
class Engine;

struct CameraView {
  glm::mat4 view{1}, proj{1}, viewProj{1};
  Vec3 eye{0};
};

// The vertical field of view, in degrees, that `cam` shows on a window of that aspect (width over
// height): its own on the 16:9 reference and wider windows; on a narrower one (a phone held
// upright) wide enough to keep the reference's view to the sides, up to 100 degrees, so the road
// beside the bus and the whole bus in the garage stay in the picture.
float VerticalFieldOfView(const Camera& cam, float aspect);

// View and projection of `cam` for a window of `width` x `height` pixels (OpenGL clip space,
// depth -1..1).
CameraView ViewOf(const Camera& cam, int width, int height);

// Where a world point is drawn: pixels from the window's top left. Empty when it is behind the
// camera, beyond its clip planes or outside the window.
std::optional<Vec2> ToScreen(const CameraView& v, Vec3 world, int width, int height);

}  // namespace bg
