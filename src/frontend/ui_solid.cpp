#include "frontend/ui_solid.h"

#include <initializer_list>

#include <imgui.h>

#include "frontend/gl.h"

namespace bg::frontend {

namespace {

GLuint g_program = 0;
GLint g_proj = -1;
bool g_failed = false;

// Built on first use, inside the backend's render pass, so the backend's program is current and
// tells the attribute locations its vertex layout uses.
bool Ensure(GLuint backendProgram) {
  if (g_program || g_failed) return g_program != 0;
  const char* vs =
      "#version 330 core\n"
      "uniform mat4 ProjMtx;\n"
      "in vec2 Position;\n"
      "in vec2 UV;\n"
      "in vec4 Color;\n"
      "out vec4 Frag_Color;\n"
      "void main() { Frag_Color = Color; gl_Position = ProjMtx * vec4(Position.xy, 0, 1); }\n";
  const char* fs =
      "#version 330 core\n"
      "in vec4 Frag_Color;\n"
      "layout (location = 0) out vec4 Out_Color;\n"
      "void main() { Out_Color = Frag_Color; }\n";
  auto compile = [](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      glDeleteShader(s);
      return 0u;
    }
    return s;
  };
  GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
  if (!v || !f) {
    g_failed = true;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  for (const char* name : {"Position", "UV", "Color"}) {
    GLint loc = glGetAttribLocation(backendProgram, name);
    if (loc >= 0) glBindAttribLocation(p, static_cast<GLuint>(loc), name);
  }
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(p);
    g_failed = true;
    return false;
  }
  g_program = p;
  g_proj = glGetUniformLocation(p, "ProjMtx");
  return true;
}

void UseSolid(const ImDrawList*, const ImDrawCmd*) {
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  if (current <= 0 || static_cast<GLuint>(current) == g_program) return;
  if (!Ensure(static_cast<GLuint>(current))) return;  // keep drawing with the backend's program
  GLint projLoc = glGetUniformLocation(static_cast<GLuint>(current), "ProjMtx");
  float proj[16];
  glGetUniformfv(static_cast<GLuint>(current), projLoc, proj);
  glUseProgram(g_program);
  glUniformMatrix4fv(g_proj, 1, GL_FALSE, proj);
}

}  // namespace

void BeginSolidShapes(ImDrawList* dl) { dl->AddCallback(&UseSolid, nullptr); }

void EndSolidShapes(ImDrawList* dl) { dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr); }

void ShutdownSolidShapes() {
  if (g_program) glDeleteProgram(g_program);
  g_program = 0;
  g_failed = false;
}

}  // namespace bg::frontend
