#pragma once

namespace bg {

// Parses the command line and runs the game (headless console, autoplay or window).
int RunApp(int argc, char** argv);

}  // namespace bg
