// Drawing a frame of the window: the scene, the UI's widgets, the driving controls, a covering ad.
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>

#include "frontend/window_impl.h"

namespace bg::frontend {

namespace {

// The boot scenes show no world: the game's name over a dusk sky and a bus, so the first frame is
// never blank.
void DrawBootTitle(ImDrawList* dl, const CanvasFit& fit, const UiPainter& painter, int width, int height) {
  dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(float(width), float(height)), IM_COL32(24, 44, 92, 255),
                              IM_COL32(24, 44, 92, 255), IM_COL32(236, 150, 70, 255), IM_COL32(236, 150, 70, 255));
  auto at = [&](float x, float y) {
    Vec2 p = fit.ToScreen(x, y);
    return ImVec2(p.x, p.y);
  };
  // The bus: body, window band, door, wheels, on a road.
  dl->AddRectFilled(at(0, 520), at(1280, 720), IM_COL32(46, 46, 52, 255));
  for (int k = 0; k < 8; ++k) dl->AddRectFilled(at(40 + k * 160.0f, 612), at(120 + k * 160.0f, 620), IM_COL32(235, 235, 220, 255));
  dl->AddRectFilled(at(400, 380), at(880, 540), IM_COL32(245, 190, 30, 255), 14 * fit.scale);
  dl->AddRectFilled(at(420, 398), at(830, 460), IM_COL32(30, 44, 62, 255), 6 * fit.scale);
  dl->AddRectFilled(at(840, 398), at(868, 520), IM_COL32(30, 44, 62, 255), 4 * fit.scale);
  dl->AddRectFilled(at(862, 500), at(880, 516), IM_COL32(255, 246, 200, 255));
  for (float x : {490.0f, 780.0f}) {
    dl->AddCircleFilled(at(x, 542), 34 * fit.scale, IM_COL32(18, 18, 20, 255));
    dl->AddCircleFilled(at(x, 542), 14 * fit.scale, IM_COL32(180, 184, 190, 255));
  }
  const char* name = "busgame";
  const float size = 120 * fit.scale;
  ImFont* font = painter.FontFor(size);
  ImVec2 ext = font->CalcTextSizeA(size, 1e9f, 0, name);
  ImVec2 pos = at(640, 150);
  pos.x -= ext.x / 2;
  dl->AddText(font, size, ImVec2(pos.x + 5 * fit.scale, pos.y + 5 * fit.scale), IM_COL32(0, 0, 0, 110), name);
  dl->AddText(font, size, pos, IM_COL32(255, 214, 60, 255), name);
}

}  // namespace

void Window::Draw(Engine& engine) {
  Impl& im = *impl_;
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(im.win, &dw, &dh);
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  CanvasFit fit = im.Fit();
  const UiLayout layout = UiLayout::Of(engine);
  double now = im.RealTime();
  const DriveControls& drive = im.routes->drive;
  // The controls as the scene has them now (the routes find them again before the next update).
  const DriveLayout controls = DriveLayout::Find(engine);
  auto widgets = ShownWidgets(engine);
  std::erase_if(widgets, [&](const ShownWidget& x) { return controls.Hides(x.widget); });
  // The driving controls draw over their own canvas and under the canvases above it (the HUD's
  // panels), as the hit test has it.
  size_t split = widgets.size();
  if (controls.shown) {
    split = 0;
    while (split < widgets.size() && widgets[split].canvasOrder <= controls.canvasOrder) ++split;
  }
  // A full-screen panel (the menu's) hides the world and everything under it: the software driver
  // would shade every pixel of them for nothing. Its colour clears the frame instead.
  Color coverColour;
  const size_t cover = UiPainter::Cover(widgets, layout, &coverColour);
  const bool covered = cover < widgets.size();
  const size_t from = covered ? cover + 1 : 0;
  im.renderer.Render(engine, dw, dh, covered ? &coverColour : nullptr);
  // The boot scenes, before any camera renders.
  if (const Scene* scene = engine.activeScene(); !covered && scene && scene->role() == SceneRole::Boot) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(im.win, &ww, &wh);
    DrawBootTitle(dl, fit, im.painter, ww, wh);
  }
  if (from < split) im.painter.Draw(engine, widgets, from, split, layout, im.routes->ui, now, dl);
  if (!covered || cover < split) drive.Draw(engine, controls, layout, dl);
  im.painter.Draw(engine, widgets, std::max(from, split), widgets.size(), layout, im.routes->ui, now, dl);
  // The ad's close follows the game's real time, as it does headless.
  im.routes->ads.Draw(engine, fit, im.painter.FontFor(36 * fit.scale), engine.time().unscaledTime, dl);
  ImGui::Render();
  im.uiGl.Render(ImGui::GetDrawData(), dw, dh);
  // The font texture is on the GPU after the first frame; the CPU copies are not needed again.
  if (ImGui::GetIO().Fonts->TexPixelsAlpha8 || ImGui::GetIO().Fonts->TexPixelsRGBA32) ImGui::GetIO().Fonts->ClearTexData();
  im.lastRole = engine.activeScene() ? engine.activeScene()->role() : SceneRole::Plain;
}

}  // namespace bg::frontend
