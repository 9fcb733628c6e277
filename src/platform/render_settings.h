#pragma once
// How the whole scene is lit and what the sky shows; the front end reads it as it draws.
#include <string>

#include "platform/math.h"

namespace bg {

struct RenderSettings {
  std::string skybox = "Day";
  Color ambient{0.8f, 0.8f, 0.8f, 1};
  bool fog = false;
};

}  // namespace bg
