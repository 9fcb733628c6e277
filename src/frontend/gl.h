#pragma once
// OpenGL 3.3 core entry points. Mesa's libGL exports every core function, so prototypes suffice on
// Linux; shaders are written to the common subset of GLSL 3.30 and GLSL ES 3.00. The browser build
// uses WebGL2 (OpenGL ES 3.0).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif
