#pragma once
// Which sink the app's input events go to (App::Route): the front end's (its UI pointer, driving
// controls, ad overlay and keys, the same headless as in the window) when the program has one, else
// a plain one that presses what a tap reaches.
#include <memory>

#include "platform/input_sink.h"

namespace bg {

using InputSinkFactory = std::unique_ptr<InputSink> (*)();
// The sink of every app made from now on (null = the plain one). Set by the executable when the
// front end is built.
void SetInputSinkFactory(InputSinkFactory factory);
InputSinkFactory CurrentInputSinkFactory();

// The plain sink: a pointer that goes down and up over the same button presses it (the hit test
// decides, as for every tap), keys go to the engine's keyboard, a controller's values to the
// vehicle controls.
std::unique_ptr<InputSink> MakePlainInputSink();

}  // namespace bg
