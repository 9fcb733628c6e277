#include "frontend/ui_solid.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <imgui.h>
#include <imgui_internal.h>

#include "frontend/gl.h"

namespace bg::frontend {

namespace {

GLuint g_program = 0;
GLint g_proj = -1;
bool g_failed = false;

// Built on first use, inside the backend's render pass, so the backend's program is current and
// tells the attribute locations its vertex layout uses.
#ifdef __EMSCRIPTEN__
#define BG_GLSL_HEAD "#version 300 es\nprecision mediump float;\n"
#else
#define BG_GLSL_HEAD "#version 330 core\n"
#endif

bool Ensure(GLuint backendProgram) {
  if (g_program || g_failed) return g_program != 0;
  const char* vs =
      BG_GLSL_HEAD
      "uniform mat4 ProjMtx;\n"
      "in vec2 Position;\n"
      "in vec2 UV;\n"
      "in vec4 Color;\n"
      "out vec4 Frag_Color;\n"
      "void main() { Frag_Color = Color; gl_Position = ProjMtx * vec4(Position.xy, 0, 1); }\n";
  const char* fs =
      BG_GLSL_HEAD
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

// The backend's orthographic projection of the draw data being rendered, computed as it does rather
// than read back from its program (a read-back stalls WebGL and software drivers every frame).
void UseSolid(const ImDrawList*, const ImDrawCmd*) {
  if (!g_program && !g_failed) {
    // Once: the backend's program is current and tells its attribute locations.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (current <= 0) return;
    Ensure(static_cast<GLuint>(current));
  }
  if (!g_program) return;  // keep drawing with the backend's program
  const ImDrawData* dd = ImGui::GetDrawData();
  if (!dd) return;
  const float l = dd->DisplayPos.x, r = dd->DisplayPos.x + dd->DisplaySize.x;
  const float t = dd->DisplayPos.y, b = dd->DisplayPos.y + dd->DisplaySize.y;
  const float proj[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0,
                          (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  glUseProgram(g_program);
  glUniformMatrix4fv(g_proj, 1, GL_FALSE, proj);
}

// Shapes added after this draw untextured...
void BeginSolidShapes(ImDrawList* dl) { dl->AddCallback(&UseSolid, nullptr); }
// ...until this: the backend's own program, which samples the font atlas, draws what follows.
void EndSolidShapes(ImDrawList* dl) { dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr); }

}  // namespace

ShapesThenText::ShapesThenText(ImDrawList* dl) : dl_(dl) { Begin(); }

ShapesThenText::~ShapesThenText() { split_.Merge(dl_); }

void ShapesThenText::Begin() {
  split_.Split(dl_, 2);
  split_.SetCurrentChannel(dl_, 1);
  EndSolidShapes(dl_);
  split_.SetCurrentChannel(dl_, 0);
  BeginSolidShapes(dl_);
  text_.resize(0);
}

void ShapesThenText::Shapes(const ImVec4& area) {
  for (const ImVec4& t : text_)
    if (area.x < t.z && t.x < area.z && area.y < t.w && t.y < area.w) {
      split_.Merge(dl_);
      Begin();
      break;
    }
  split_.SetCurrentChannel(dl_, 0);
}

void ShapesThenText::Text(const ImVec4& area) {
  split_.SetCurrentChannel(dl_, 1);
  text_.push_back(area);
}

void FillUnderBorder(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 color, float rounding) {
  // ImGui fills a rounded rectangle with one fan of long slivers from a corner, and the software
  // driver shades a 4x4 block once for every triangle that touches it. Here: three rectangles, and
  // a small fan round each corner's centre.
  const float w = b.x - a.x, h = b.y - a.y;
  if (w <= 0 || h <= 0 || (color & IM_COL32_A_MASK) == 0) return;
  const float r = std::min(rounding, std::min(w, h) * 0.5f - 1);  // as ImGui clamps it
  if (r < 0.5f) {
    dl->AddRectFilled(a, b, color);
    return;
  }
  const int n = std::max(2, dl->_CalcCircleAutoSegmentCount(r) / 4);  // segments a corner, as the border's
  dl->PrimReserve(3 * 6 + 4 * 3 * n, 3 * 4 + 4 * (n + 2));
  dl->PrimRect(ImVec2(a.x + r, a.y), ImVec2(b.x - r, b.y), color);
  dl->PrimRect(ImVec2(a.x, a.y + r), ImVec2(a.x + r, b.y - r), color);
  dl->PrimRect(ImVec2(b.x - r, a.y + r), ImVec2(b.x, b.y - r), color);
  const ImVec2 uv = dl->_Data->TexUvWhitePixel;
  const ImVec2 centres[4] = {{a.x + r, a.y + r}, {b.x - r, a.y + r}, {b.x - r, b.y - r}, {a.x + r, b.y - r}};
  for (int c = 0; c < 4; ++c) {
    // Clockwise on screen from the left of the top-left corner: each corner turns a quarter on.
    const float from = IM_PI * (1.0f + 0.5f * static_cast<float>(c));
    const auto centre = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    dl->PrimWriteVtx(centres[c], uv, color);
    for (int i = 0; i <= n; ++i) {
      const float t = from + 0.5f * IM_PI * static_cast<float>(i) / static_cast<float>(n);
      dl->PrimWriteVtx(ImVec2(centres[c].x + std::cos(t) * r, centres[c].y + std::sin(t) * r), uv, color);
    }
    for (int i = 0; i < n; ++i) {
      dl->PrimWriteIdx(centre);
      dl->PrimWriteIdx(static_cast<ImDrawIdx>(centre + 1 + i));
      dl->PrimWriteIdx(static_cast<ImDrawIdx>(centre + 2 + i));
    }
  }
}

void ShutdownSolidShapes() {
  if (g_program) glDeleteProgram(g_program);
  ForgetSolidShapes();
}

void ForgetSolidShapes() {
  g_program = 0;
  g_failed = false;
}

}  // namespace bg::frontend
