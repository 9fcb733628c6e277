#pragma once
// How the whole scene is lit and what the sky shows; the front end reads it as it draws.
#include <string>

#include "platform/math.h"

namespace bg {

// How the sky looks and lights the town. The game sets it beside the sky material it names, so the
// front end never reads the material's name.
enum class SkyLook { Day, Night };

struct RenderSettings {
  std::string skybox = "Day";  // the sky material's name, as the game knows it
  SkyLook sky = SkyLook::Day;
  Color ambient{0.8f, 0.8f, 0.8f, 1};
  bool fog = false;
};

}  // namespace bg
