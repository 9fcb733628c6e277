#pragma once
// Small helpers the scene builders share.
#include <string>

#include "platform/media.h"

namespace bg::kit {

// A new object under `parent` at a local position.
inline GameObject* Child(Scene& s, const std::string& name, GameObject* parent, Vec3 localPos = Vec3(0)) {
  GameObject* o = s.CreateObject(name, parent);
  o->SetLocalPosition(localPos);
  return o;
}

// Gives the object a primitive shape of the given colour and scale.
inline MeshRenderer* Mesh(GameObject* o, Shape shape, Color c, Vec3 scale) {
  o->SetLocalScale(scale);
  auto* m = o->AddComponent<MeshRenderer>();
  m->shape = shape;
  m->color = c;
  return m;
}

}  // namespace bg::kit
