#pragma once
// Small helpers the scene builders share. Every builder helper takes its arguments in one order:
// the scene, the parent, the new object's name, then what it is (position, shape, size, colour...).
#include <string>

#include "platform/media.h"
#include "platform/ui.h"

namespace bg::kit {

// A new object under `parent` at a local position.
inline GameObject* Child(Scene& s, GameObject* parent, const std::string& name, Vec3 localPos = Vec3(0)) {
  GameObject* o = s.CreateObject(name, parent);
  o->SetLocalPosition(localPos);
  return o;
}

// Gives the object a primitive shape of the given scale and colour.
inline MeshRenderer* Mesh(GameObject* o, Shape shape, Vec3 scale, Color c) {
  o->SetLocalScale(scale);
  auto* m = o->AddComponent<MeshRenderer>();
  m->shape = shape;
  m->color = c;
  return m;
}

// Gives a widget its places on a phone held sideways (the 1280x720 canvas) and upright (the
// 720x1280 one); a rectangle left empty keeps the widget's `rect` there.
template <class W>
W* Phone(W* w, Rect sideways, Rect upright = {}) {
  w->phoneRect = sideways;
  w->uprightRect = upright;
  return w;
}
inline GameObject* Phone(GameObject* o, Rect sideways, Rect upright = {}) {
  if (auto* w = o->GetComponent<Widget>()) Phone(w, sideways, upright);
  return o;
}

}  // namespace bg::kit
