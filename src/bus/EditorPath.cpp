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
  path_objs.assign(theArray.begin() + 1, theArray.end());
}

}  // namespace bg
