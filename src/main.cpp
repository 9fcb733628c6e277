#include "app/app.h"
#ifdef BUSGAME_HAS_FRONTEND
#include "frontend/window.h"
#endif

int main(int argc, char** argv) {
#ifdef BUSGAME_HAS_FRONTEND
  bg::SetWindowRunner(bg::frontend::RunWindow);
#endif
#ifdef __EMSCRIPTEN__
  bg::SetFileOps(bg::frontend::WebFileOpsInstance());
#endif
  return bg::RunApp(argc, argv);
}
