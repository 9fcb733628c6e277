#include "scenes/builders.h"
#include "state/DontDestroyOnLoad.h"
#include "state/ReadingSettings.h"
#include "state/SceneLoad.h"
#include "state/load.h"

namespace bg {

// Scene 0: the objects that survive every load (ads, analytics), then the step to build index 1.
// The ad objects come first so that the ad facade is created before anything starts.
std::vector<SceneStep> BootSceneSteps(const SceneOptions& o) {
  return {[o](Scene& s) {
    s.SetRole(SceneRole::Boot);
    BuildAdObjects(s, o);
    s.CreateObject("SceneLoad")->AddComponent<SceneLoad>();
    // The text size and captions hold in every scene.
    GameObject* reading = s.CreateObject("ReadingSettings");
    reading->AddComponent<ReadingSettings>();
    reading->AddComponent<DontDestroyOnLoad>();
  }};
}

// Scene 1: the step to "MainMenu".
std::vector<SceneStep> SplashSceneSteps(const SceneOptions&) {
  return {[](Scene& s) {
    s.SetRole(SceneRole::Boot);
    s.CreateObject("load")->AddComponent<load>();
  }};
}

}  // namespace bg
