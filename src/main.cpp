#include "app/app.h"
#ifdef BUSGAME_HAS_FRONTEND
#include "app/window/window_runner.h"
#include "frontend/card_painter.h"
#include "frontend/input_routes.h"
#endif

int main(int argc, char** argv) {
#ifdef BUSGAME_HAS_FRONTEND
  bg::SetWindowRunner(bg::RunWindow);
  // Input takes the front end's routes headless too, so a play recorded in the window replays alike.
  bg::SetInputSinkFactory(bg::frontend::MakeInputRoutes);
  // Results cards are painted without the window, so headless runs save them too.
  bg::SetCardPainter(bg::frontend::PaintCardPng);
#endif
#ifdef __EMSCRIPTEN__
  bg::SetFileOps(bg::WebFileOpsInstance());
#endif
  return bg::RunApp(argc, argv);
}
