#include "state/LoadingScreen.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace bg {

float LoadingScreen::Fill(float progress) {
  return static_cast<float>(std::clamp(static_cast<double>(progress) / 0.9, 0.0, 1.0));
}

std::string LoadingScreen::PercentOfFill(double fill) {
  // lrint rounds in the current mode; to nearest is the one that sends halves to the even neighbour.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long pct = std::lrint(std::clamp(fill, 0.0, 1.0) * 100.0);
  std::fesetround(saved);
  return std::to_string(pct) + "%";
}

std::string LoadingScreen::Percent(float progress) {
  return PercentOfFill(std::clamp(static_cast<double>(progress) / 0.9, 0.0, 1.0));
}

void LoadingScreen::OnStart() { StartSequence("Load", Load("GamePlay", true)); }

void LoadingScreen::LoadScene(const std::string& sceneName) {
  StartSequence("Load", Load(sceneName, false));
}

void LoadingScreen::Show(float progress) {
  if (Image* img = loadingBar.get()) img->fillAmount = Fill(progress);
  if (Text* txt = percentLoaded.get()) txt->text = Percent(progress);
}

Sequence LoadingScreen::Load(std::string sceneName, bool waitFirst) {
  if (waitFirst) co_await WaitRealSeconds{0};  // one frame, whatever the time scale
  std::shared_ptr<LoadHandle> handle = engine().LoadSceneAsync(sceneName);
  if (!handle) co_return;  // the engine logged the unknown scene
  while (!handle->isDone) {
    Show(handle->progress);
    co_await NextFrame{};
  }
}

}  // namespace bg
