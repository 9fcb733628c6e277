#pragma once
// Draws Dear ImGui's draw data with OpenGL 3.3 / OpenGL ES 3.0 (WebGL2). It sets every piece of state
// it needs each frame and reads none back: a read-back (glGet*) stalls WebGL and software drivers,
// and the rest of the frame sets its own state anyway.
#include <string>

struct ImDrawData;

namespace bg::frontend {

class UiGl {
 public:
  // Compiles the program and uploads the font atlas of the current ImGui context.
  bool Init(bool gles, std::string* error);
  void Shutdown();
  // After the context was lost and given back: the old objects went with it (freeing them would be
  // an error); makes them anew. The font atlas is built again on the CPU, whose copy was let go.
  bool Restore(bool gles, std::string* error);
  // Draws `data` into a framebuffer of fbWidth x fbHeight pixels; leaves blending, scissor and the
  // program as it set them (the next frame's scene sets its own).
  void Render(ImDrawData* data, int fbWidth, int fbHeight);

 private:
  void Setup(ImDrawData* data, int fbWidth, int fbHeight);
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, font_ = 0;
  int uProj_ = -1, uTex_ = -1;
};

}  // namespace bg::frontend
