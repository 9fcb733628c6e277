/*
 * Drives a test's engine by hand: the time helpers advance it in fixed ticks, the log helpers copy
 * out what it wrote, and the contact helpers look two objects up and deliver the event directly. A
 * failed lookup is reported as a test failure and the delivery is skipped.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "scenes/scenes.h"

namespace bg::test {

Harness::Harness() : ObjectWords(engine) {}

void Harness::Frames(int n) {
  for (int i = 0; i < n; ++i) engine.Tick(kFrame);
}

void Harness::Seconds(double s) {
  // The tiny slack absorbs rounding in the summed frame times, so that Seconds(1) takes 60 frames
  // and not 61.
  double until = engine.time().unscaledTime + s - 1e-9;
  while (engine.time().unscaledTime < until) engine.Tick(kFrame);
}

void Harness::GameSeconds(double s, int maxFrames) {
  double until = engine.time().time + s - 1e-9;
  for (int i = 0; i < maxFrames && engine.time().time < until; ++i) engine.Tick(kFrame);
}

std::vector<std::string> Harness::LogLines() const {
  std::vector<std::string> out;
  for (auto& l : const_cast<Engine&>(engine).log().lines()) out.push_back(l.text);
  return out;
}

std::vector<std::string> Harness::ErrorLines() const {
  std::vector<std::string> out;
  for (auto& l : const_cast<Engine&>(engine).log().lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

bool Harness::Logged(const std::string& text) const {
  for (auto& l : const_cast<Engine&>(engine).log().lines())
    if (l.text == text) return true;
  return false;
}

void Harness::RegisterGameScenes() {
  // A second call, such as Boot after RegisterGameScenes, would otherwise register the whole list
  // again.
  if (gameScenes_) return;
  gameScenes_ = true;
  SceneOptions o;
  o.memoryStore = true;
  RegisterScenes(engine, o);
}

void Harness::Boot() {
  RegisterGameScenes();
  // Index 0 is the boot scene only if no other scene was registered before the game's list.
  engine.LoadSceneNow(0);
}

std::string Harness::SceneName() const {
  return engine.activeScene() ? engine.activeScene()->name() : std::string();
}

float Harness::FillOf(const std::string& where) const {
  Image* img = Get<Image>(where);
  if (!img) {
    ADD_FAILURE() << "'" << where << "' has no image";
    return -1;
  }
  return img->fillAmount;
}

void Harness::Trigger(const std::string& a, const std::string& b) {
  GameObject* oa = Need(a);
  GameObject* ob = Need(b);
  // Both names are looked up before this check, so two missing objects give two failures.
  if (oa && ob) engine.DeliverTrigger(*oa, *ob);
}

void Harness::Collide(const std::string& a, const std::string& b) {
  GameObject* oa = Need(a);
  GameObject* ob = Need(b);
  if (oa && ob) engine.DeliverCollision(*oa, *ob);
}

}  // namespace bg::test
