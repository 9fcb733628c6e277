/*
 * Each update turns the camera by speed times deltaTime: at 40, a half-second frame gives 20
 * degrees.
 */
#include "menu/CameraRotateAround.h"

namespace bg {

void CameraRotateAround::OnUpdate() {
  if (!CheckForRotate) return;
  auto* cam = RotateCamera.get();
  auto* target = Player.get();
  if (!cam || !target) return;
  cam->RotateAround(target->position(), Vec3(0, 1, 0), speed * static_cast<float>(engine().time().deltaTime));
}

}  // namespace bg
