#pragma once
// What our ad network shows, drawn exactly where and how large the ad code asked: banners at their
// positions and sizes, full-screen ads over everything with a close button (rewarded formats offer it
// once the reward is earned).
#include "frontend/ui_layer.h"

struct ImDrawList;
struct ImFont;

namespace bg::ads_sdk {
class AdNetwork;
class BannerView;
}

namespace bg::frontend {

// The canvas rectangle of a banner (dp = reference canvas units; full width = the canvas width).
Rect BannerRect(const ads_sdk::BannerView& banner, int screenWidthDp);

class AdOverlay {
 public:
  // True while a full-screen ad covers the game (input goes to the ad only).
  bool Covering(Engine& engine) const;
  // A press at window pixel p; returns whether the overlay took it (close button, the ad itself, a
  // banner). Banners and the close button are placed by the UI layout, at the window's edges.
  bool PointerDown(Engine& engine, Vec2 p, double realTime);
  void Draw(Engine& engine, const CanvasFit& fit, ImFont* font, double realTime, ImDrawList* dl);
  // The close button's canvas rectangle; showable once the close is offered.
  static constexpr Rect kClose{1180, 20, 80, 80};
  // Where it is in this layout: kClose on a desktop; on a phone at least 48 CSS px, in the corner.
  static Rect CloseRect(const UiLayout& layout);
  bool closeOffered(Engine& engine, double realTime) const;
  // Notes when a full-screen ad appeared (the watch time of rewarded formats counts from then).
  // Called before every frame and by Draw, with the engine's real time, so the close is offered at
  // the same frame headless and in the window.
  void Track(Engine& engine, double realTime);

 private:
  const void* shownAd_ = nullptr;  // identity of the ad on screen when it appeared
  double shownAt_ = 0;             // real time it appeared
};

}  // namespace bg::frontend
