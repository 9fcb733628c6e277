// The UI's shapes and text in runs: one draw call for a run's shapes and one for its text over
// them, in an order that keeps what is drawn later on top.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/ui_solid.h"

namespace bg::frontend {
namespace {

constexpr ImU32 kShapeA = IM_COL32(255, 0, 0, 255), kShapeB = IM_COL32(0, 255, 0, 255);
constexpr ImU32 kTextA = IM_COL32(0, 0, 255, 255), kTextB = IM_COL32(255, 255, 0, 255);

class Runs : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1280, 720);
    io.IniFilename = nullptr;  // no layout file left in the working folder
    io.Fonts->AddFontDefault();
    io.Fonts->Build();
    ImGui::NewFrame();
    dl = ImGui::GetForegroundDrawList();
  }
  void TearDown() override {
    ImGui::EndFrame();
    ImGui::DestroyContext(context_);
  }

  // A widget: a filled rectangle and a label on it.
  void Widget(ShapesThenText& runs, ImVec2 a, ImVec2 b, ImU32 shape, ImU32 text) {
    runs.Shapes(ImVec4(a.x, a.y, b.x, b.y));
    dl->AddRectFilled(a, b, shape);
    runs.Text(ImVec4(a.x, a.y, b.x, b.y));
    dl->AddText(ImVec2(a.x + 4, a.y + 4), text, "Go");
  }

  // The draw calls in order, each as what it draws ("shapes" or "text") and the colours in it.
  std::vector<std::string> Draws() const {
    std::vector<std::string> out;
    bool solid = false;
    for (const ImDrawCmd& cmd : dl->CmdBuffer) {
      if (cmd.UserCallback) {
        solid = cmd.UserCallback != ImDrawCallback_ResetRenderState;
        continue;
      }
      if (cmd.ElemCount == 0) continue;
      std::string d = solid ? "shapes" : "text";
      std::vector<ImU32> seen;
      for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        const ImU32 c = dl->VtxBuffer[dl->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]].col | IM_COL32_A_MASK;
        if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
        seen.push_back(c);
        d += c == kShapeA ? " A" : c == kShapeB ? " B" : c == kTextA ? " a" : c == kTextB ? " b" : " ?";
      }
      out.push_back(d);
    }
    return out;
  }

  ImDrawList* dl = nullptr;

 private:
  ImGuiContext* context_ = nullptr;
};

TEST_F(Runs, WidgetsApartShareOneDrawForTheirShapesAndOneForTheirText) {
  {
    ShapesThenText runs(dl);
    Widget(runs, ImVec2(10, 10), ImVec2(110, 60), kShapeA, kTextA);
    Widget(runs, ImVec2(300, 10), ImVec2(400, 60), kShapeB, kTextB);
  }
  EXPECT_EQ(Draws(), (std::vector<std::string>{"shapes A B", "text a b"}));
}

TEST_F(Runs, ShapesOverEarlierTextStartANewRunAndStayOnTop) {
  {
    ShapesThenText runs(dl);
    Widget(runs, ImVec2(10, 10), ImVec2(110, 60), kShapeA, kTextA);
    Widget(runs, ImVec2(50, 20), ImVec2(150, 70), kShapeB, kTextB);
  }
  EXPECT_EQ(Draws(), (std::vector<std::string>{"shapes A", "text a", "shapes B", "text b"}));
}

// ImGui draws a line a whole number of pixels thick from the font atlas: it must go with the text,
// whose program samples the atlas, or it shows as a solid quad two pixels too wide.
TEST_F(Runs, WholePixelLinesDrawWithTheTextFromTheAtlas) {
  {
    ShapesThenText runs(dl);
    runs.Shapes(ImVec4(10, 10, 110, 60));
    dl->AddRectFilled(ImVec2(10, 10), ImVec2(110, 60), kShapeA);
    runs.Lines(ImVec4(8, 8, 112, 62));
    dl->AddRect(ImVec2(10, 10), ImVec2(110, 60), kShapeB, 8, 0, 2);
  }
  EXPECT_EQ(Draws(), (std::vector<std::string>{"shapes A", "text B"}));
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  bool fromAtlas = false;
  for (const ImDrawVert& v : dl->VtxBuffer)
    if ((v.col | IM_COL32_A_MASK) == kShapeB && (v.uv.x != white.x || v.uv.y != white.y)) fromAtlas = true;
  EXPECT_TRUE(fromAtlas) << "the line samples its soft edge from the atlas";
}

}  // namespace
}  // namespace bg::frontend
