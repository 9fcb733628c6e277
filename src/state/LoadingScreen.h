#pragma once
// The loading screen of the menu's loading panel: loads "GamePlay" in the background and shows the
// progress on a bar and as a percentage.
#include <string>

#include "platform/ui.h"

namespace bg {

class LoadingScreen : public Component {
 public:
  // Set in the scene; weak, so a widget destroyed before this component is simply not touched.
  Weak<Image> loadingBar;   // fill amount 0..1 shows the progress
  Weak<Text> percentLoaded; // "0%" .. "100%"

  // Starts a background load of `sceneName` with the same progress display (for buttons).
  void LoadScene(const std::string& sceneName);

  // The display of an engine progress value: the engine stops at 0.9 while the loaded scene waits
  // to be activated, so 0.9 is a full bar.
  static float Fill(float progress);
  // Fill × 100 rounded to the nearest whole number, halves to the even neighbour, and "%".
  static std::string Percent(float progress);
  static std::string PercentOfFill(double fill);

 protected:
  // Runs once per life of the component (the engine starts a component once), so showing the
  // panel again starts no second load.
  void OnStart() override;

 private:
  Sequence Load(std::string sceneName, bool waitFirst);
  void Show(float progress);
};

}  // namespace bg
