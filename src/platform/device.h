#pragma once
// Facts and settings of the device the game runs on.

namespace bg {

struct Device {
  int systemMemoryMB = 8192;
  int qualityLevel = 2;               // 0..5
  static constexpr int kQualityLevels = 6;
  bool neverSleep = false;            // screen sleep disabled
  int targetFrameRate = -1;
  bool cursorVisible = true;
  bool cursorLocked = false;
  // Drawable size of the screen the game shows on, in pixels: the window sets it as it draws;
  // headless it stays at the reference landscape size.
  int screenWidth = 1280, screenHeight = 720;
};

}  // namespace bg
