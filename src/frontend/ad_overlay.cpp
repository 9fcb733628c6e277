#include "frontend/ad_overlay.h"

#include <imgui.h>

#include <cmath>
#include <string>

#include "platform/ads_sdk/ad_network.h"
#include "platform/catalogue.h"

namespace bg::frontend {

namespace {

using ads_sdk::AdFormat;
using ads_sdk::AdNetwork;
using ads_sdk::AdPosition;

// The left and top edges count as inside, the right and bottom ones do not, so two rectangles that
// share an edge never both claim a press.
bool In(const Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

bool IsRewarded(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

// N_ only marks the titles for translation; Draw passes the result through the catalogue.
const char* Title(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return N_("Interstitial ad");
    case AdFormat::Rewarded: return N_("Rewarded ad");
    case AdFormat::RewardedInterstitial: return N_("Rewarded interstitial ad");
    case AdFormat::AppOpen: return N_("App open ad");
    case AdFormat::Banner: return N_("Banner ad");
  }
  return N_("Ad");
}

}  // namespace

Rect BannerRect(const ads_sdk::BannerView& b, int screenWidthDp) {
  ads_sdk::AdSize s = b.size();
  float w = s.width == ads_sdk::AdSize::kFullWidth ? static_cast<float>(screenWidthDp) : static_cast<float>(s.width);
  // Without this cap, a banner wider than the canvas would get a negative cx and start left of the
  // canvas.
  w = std::min(w, kCanvasWidth);
  float h = static_cast<float>(s.height);
  float cx = (kCanvasWidth - w) / 2, right = kCanvasWidth - w, bottom = kCanvasHeight - h;
  switch (b.position()) {
    case AdPosition::Top: return {cx, 0, w, h};
    case AdPosition::Bottom: return {cx, bottom, w, h};
    case AdPosition::TopLeft: return {0, 0, w, h};
    case AdPosition::TopRight: return {right, 0, w, h};
    case AdPosition::BottomLeft: return {0, bottom, w, h};
    case AdPosition::BottomRight: return {right, bottom, w, h};
    case AdPosition::Center: return {cx, (kCanvasHeight - h) / 2, w, h};
  }
  return {cx, bottom, w, h};
}

Rect AdOverlay::CloseRect(const UiLayout& layout) {
  if (layout.arrangement() == Arrangement::Wide) return kClose;
  // Dividing by scale times ratio turns 48 CSS px into canvas units. At a product of 0.5 the side
  // is 96; at 0.75 it would be 64, so kClose's 80 wins.
  const float side = std::max(kClose.w, 48 / (layout.scale() * layout.ratio()));
  return {kCanvasWidth - 8 - side, 8, side, side};
}

bool AdOverlay::Covering(Engine& engine) const {
  auto* net = engine.FindService<AdNetwork>();
  return net && net->onScreen();
}

bool AdOverlay::closeOffered(Engine& engine, double realTime) const {
  auto* net = engine.FindService<AdNetwork>();
  if (!net || !net->onScreen()) return false;
  AdFormat f = net->onScreen()->format();
  if (!IsRewarded(f)) return true;
  // The close button appears once the reward is earned (after the watch time).
  double watched = realTime - shownAt_;
  // Until Track has noted this ad, shownAt_ still belongs to an earlier one and would overstate
  // the watch time; the identity test refuses the close until then. With watchSeconds at 5 and an
  // ad noted at 100, the close is offered from 105.
  return shownAd_ == net->onScreen() && watched >= net->behaviour(f).watchSeconds;
}

bool AdOverlay::PointerDown(Engine& engine, Vec2 p, double realTime) {
  auto* net = engine.FindService<AdNetwork>();
  if (!net) return false;
  // Starts the count for an ad that appeared since the last frame before closeOffered is asked
  // about it.
  Track(engine, realTime);
  const UiLayout layout = UiLayout::Of(engine);
  if (net->onScreen()) {
    // While the close is not yet offered, a press on its rectangle counts as a click on the ad.
    if (closeOffered(engine, realTime) && In(layout.Place(CloseRect(layout)), p))
      net->CloseFullScreen();
    else
      net->ClickFullScreen();
    return true;  // nothing under a full-screen ad gets the press
  }
  for (auto& b : net->liveBanners())
    if (b->visible() && b->loaded() && In(layout.Place(BannerRect(*b, net->screenWidth)), p)) {
      net->ClickBanner(*b);
      return true;
    }
  return false;
}

void AdOverlay::Track(Engine& engine, double realTime) {
  auto* net = engine.FindService<AdNetwork>();
  const ads_sdk::FullScreenAd* ad = net ? net->onScreen() : nullptr;
  // A closed ad sets this to null, so the same ad object shown again later starts a new count.
  if (ad != shownAd_) {
    shownAd_ = ad;
    shownAt_ = realTime;
  }
}

void AdOverlay::Draw(Engine& engine, const CanvasFit& fit, ImFont* font, double realTime, ImDrawList* dl) {
  auto* net = engine.FindService<AdNetwork>();
  if (!net) return;
  const Catalogue& words = engine.Service<Catalogue>();
  auto toScreen = [&](const Rect& r, ImVec2& a, ImVec2& b) {
    Vec2 p0 = fit.ToScreen(r.x, r.y), p1 = fit.ToScreen(r.x + r.w, r.y + r.h);
    a = ImVec2(p0.x, p0.y);
    b = ImVec2(p1.x, p1.y);
  };
  // Banners and the close button keep to the window's edges, as the widgets do.
  const UiLayout layout = UiLayout::Of(engine);
  // ImDrawList takes two opposite corners, not a corner and a size.
  auto placed = [&](const Rect& r, ImVec2& a, ImVec2& b) {
    Rect p = layout.Place(r);
    a = ImVec2(p.x, p.y);
    b = ImVec2(p.x + p.w, p.y + p.h);
  };
  auto text = [&](const std::string& s, ImVec2 centre, float px, ImU32 col) {
    if (!font) return;
    // The huge maximum width and zero wrap width measure the text as a single uncut line.
    ImVec2 sz = font->CalcTextSizeA(px, 1e9f, 0, s.c_str());
    dl->AddText(font, px, ImVec2(centre.x - sz.x / 2, centre.y - sz.y / 2), col, s.c_str());
  };

  // Banners come first so that a full-screen ad paints over them.
  for (auto& b : net->liveBanners()) {
    if (!b->visible() || !b->loaded()) continue;
    Rect r = BannerRect(*b, net->screenWidth);
    ImVec2 a, c;
    placed(r, a, c);
    dl->AddRectFilled(a, c, IM_COL32(250, 250, 245, 255));
    dl->AddRect(a, c, IM_COL32(60, 120, 220, 255), 0, 0, 2);
    // TRANSLATORS: a banner ad's stand-in: its size, as 320x50.
    text(words.Compose(Phrase::Of(N_("Ad  %s"), b->size().ToString())), ImVec2((a.x + c.x) / 2, (a.y + c.y) / 2),
         std::min(22.0f, r.h * 0.5f) * layout.scale(), IM_COL32(40, 60, 110, 255));
  }

  Track(engine, realTime);
  const ads_sdk::FullScreenAd* ad = net->onScreen();
  if (!ad) return;
  ImVec2 a, c;
  toScreen(Rect{0, 0, kCanvasWidth, kCanvasHeight}, a, c);
  // The whole window, bars included: a full-screen ad hides the game.
  dl->AddRectFilled(ImVec2(0, 0), ImVec2(1e5f, 1e5f), IM_COL32(15, 20, 35, 255));
  // The corners are already window pixels, so the canvas-unit insets need fit.scale.
  dl->AddRectFilled(ImVec2(a.x + 80 * fit.scale, a.y + 120 * fit.scale), ImVec2(c.x - 80 * fit.scale, c.y - 120 * fit.scale),
                    IM_COL32(60, 120, 220, 255), 20 * fit.scale);
  ImVec2 mid((a.x + c.x) / 2, (a.y + c.y) / 2);
  text(words.Translate(Title(ad->format())), ImVec2(mid.x, mid.y - 40 * fit.scale), 48 * fit.scale, IM_COL32(255, 255, 255, 255));
  text(ad->unitId(), ImVec2(mid.x, mid.y + 20 * fit.scale), 22 * fit.scale, IM_COL32(220, 230, 255, 255));
  double watched = realTime - shownAt_;
  if (IsRewarded(ad->format()) && !closeOffered(engine, realTime)) {
    // Rounded up: with 5 s to watch and 3.2 s watched, 1.8 s remain and the text says 2, so it
    // does not reach 0 while time is left.
    int left = static_cast<int>(std::ceil(net->behaviour(ad->format()).watchSeconds - watched));
    // TRANSLATORS: the seconds until a rewarded ad's reward.
    text(words.Compose(Phrase::Of(N_("Reward in %d s"), std::max(left, 0))), ImVec2(mid.x, mid.y + 80 * fit.scale), 28 * fit.scale,
         IM_COL32(255, 230, 120, 255));
  }
  if (closeOffered(engine, realTime)) {
    ImVec2 ca, cc;
    placed(CloseRect(layout), ca, cc);
    ImVec2 cm((ca.x + cc.x) / 2, (ca.y + cc.y) / 2);
    float r = (cc.x - ca.x) / 2;
    dl->AddCircleFilled(cm, r, IM_COL32(255, 255, 255, 235), 32);
    // The cross stays inside the circle: with r at 40, s is 18 and each arm ends about 25 from the
    // centre.
    float s = r * 0.45f;
    dl->AddLine(ImVec2(cm.x - s, cm.y - s), ImVec2(cm.x + s, cm.y + s), IM_COL32(20, 20, 30, 255), 4 * fit.scale);
    dl->AddLine(ImVec2(cm.x - s, cm.y + s), ImVec2(cm.x + s, cm.y - s), IM_COL32(20, 20, 30, 255), 4 * fit.scale);
  }
}

}  // namespace bg::frontend
