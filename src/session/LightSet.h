#pragma once
// Sky and lighting of the night levels (some with rain), and the finish camera that some
// finish sequences show.
#include <string>

#include "platform/engine.h"

namespace bg {

class LightSet : public Component {
 public:
  // Registered when it starts; cleared when it is destroyed.
  static inline LightSet* Instance = nullptr;

  std::string mat1 = "Night";  // the night sky material
  Weak<GameObject> rain;       // rain effect, hidden until a rainy level shows it
  Weak<GameObject> FinishCam;  // camera object shown by the finish line of a finish-camera ending

  void Skybox_Fun();   // sky = mat1
  void lighting_T();   // ambient light = opaque black

 protected:
  void OnStart() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
