#pragma once
// The game in the desktop window (or the browser's page): the app's runner for the window and the
// console commands that work on the window.
#include <memory>

#include "frontend/window.h"

namespace bg {

class App;
class Console;
class FileOps;

// The executable's WindowRunner: opens the window and runs the game until it quits; with a console,
// runs its script against the window instead (one frame drawn per command) and adds the window's
// commands (`screenshot FILE`, ...).
int RunWindow(App& app, Console* console);

// Registers the window's console commands for `window`: screenshot, render, window size and stats,
// get widget, get pads. Attaches the window to the app first (AttachWindow).
void RegisterWindowCommands(Console& console, App& app, frontend::Window& window);
// The window's input goes through the app from now on (App::Route: recorded, then routed into the
// app's input routes, which the window draws from).
void AttachWindow(App& app, frontend::Window& window);

#ifdef __EMSCRIPTEN__
// The page's runner (web/): runs the game from the browser's frames after main has returned; the app
// stays alive (returns kRunnerKeepsApp).
int RunWebPage(App& app, std::unique_ptr<frontend::Window> window);
// The save file's operations in the page: every finished write is handed on to IndexedDB.
std::shared_ptr<FileOps> WebFileOpsInstance();
#endif

}  // namespace bg
