#include "scenes/scene_cameras.h"

#include <algorithm>
#include <cmath>

#include "bus/passenger.h"
#include "bus/passenger_Drop.h"
#include "platform/camera_view.h"
#include "platform/media.h"

namespace bg {

namespace {

bool Under(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// Boarding passengers ride under the bus from their first step; only the seated ones are left out.
bool Walking(GameObject& o) {
  auto* on = o.GetComponent<passenger>();
  auto* off = o.GetComponent<passenger_Drop>();
  return (on && on->enabled()) || (off && off->enabled());
}

}  // namespace

void StopCameraFraming::OnUpdate() {
  GameObject* b = bus.get();
  if (!b) return;
  // What the player watches at a stop: the doors, and every passenger of the level near the bus
  // that is not sitting inside it, from the feet to the head.
  std::vector<Vec3> pts;
  for (auto& d : doors)
    if (GameObject* o = d.get()) {
      pts.push_back(o->position() + Vec3(0, -1, 0));
      pts.push_back(o->position() + Vec3(0, 1, 0));
    }
  for (auto& g : passengerGroups) {
    GameObject* group = g.get();
    if (!group || !group->activeInHierarchy()) continue;
    for (GameObject* p : group->children())
      if (std::none_of(people_.begin(), people_.end(), [p](const Weak<GameObject>& w) { return w.get() == p; }))
        people_.emplace_back(p);
  }
  for (auto& w : people_) {
    GameObject* p = w.get();
    if (!p || !p->activeInHierarchy() || (Under(p, b) && !Walking(*p))) continue;
    if (Distance(p->position(), b->position()) > reach) continue;
    pts.push_back(p->position());
    pts.push_back(p->position() + Vec3(0, 1.9f, 0));
  }
  if (pts.empty()) pts.push_back(b->position() + Vec3(0, 1.5f, 0));
  Vec3 lo = pts[0], hi = pts[0];
  for (Vec3 p : pts) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const Vec3 centre = (lo + hi) * 0.5f;

  // Looking back at the centre along the chosen direction, how far off the camera must be for every
  // point to be inside the picture with a margin.
  Vec3 out = b->rotation() * side;
  out.y = 0;
  out = glm::length(out) > 1e-4f ? glm::normalize(out) : Vec3(1, 0, 0);
  const float el = glm::radians(elevationDeg);
  const Vec3 toCam = out * std::cos(el) + Vec3(0, std::sin(el), 0);
  const Vec3 fwd = -toCam;
  const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), fwd));
  const Vec3 up = glm::cross(fwd, right);
  Camera* cam = GetComponent<Camera>();
  const Device& dev = engine().device();
  const float aspect = dev.screenHeight > 0 ? float(dev.screenWidth) / float(dev.screenHeight) : 16.0f / 9.0f;
  const float tanV = std::tan(glm::radians(cam ? VerticalFieldOfView(*cam, aspect) : 60.0f) / 2) * 0.8f;
  const float tanH = tanV * aspect;
  float need = minDistance;
  for (Vec3 p : pts) {
    const Vec3 q = p - centre;
    const float z = glm::dot(q, fwd);
    need = std::max({need, std::abs(glm::dot(q, right)) / tanH - z, std::abs(glm::dot(q, up)) / tanV - z});
  }
  need = std::min(need, maxDistance);

  const float k = snap_ ? 1.0f : std::min(1.0f, follow * static_cast<float>(engine().time().deltaTime));
  snap_ = false;
  centre_ += (centre - centre_) * k;
  distance_ += (need - distance_) * k;
  gameObject().SetPose(centre_ + toCam * distance_, LookRotation(fwd));
}

}  // namespace bg
