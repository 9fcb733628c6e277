// Every screen in the testers' pseudo-language (every text accented and a third longer) and in each
// translation, measured with the window's own fonts (no window needed): each label fits its widget
// on one line, each paragraph its box, and no two texts overlap.
#include <gtest/gtest.h>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/console.h"
#include "frontend/ui_layer.h"
#include "platform/assets.h"
#include "platform/catalogue.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "session/GamePlay.h"
#include "state/level_rules.h"
#include "support/case_name.h"
#include "support/screens.h"

namespace bg {
namespace {

using test::Place;
using test::ScreenSize;

struct Case {
  const char* language;
  ScreenSize size;
  const Place* place;
};

// The fonts the window draws with, built once without a window.
struct Fonts {
  ImFontAtlas atlas;
  frontend::UiPainter painter;
  Fonts() {
    std::vector<ImFont*> fonts = frontend::AddUiFonts(atlas);
    atlas.Build();
    painter.SetFonts(fonts);
  }
  static Fonts& Get() {
    static Fonts f;
    return f;
  }
};

// Every level's briefing, in English.
std::vector<std::string> Missions() {
  std::vector<std::string> out;
  for (int n = 1; n <= kLevelCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "levels/level%02d.json", n);
    std::ifstream in(AssetPath(name));
    out.push_back(nlohmann::json::parse(in).value("mission", ""));
  }
  return out;
}

AppOptions In(const char* language) {
  AppOptions o;
  o.headless = true;
  o.memoryStore = true;
  o.language = language;
  return o;
}

// Where a text's glyphs lie, as DrawText places them.
struct Drawn {
  std::string path, text;
  size_t order;  // in drawing order
  float x0, y0, x1, y1;
};

class LanguageLayout : public ::testing::TestWithParam<Case> {
 protected:
  App app{In(GetParam().language)};
  std::ostringstream out;
  Console console{app, out};

