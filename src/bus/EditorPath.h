#pragma once
// A looped walking path: the path object's active descendants are its waypoints, in hierarchy
// order. The level builder calls Rebuild once the waypoints exist; pedestrians read path_objs.
#include <vector>

#include "platform/engine.h"

namespace bg {

// Where a tool draws paths (a level editor or a debug overlay).
class PathPainter {
 public:
  virtual ~PathPainter() = default;
  virtual void Line(Vec3 from, Vec3 to, Color c) = 0;
  virtual void WireSphere(Vec3 center, float radius, Color c) = 0;
};

class EditorPath : public Component {
 public:
  std::vector<Weak<GameObject>> path_objs;  // the waypoints in order
  std::vector<Weak<GameObject>> theArray;   // working list of the last rebuild (includes the path)
  Color rayColor{1, 1, 1, 1};               // drawing colour of the path in debug views

  // Rebuilds path_objs from the active descendants of the path object (itself excluded);
  // waypoints hidden at that moment are left out.
  void Rebuild();
  // What a tool does each time it draws the scene: rebuilds the list, then draws a line from each
  // waypoint to the next and a sphere of radius 0.3 round every waypoint after the first, in rayColor.
  void Draw(PathPainter& painter);
};

}  // namespace bg
