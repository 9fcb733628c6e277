#include "app/app.h"
#ifdef BUSGAME_HAS_FRONTEND
#include "app/window/window_runner.h"
#endif

int main(int argc, char** argv) {
#ifdef BUSGAME_HAS_FRONTEND
  bg::SetWindowRunner(bg::RunWindow);
#endif
#ifdef __EMSCRIPTEN__
  bg::SetFileOps(bg::WebFileOpsInstance());
#endif
  return bg::RunApp(argc, argv);
}
