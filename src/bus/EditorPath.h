#pragma once
// A looped walking path: the path object's active descendants are its waypoints, in hierarchy
// order. The level builder calls Rebuild once the waypoints exist; pedestrians read path_objs.
#include <vector>

#include "platform/engine.h"

namespace bg {

class EditorPath : public Component {
 public:
  std::vector<Weak<GameObject>> path_objs;  // the waypoints in order
  std::vector<Weak<GameObject>> theArray;   // working list of the last rebuild (includes the path)
  Color rayColor{1, 1, 1, 1};               // drawing colour of the path in debug views

  // Rebuilds path_objs from the active descendants of the path object (itself excluded);
  // waypoints hidden at that moment are left out.
  void Rebuild();
  std::string_view TypeName() const override { return "EditorPath"; }
};

}  // namespace bg
