#pragma once
// Where input events end up: the app hands every event (platform/input_event.h) to one sink, which
// presses what a tap reaches, holds driving controls, edits text fields and feeds the keyboard. The
// front end provides the full one; the app has a plain one for builds without a front end.
#include "platform/input_event.h"

namespace bg {

class Engine;

class InputSink {
 public:
  virtual ~InputSink() = default;
  // One event into the game. Focus, Screen and Drive events have already been applied by the app.
  virtual void Route(Engine& engine, const InputEvent& e) = 0;
  // Before every frame: controls held down are written into the game.
  virtual void BeforeFrame(Engine&) {}
  // A new engine (an app restart): forget what was held in the old one.
  virtual void Reset() {}
};

}  // namespace bg
