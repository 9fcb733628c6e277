#pragma once
// Untextured UI shapes. The ImGui OpenGL backend samples the font atlas for every pixel, solid
// shapes included; in a software driver that fetch is most of the cost of a full-screen panel. A
// callback in the draw list switches to a colour-only program for the shapes that follow, and the
// backend's own reset switches back for text.
#include <imgui.h>

namespace bg::frontend {

// The shapes and the text of a run of widgets in two channels of a draw list: the shapes,
// untextured, then the text over them. That is two draw calls for the run where switching the
// program for every label would take two for each (a browser pays a trip to its GPU process for
// each call). Shapes that would cover text of the run start a new run, so what is drawn later still
// shows on top.
class ShapesThenText {
 public:
  explicit ShapesThenText(ImDrawList* dl);
  ~ShapesThenText();  // merges the last run into the list; the textured program draws what follows
  ShapesThenText(const ShapesThenText&) = delete;
  ShapesThenText& operator=(const ShapesThenText&) = delete;
  // What is added next is shapes within `area` (window pixels: left, top, right, bottom)...
  void Shapes(const ImVec4& area);
  // ...or text within `area`...
  void Text(const ImVec4& area);
  // ...or lines (outlines, strokes) within `area`. ImGui draws a line a whole number of pixels thick
  // from a texture in the font atlas: the colour-only program would fill its quad solid, two pixels
  // wider and without the soft edge, so lines go with the text.
  void Lines(const ImVec4& area) { Text(area); }

 private:
  void Begin();
  ImDrawList* dl_;
  ImDrawListSplitter split_;
  ImVector<ImVec4> text_;  // where the run's text lies
};
// A rounded rectangle's fill whose edge a border drawn over it covers. The software driver shades a
// 4x4 block once for every triangle touching it, so the fill is made of few, wide triangles: no
// anti-aliased fringe (the border hides the edge) and no fan of slivers across the whole shape.
void FillUnderBorder(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 color, float rounding);
// Frees the program (with the GL context current).
void ShutdownSolidShapes();
// Forgets the program without freeing it: its context was lost and took it along. The next solid
// shape builds it again.
void ForgetSolidShapes();

}  // namespace bg::frontend
