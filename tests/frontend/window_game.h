#pragma once
// The game in a real window with a console on it: the fixture the window tests share.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/console.h"
#include "display.h"
#include "frontend/png_writer.h"
#include "app/window/frame.h"
#include "app/window/window_runner.h"
#include "frontend/window.h"
#include "support/objects.h"

namespace bg::test {

class WindowGame : public ::testing::Test {
 protected:
  // Opens the window and boots a fresh game on a memory store; `beforeBoot` may seed saved values.
  // With `windowCommands` the console also takes screenshot, tap, render and window commands.
  // Without a display the test is skipped; a caller that goes on checks IsSkipped().
  void OpenGame(const std::function<void(App&)>& beforeBoot = {}, bool windowCommands = true) {
    REQUIRE_DISPLAY();
    frontend::WindowOptions wo;
    wo.sound = sound;
    wo.vsync = false;
    std::string err;
    window = frontend::Window::Open(wo, &err);
    ASSERT_TRUE(window) << err;
    AppOptions o;
    o.memoryStore = true;
    o.window = true;
    app = std::make_unique<App>(o);
    if (beforeBoot) beforeBoot(*app);
    app->Boot();
    console = std::make_unique<Console>(*app, answers);
    if (windowCommands) RegisterWindowCommands(*console, *app, *window);
  }
  // The console's answer to one line, without its newline.
  std::string Answer(const std::string& line) {
    answers.str("");
    console->Execute(line, ++lineNo);
    std::string s = answers.str();
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // Draws a frame, keeps it as <shots>/NAME.png and returns it.
  frontend::Picture Shot(const std::string& name) {
    frontend::Picture p;
    GameFrame frame(*app, *window);
    frame.drawn = [&] { p = window->ReadPixels(); };
    frame.Run(Advance::None);
    std::string err;
    EXPECT_TRUE(frontend::WritePng(ShotDir() + "/" + name + ".png", p, &err)) << err;
    return p;
  }

  // Found as support/objects.h finds (null before the game boots). Tests poll these while scenes
  // load, so a missing object is not shown rather than a failure.
  GameObject* Find(const std::string& where) const { return app ? test::Find(app->engine(), where) : nullptr; }
  bool Shown(const std::string& where) const {
    GameObject* o = Find(where);
    return o && o->activeInHierarchy();
  }

  bool sound = false;  // opens the sound device (set before OpenGame)
  std::unique_ptr<frontend::Window> window;
  std::unique_ptr<App> app;
  std::ostringstream answers;
  std::unique_ptr<Console> console;
  int lineNo = 0;
};

}  // namespace bg::test
