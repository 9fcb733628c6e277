#pragma once
// Links on the desktop: hands an address to the desktop's opener (xdg-open) without a shell; the
// opener is reaped when it ends.
#include <string>

#include "platform/engine.h"

namespace bg::frontend {

#ifndef __EMSCRIPTEN__
void OpenWithSystem(Engine& engine, const std::string& url);
#endif

}  // namespace bg::frontend
