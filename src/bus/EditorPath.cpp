/*
 * Flattens the active hierarchy under the path object into a waypoint list, parents before their
 * children, and draws that list for tools.
 */
#include "bus/EditorPath.h"

namespace bg {

namespace {
void Collect(GameObject& o, std::vector<Weak<GameObject>>& out) {
  out.emplace_back(&o);
  for (GameObject* c : o.children())
    if (c->activeSelf()) Collect(*c, out);
}
}  // namespace

void EditorPath::Rebuild() {
  theArray.clear();
  Collect(gameObject(), theArray);
  // Collect puts the path object itself first, so skipping one element is valid even without
  // children.
  path_objs.assign(theArray.begin() + 1, theArray.end());
}

void EditorPath::Draw(PathPainter& painter) {
  Rebuild();
  for (size_t i = 1; i < path_objs.size(); ++i) {
    GameObject* a = path_objs[i - 1].get();
    GameObject* b = path_objs[i].get();
    if (!a || !b) continue;
    painter.Line(a->position(), b->position(), rayColor);
    painter.WireSphere(b->position(), 0.3f, rayColor);
  }
}

}  // namespace bg
