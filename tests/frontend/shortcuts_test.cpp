// Escape and a controller's Start and A press the button that carries their shortcut, whatever it
// is called, and only where a tap could press it.
#include <gtest/gtest.h>

#include "frontend/input_routes.h"
#include "platform/ui.h"
#include "support/case_name.h"
#include "support/gameplay_fixture.h"
#include "support/harness.h"

namespace bg::frontend {
namespace {

// A key ("escape") or a controller's button ("start", "a").
enum class K { KeyDown, PadPress };

InputEvent Event(K kind, const char* word) {
  if (kind == K::KeyDown) return input::KeyChange{true, word};
  return input::PadButton{word};
}

struct KeyCase {
  const char* name;
  K kind;
  const char* word;
  Shortcut shortcut;  // what it presses
};

class ShortcutKey : public ::testing::TestWithParam<KeyCase> {
 protected:
  // A button of the key's shortcut under a name no route knows, and one under the name the key
  // used to press by, without a shortcut.
  void SetUp() override {
    h.Scene([&](Scene& s) {
      GameObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<Canvas>();
      keyed = Add(s, canvas, "AnyName", Rect{500, 300, 200, 80}, &keyedClicks);
      keyed->shortcut = GetParam().shortcut;
      Add(s, canvas, GetParam().shortcut == Shortcut::Pause ? "Pause" : "GateOpenBtn", Rect{100, 100, 200, 80},
          &namedClicks);
      GameObject* panels = s.CreateObject("Panels");
      panels->AddComponent<Canvas>()->sortOrder = 1;
      panel = s.CreateObject("panel", panels);
      auto* bg = panel->AddComponent<Image>();
      bg->rect = Rect{300, 125, 680, 405};
      bg->modal = true;
      onPanel = Add(s, panel, "OnPanel", Rect{390, 200, 500, 64}, &panelClicks);
      panel->SetActive(false);
    });
  }
  Button* Add(Scene& s, GameObject* parent, const char* name, Rect r, int* clicks) {
    auto* b = s.CreateObject(name, parent)->AddComponent<Button>();
    b->rect = r;
    b->onClick.Connect(*b, [clicks] { ++*clicks; });
    return b;
  }
  void Send() {
    routes.Route(h.engine, Event(GetParam().kind, GetParam().word));
  }

  test::Harness h;
  InputRoutes routes;
  Button* keyed = nullptr;
  Button* onPanel = nullptr;
  GameObject* panel = nullptr;
  int keyedClicks = 0, namedClicks = 0, panelClicks = 0;
};

TEST_P(ShortcutKey, PressesItsButtonByTheShortcutNotByTheName) {
  Send();
  EXPECT_EQ(keyedClicks, 1) << "the renamed button answers";
  EXPECT_EQ(namedClicks, 0) << "a button of the old name without the shortcut does not";
}

TEST_P(ShortcutKey, LeavesAButtonATapCouldNotPress) {
  keyed->gameObject().SetActive(false);
  Send();
  EXPECT_EQ(keyedClicks, 0) << "hidden";
  keyed->gameObject().SetActive(true);
  keyed->interactable = false;
  Send();
  EXPECT_EQ(keyedClicks, 0) << "not interactable";
  keyed->interactable = true;
  // A modal panel over it takes its taps; a button of the same shortcut on the panel answers instead.
  panel->SetActive(true);
  Send();
  EXPECT_EQ(keyedClicks, 0) << "covered by a modal panel";
  onPanel->shortcut = GetParam().shortcut;
  Send();
  EXPECT_EQ(panelClicks, 1);
  EXPECT_EQ(keyedClicks, 0);
  panel->SetActive(false);
  Send();
  EXPECT_EQ(keyedClicks, 1) << "uncovered again";
}

TEST_P(ShortcutKey, PressesNoButtonOfAnotherShortcut) {
  keyed->shortcut = GetParam().shortcut == Shortcut::Pause ? Shortcut::Doors : Shortcut::Pause;
  Send();
  EXPECT_EQ(keyedClicks, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKey, ShortcutKey,
                         ::testing::Values(KeyCase{"Escape", K::KeyDown, "escape", Shortcut::Pause},
                                           KeyCase{"Start", K::PadPress, "start", Shortcut::Pause},
                                           KeyCase{"A", K::PadPress, "a", Shortcut::Doors}),
                         [](const auto& i) { return test::CaseName(i.param.name); });

// The game's own buttons: its builders give the shortcuts.
class GameShortcuts : public test::GameplayFixture {
 protected:
  void Send(K kind, const char* word) {
    routes.Route(h.engine, Event(kind, word));
    h.Frames(2);  // the pause shows its panel a frame after the press
  }
  InputRoutes routes;
};

TEST_F(GameShortcuts, EscapeAndStartPauseALevelAndResumeIt) {
  Load(1);
  CloseBriefing();
  h.Frames(1);
  for (auto [kind, word] : {std::pair{K::KeyDown, "escape"}, {K::PadPress, "start"}}) {
    Send(kind, word);
    EXPECT_TRUE(Shown("pausePanel")) << word << " pauses";
    Send(kind, word);
    EXPECT_FALSE(Shown("pausePanel")) << word << " resumes";
  }
}

TEST_F(GameShortcuts, AOpensAndClosesTheDoorsAtAStopButNotBehindThePausePanel) {
  Load(3);
  CloseBriefing();
  h.Frames(1);
  GameObject* stop = Need("levels[2]/ParkingPointsParent/ParkingPoint[0]");
  ASSERT_NE(stop, nullptr);
  h.engine.DeliverTrigger(*bus(), *stop);
  ASSERT_TRUE(Shown("GateOpenBtn"));
  Send(K::KeyDown, "escape");
  Send(K::PadPress, "a");
  EXPECT_TRUE(Shown("GateOpenBtn")) << "the pause panel covers the doors' button";
  Send(K::KeyDown, "escape");
  Send(K::PadPress, "a");
  EXPECT_FALSE(Shown("GateOpenBtn")) << "the doors open";
  Run(15);  // four passengers, 2 s apart, then 4 s
  ASSERT_TRUE(Shown("GateCloseBtn"));
  Send(K::PadPress, "a");
  EXPECT_FALSE(Shown("GateCloseBtn")) << "the doors close";
}

}  // namespace
}  // namespace bg::frontend
