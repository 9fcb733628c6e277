#include "app/app.h"

#include <cstdio>
#include <iostream>

#include "app/console.h"
#include "scenes/scenes.h"
#include "state/game_state.h"

namespace bg {

App::App(AppOptions options) : options_(std::move(options)) {
  store_ = std::make_unique<MemoryStore>();
  CreateEngine();
}

App::~App() = default;

void App::CreateEngine() {
  engine_.reset();
  ResetProcessState();
  engine_ = std::make_unique<Engine>(*store_, options_.seed);
  engine_->device() = device;
  RegisterScenes(*engine_, options_);
  for (auto& fn : onEngineCreated) fn(*engine_);
}

void App::Boot() { engine_->LoadSceneNow(0); }

void App::Restart() {
  device = engine_->device();
  CreateEngine();
  Boot();
}

void App::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Tick(frameTime());
}


namespace {
WindowRunner g_windowRunner = nullptr;
}
void SetWindowRunner(WindowRunner runner) { g_windowRunner = runner; }

int RunApp(int, char**) {
  AppOptions o;
  o.headless = true;
  App app(o);
  app.Boot();
  Console console(app, std::cout);
  return console.Run(std::cin, false);
}

}  // namespace bg
