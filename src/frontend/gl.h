#pragma once
// OpenGL 3.3 core entry points. Mesa's libGL exports every core function, so prototypes suffice on
// Linux; shaders are written to the common subset of GLSL 3.30 and GLSL ES 3.00.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
