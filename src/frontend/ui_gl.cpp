/*
 * Draws ImGui's vertex and index lists with one small textured GL program. Init comes first and
 * needs a current ImGui context with its fonts added, because it makes the program, the buffers
 * and the font texture; before it program_ is 0 and Render returns at once. Render calls Setup for
 * the fixed state, then refills the two buffers for each command list and issues its draws.
 * Shutdown frees the objects while the GL context still lives; Restore replaces them after it was
 * lost.
 */
#include "frontend/ui_gl.h"

#include <imgui.h>

#include <cstdint>

#include "frontend/gl.h"

namespace bg::frontend {

namespace {

// No version line here: Init puts the right header in front, so one source serves both desktop GL
// and ES.
const char* kVertex =
    "uniform mat4 ProjMtx;\n"
    "in vec2 Position;\n"
    "in vec2 UV;\n"
    "in vec4 Color;\n"
    "out vec2 Frag_UV;\n"
    "out vec4 Frag_Color;\n"
    "void main() { Frag_UV = UV; Frag_Color = Color; gl_Position = ProjMtx * vec4(Position.xy, 0, 1); }\n";
// Text and plain shapes share this multiply: ImGui points the UVs of untextured shapes at a white
// texel of the font atlas.
const char* kFragment =
    "uniform sampler2D Texture;\n"
    "in vec2 Frag_UV;\n"
    "in vec4 Frag_Color;\n"
    "out vec4 Out_Color;\n"
    "void main() { Out_Color = Frag_Color * texture(Texture, Frag_UV.st); }\n";

// Returns 0 on failure, with the failed shader already deleted and the driver's log in *error when
// that is given. On success the caller owns the shader.
GLuint Compile(GLenum type, const std::string& src, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("UI shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool UiGl::Init(bool gles, std::string* error) {
  const std::string head = gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
  GLuint vs = Compile(GL_VERTEX_SHADER, head + kVertex, error);
  // Skipped when the vertex shader failed, so *error keeps the first message.
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, head + kFragment, error) : 0;
  if (!vs || !fs) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  // Fixed locations: the solid-shape program (ui_solid) takes the same ones.
  glBindAttribLocation(program_, 0, "Position");
  glBindAttribLocation(program_, 1, "UV");
  glBindAttribLocation(program_, 2, "Color");
  // Attribute locations count only from the next link, so the binds above have to come before it.
  glLinkProgram(program_);
  // Only marks the shaders: while attached they live on until the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    if (error) *error = "UI shader program does not link";
    return false;
  }
  uProj_ = glGetUniformLocation(program_, "ProjMtx");
  uTex_ = glGetUniformLocation(program_, "Texture");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The bound vertex array remembers this element buffer and the attribute pointers below, so
  // Render needs to bind only the array to get them back.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, uv)));
  // Four bytes normalised to 0..1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, col)));
  glBindVertexArray(0);

  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  glGenTextures(1, &font_);
  glBindTexture(GL_TEXTURE_2D, font_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The texture name travels inside ImTextureID; Render casts it back for each command.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_)));
  io.BackendRendererName = "busgame";
  return true;
}

// The zeroed names make a second call harmless and stop Render. The ImGui context may already be
// gone by now, hence the check.
void UiGl::Shutdown() {
  if (font_) glDeleteTextures(1, &font_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  font_ = vbo_ = ebo_ = vao_ = program_ = 0;
  if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(nullptr);
}

bool UiGl::Restore(bool gles, std::string* error) {
  *this = UiGl();
  return Init(gles, error);
}

void UiGl::Setup(ImDrawData* dd, int fbWidth, int fbHeight) {
  glViewport(0, 0, fbWidth, fbHeight);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so an opaque target stays opaque: drawing alpha 0.5 over 1 gives 0.5
  // + 1 * 0.5 = 1, where SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  const float l = dd->DisplayPos.x, r = dd->DisplayPos.x + dd->DisplaySize.x;
  const float t = dd->DisplayPos.y, b = dd->DisplayPos.y + dd->DisplaySize.y;
  // Column by column, with y pointing down: for a 1280x720 display at the origin, (0, 0) maps to
  // (-1, 1) and (1280, 720) to (1, -1).
  const float proj[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0,
                          (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  glUseProgram(program_);
  glUniform1i(uTex_, 0);
  glUniformMatrix4fv(uProj_, 1, GL_FALSE, proj);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void UiGl::Render(ImDrawData* dd, int fbWidth, int fbHeight) {
  // An empty display size would divide by zero in the projection.
  if (!dd || !program_ || fbWidth <= 0 || fbHeight <= 0 || dd->DisplaySize.x <= 0 || dd->DisplaySize.y <= 0) return;
  Setup(dd, fbWidth, fbHeight);
  const ImVec2 off = dd->DisplayPos, scale = dd->FramebufferScale;
  for (int n = 0; n < dd->CmdListsCount; ++n) {
    const ImDrawList* list = dd->CmdLists[n];
    // Orphaned each time, so the driver never waits for the previous frame's use of the buffer.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert), list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx), list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // The reset value is a marker, not a function, so it has to be told apart before the call.
      if (cmd.UserCallback) {
        if (cmd.UserCallback == ImDrawCallback_ResetRenderState) Setup(dd, fbWidth, fbHeight);
        else cmd.UserCallback(list, &cmd);
        continue;
      }
      const float x0 = (cmd.ClipRect.x - off.x) * scale.x, y0 = (cmd.ClipRect.y - off.y) * scale.y;
      const float x1 = (cmd.ClipRect.z - off.x) * scale.x, y1 = (cmd.ClipRect.w - off.y) * scale.y;
      if (x1 <= x0 || y1 <= y0) continue;
      // GL counts scissor rows from the bottom: with fbHeight 720, a clip from y 100 to 300 starts
      // at 420 and is 200 high.
      glScissor(static_cast<int>(x0), static_cast<int>(fbHeight - y1), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))));
    }
  }
  // Left on, the scissor would also clip a later glClear.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace bg::frontend