  void Reach() {
    const Case& c = GetParam();
    app.Boot();
    std::istringstream in(test::ScriptTo(*c.place, c.size));
    console.Run(in, false);
    ASSERT_EQ(out.str().find("error"), std::string::npos) << out.str();
    if (c.place->complete) {
      ASSERT_NE(GamePlay::Instance, nullptr);
      GamePlay::Instance->LevelComplete();
      std::istringstream wait("wait 8\n");
      console.Run(wait, false);
    }
  }
};

TEST_P(LanguageLayout, EveryLabelFitsItsWidgetAndNoTextsOverlap) {
  ASSERT_FALSE(Fonts::Get().atlas.Fonts.empty()) << "the UI's font could not be read";
  Reach();
  ASSERT_EQ(app.engine().Service<Catalogue>().language(), GetParam().language);
  const Case& c = GetParam();
  const bool card = c.place->inLevel() && c.size.h > c.size.w && c.size.phone();
  const UiLayout layout = UiLayout::Of(app.engine());
  const std::vector<ShownWidget> widgets = ShownWidgets(app.engine());
  auto orderOf = [&](const Widget* w) {
    size_t i = 0;
    while (i < widgets.size() && widgets[i].widget != w) ++i;
    return i;
  };
  std::vector<Drawn> drawn;
  for (const ShownText& t : ShownTexts(app.engine())) {
    // Held upright in a level only the card is read: what lies under it waits.
    if (card && t.path.find("TurnPhoneCard") == std::string::npos) continue;
    Rect r = t.rect;
    auto* field = dynamic_cast<InputField*>(t.widget);
    if (field) {
      if (!field->text.empty()) continue;  // what the player typed
      const float inset = 10 * layout.ScaleOf(*field);
      r = Rect{r.x + inset, r.y, r.w - 2 * inset, r.h};
    }
    // The size the painter draws it at: a line shrinks a little to fit, a paragraph wraps.
    auto* text = dynamic_cast<Text*>(t.widget);
    const float px = Fonts::Get().painter.ShownPixels(t.text, r, t.pixels, field ? (field->text.empty() ? layout.ratio() : 0) : layout.ratio(), text != nullptr);
    ImFont* font = Fonts::Get().painter.FontFor(px);
    ASSERT_NE(font, nullptr);
    const float lineH = px * 1.15f;
    const float width = font->CalcTextSizeA(px, 1e9f, 0, t.text.c_str()).x;
    const bool paragraph = text && frontend::IsParagraph(px, r.h);
    std::vector<std::string> lines{t.text};
    if (paragraph) {
      lines = frontend::WrapText(font, px, t.text, std::max(1.0f, r.w));
      EXPECT_LE(lines.size() * lineH, r.h + 0.5f)
          << t.path << ": \"" << t.text << "\" takes " << lines.size() << " lines of " << lineH << " px in " << r.h;
      // A briefing being typed: every level's, typed out whole, fits the same box.
      if (text && !text->typedWhole.empty())
        for (const std::string& mission : Missions()) {
          const std::string whole = app.engine().Service<Catalogue>().Translate(mission);
          const size_t n = frontend::WrapText(font, px, whole, std::max(1.0f, r.w)).size();
          EXPECT_LE(n * lineH, r.h + 0.5f) << t.path << ": \"" << whole << "\" takes " << n << " lines of " << lineH << " px in " << r.h;
        }
    } else {
      EXPECT_LE(width, r.w + 0.5f) << t.path << ": \"" << t.text << "\" is " << width << " px wide in " << r.w << " at "
                                   << px << " px (" << t.pixels << " before it shrank)";
    }
    float widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, font->CalcTextSizeA(px, 1e9f, 0, l.c_str()).x);
    const TextAlign align = text ? text->align : field ? TextAlign::Left : TextAlign::Center;
    float x = r.x;
    if (align == TextAlign::Center) x += (r.w - widest) / 2;
    if (align == TextAlign::Right) x += r.w - widest;
    const float y = r.y + (r.h - lineH * static_cast<float>(lines.size())) / 2;
    drawn.push_back({t.path, t.text, orderOf(t.widget), x, y, x + widest, y + lineH * static_cast<float>(lines.size())});
  }
  // Glyphs over glyphs: a line's height holds room above and below its letters, so a few pixels of
  // that may meet another's.
  // A text under a panel drawn over it (an opaque image between the two in drawing order, over the
  // place where they meet) is hidden, not overlapped.
  const float slack = 2;
  auto hidden = [&](const Drawn& a, const Drawn& b, float x0, float y0, float x1, float y1) {
    for (size_t k = std::min(a.order, b.order) + 1; k < std::max(a.order, b.order) && k < widgets.size(); ++k) {
      auto* img = dynamic_cast<Image*>(widgets[k].widget);
      if (!img || img->color.a < 0.85f || img->fillAmount < 1) continue;
      const Rect p = layout.Place(*img);
      if (p.x <= x0 && p.y <= y0 && p.x + p.w >= x1 && p.y + p.h >= y1) return true;
    }
    return false;
  };
  for (size_t i = 0; i < drawn.size(); ++i)
    for (size_t j = i + 1; j < drawn.size(); ++j) {
      const Drawn &a = drawn[i], &b = drawn[j];
      const float ix = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), iy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
      if (ix > slack && iy > slack * 2 &&
          hidden(a, b, std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)))
        continue;
      EXPECT_FALSE(ix > slack && iy > slack * 2)
          << a.path << " (\"" << a.text << "\") and " << b.path << " (\"" << b.text << "\") overlap by " << ix << "x" << iy;
    }
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (const char* language : {"en_XA", "de", "es", "fr", "pt_BR"})
    for (ScreenSize s : {ScreenSize{1280, 720}, ScreenSize{844, 390}, ScreenSize{390, 844}})
      for (const Place& p : test::kPlaces) out.push_back({language, s, &p});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, LanguageLayout, ::testing::ValuesIn(Cases()), [](const auto& i) {
  return test::CaseName(i.param.language == std::string("en_XA") ? "Pseudo" : i.param.language, i.param.place->name, "At",
                        std::to_string(i.param.size.w) + "x" + std::to_string(i.param.size.h));
});

}  // namespace
}  // namespace bg
