// Under LeakSanitizer: the OpenGL driver, X11, SDL and fontconfig keep process-lifetime allocations
// that they never free; those are not ours to fix. Leaks in our own code still fail the run.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa\n"
         "leak:libGLX\n"
         "leak:libGL.so\n"
         "leak:libgallium\n"
         "leak:swrast_dri\n"
         "leak:libLLVM\n"
         "leak:libglapi\n"
         "leak:libX11\n"
         "leak:libxcb\n"
         "leak:libSDL2\n"
         "leak:libdbus\n"
         "leak:libfontconfig\n"
         "leak:libEGL\n";
}
