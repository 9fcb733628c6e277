// The game in its window played as a first-time player plays it: a fresh save, taps at screen
// positions (pointer events through the window), and at each step a check of what is on screen.
// Every picture stays in <build>/frontend-shots (CI artifacts).
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <sstream>

#include "app/app.h"
#include "app/autopilot.h"
#include "app/console.h"
#include "display.h"
#include "window_game.h"
#include "frontend/ad_overlay.h"
#include "frontend/ui_layer.h"
#include "frontend/window.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "platform/vehicle/vehicle.h"

namespace bg::frontend {
namespace {

// Plays through the real window and judges the result from pixels, widget visibility and the save.
// Taps are worked out from the current layout and sent through the console, while typed text goes
// in as an SDL event. StepUntil is the one helper that closes ads as it advances; TapOn does not,
// so the tests call Settle where an ad or countdown may be in the way. Pictures are drawn without
// advancing the game, and ShowsColour looks a widget up in the present layout, so a picture has to
// be checked before anything moves or resizes.
class GameInWindowPlayer : public test::WindowGame {
 protected:
  void SetUp() override {
    OpenGame();
    if (IsSkipped() || HasFatalFailure()) return;
  }
  Engine& engine() { return app->engine(); }
  // Clears the earlier answers first, so the search for "error" sees this command's output alone.
  // A failure is recorded but the test carries on.
  void Run(const std::string& line) {
    answers.str("");
    console->Execute(line, ++lineNo);
    EXPECT_EQ(answers.str().find("error"), std::string::npos) << line << ": " << answers.str();
  }
  // The condition is tested before the ad is closed, so it can see a frame with an ad still up;
  // Settle relies on that. An ad that stays open is tapped again on the next frame. The check
  // after the loop counts a success on the last step.
  bool StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      CloseAnyAd();
      app->Step(1);
    }
    return done();
  }
  // Where the window draws a widget now.
  Rect OnScreen(const std::string& path) {
    // Window events are handled before the size is passed on, so a resize still waiting in the
    // queue is in the layout before the widget is placed.
    window->PollEvents(engine());
    window->RouteScreenSize(engine());  // the layout follows the window's size
    GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    Widget* w = o ? o->GetComponent<Widget>() : nullptr;
    return w ? UiLayout::Of(engine()).Place(*w) : Rect{};
  }
  // A tap at the centre of where the widget is drawn, as a pointer press and release.
  void TapOn(const std::string& path) {
    // A missing widget gives an empty rectangle, which stops here instead of tapping the corner.
    // The assertion leaves this helper only, so the calling test goes on with the failure
    // recorded.
    Rect r = OnScreen(path);
    ASSERT_GT(r.w, 0) << path;
    Run("tap " + std::to_string(static_cast<int>(r.x + r.w / 2)) + " " + std::to_string(static_cast<int>(r.y + r.h / 2)));
    app->Step(1);
  }
  // Puts the text on SDL's queue and polls at once, so it has been delivered on return. Text
  // longer than the event's fixed buffer is cut short. The input field has to be tapped
  // beforehand.
  void Type(const std::string& text) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    std::snprintf(ev.text.text, sizeof ev.text.text, "%s", text.c_str());
    SDL_PushEvent(&ev);
    window->PollEvents(engine());
  }
  // Frames until no ad has been on screen nor an ad countdown running for a second.
  bool Settle() {
    // Counts calm frames in a row and goes back to 0 on a busy one: 59 calm frames followed by an
    // ad start the count again. This works because StepUntil calls the condition once per frame.
    int calm = 0;
    return StepUntil(
        [&] {
          auto* net = engine().FindService<ads_sdk::AdNetwork>();
          const bool busy = (net && net->onScreen()) || engine().time().timeScale != 1;
          calm = busy ? 0 : calm + 1;
          return calm >= 60;
        },
        2400);
  }
  // A full-screen ad is closed with its close button, as a player would.
  void CloseAnyAd() {
    auto* net = engine().FindService<ads_sdk::AdNetwork>();
    if (!net || !net->onScreen()) return;
    window->PollEvents(engine());
    window->RouteScreenSize(engine());
    // The close button is placed by the same layout as the game's widgets, so the tap follows it
    // at any window size. No frame is stepped here; StepUntil does that next.
    const Rect r = UiLayout::Of(engine()).Place(AdOverlay::kClose);
    Vec2 c(r.x + r.w / 2, r.y + r.h / 2);
    Run("tap " + std::to_string(static_cast<int>(c.x)) + " " + std::to_string(static_cast<int>(c.y)));
  }
  Picture Shot(const std::string& name) {
    Picture p;
    GameFrame frame(*app, *window);
    // The pixels are read from inside the frame, through a callback that fills p before Run
    // returns.
    frame.drawn = [&] { p = window->ReadPixels(); };
    frame.Run(Advance::None);
    std::string err;
    EXPECT_TRUE(WritePng(test::ShotDir() + "/" + name + ".png", p, &err)) << err;
    return p;
  }
  // Whether the picture shows colour c just inside the widget's left edge, midway down.
  ::testing::AssertionResult ShowsColour(const Picture& p, const std::string& path, Color c, int tol = 16) {
    Rect r = OnScreen(path);
    // Samples near the left edge to keep clear of a centred label: 8 px in, or a quarter of the
    // width for a narrow widget, so 5 px when it is 20 wide.
    int x = static_cast<int>(r.x + std::min(8.0f, r.w / 4)), y = static_cast<int>(r.y + r.h / 2);
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return ::testing::AssertionFailure() << path << " off the picture";
    const uint8_t* px = p.At(x, y);
    // Channels are scaled to 0-255 and truncated: kMenuButton becomes 242, 178, 38. With the
    // default tolerance a red from 226 up passes. Alpha is not compared.
    int want[3] = {static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)};
    for (int i = 0; i < 3; ++i)
      if (std::abs(px[i] - want[i]) > tol)
        return ::testing::AssertionFailure() << path << " at " << x << "," << y << " shows " << int(px[0]) << ","
                                             << int(px[1]) << "," << int(px[2]) << " instead of " << want[0] << ","
                                             << want[1] << "," << want[2];
    return ::testing::AssertionSuccess();
  }
};

// These must match the colours the game draws its buttons in. Menu and chosen differ by far more
// than the tolerance (red 242 against 76), so one cannot pass for the other.
const Color kMenuButton{0.95f, 0.7f, 0.15f, 1}, kChosen{0.3f, 0.8f, 0.35f, 1}, kHudButton{0.15f, 0.45f, 0.85f, 1};

// A fresh save to level 1's complete panel: the menu, the profile, the garage, the level, the stop
// and the end panel are all reached by taps; the autopilot only steers and works the pedals.
TEST_F(GameInWindowPlayer, AFreshSaveTapsItsWayThroughLevelOneToTheCompletePanel) {
  ASSERT_TRUE(StepUntil([&] { return engine().activeScene() && engine().activeScene()->name() == "MainMenu"; }, 900));
  app->Step(30);
  Picture menu = Shot("player_01_menu_fresh_save");
  ASSERT_TRUE(Shown("Profile_Panel")) << "a first start asks for the profile";
  EXPECT_TRUE(ShowsColour(menu, "MainPanel/play", kMenuButton)) << "Play is not covered by the profile";
  EXPECT_TRUE(ShowsColour(menu, "MainPanel/Profile_Panel/Age_", kMenuButton));

  TapOn("MainPanel/Profile_Panel/InputField");
  Type("Ada");
  TapOn("MainPanel/Profile_Panel/StorName");
  TapOn("MainPanel/Profile_Panel/Age_");
  TapOn("MainPanel/Profile_Panel/character_");
  app->Step(2);
  Picture chosen = Shot("player_02_profile_choices");
  EXPECT_TRUE(ShowsColour(chosen, "MainPanel/Profile_Panel/Age_", kChosen)) << "a made choice shows";
  // No gender was tapped, so this button must keep its plain colour; otherwise a change that
  // recoloured the whole panel would pass the check above.
  EXPECT_TRUE(ShowsColour(chosen, "MainPanel/Profile_Panel/Gender_", kMenuButton));
  ASSERT_TRUE(Shown("MainPanel/Profile_Panel/Save_Button"));
  TapOn("MainPanel/Profile_Panel/Save_Button");
  app->Step(2);
  Picture saved = Shot("player_03_profile_closed_after_save");
  EXPECT_FALSE(Shown("Profile_Panel"));
  EXPECT_EQ(engine().store().GetString("name"), "Ada");

  TapOn("MainPanel/play");
  ASSERT_TRUE(Shown("ModePanel"));
  TapOn("ModePanel/ModeOne");
  ASSERT_TRUE(StepUntil([&] { return Shown("GaragePanel/StartBtn"); }, 1200));
  // The picture and the tap on Start both need a clear screen, and TapOn would not close an ad
  // lying over the button.
  ASSERT_TRUE(Settle());
  Picture garage = Shot("player_04_garage");
  EXPECT_TRUE(ShowsColour(garage, "GaragePanel/StartBtn", kMenuButton));
  TapOn("GaragePanel/StartBtn");
  ASSERT_TRUE(Shown("LevelPanel"));
  Shot("player_05_levels");
  TapOn("LevelPanel/LevelsPanel[0]/level1");
  ASSERT_TRUE(StepUntil([&] { return engine().activeScene()->name() == "GamePlay" && Shown("TextPanel"); }, 1800));
  ASSERT_TRUE(Settle());
  Picture briefing = Shot("player_06_briefing");
  EXPECT_TRUE(ShowsColour(briefing, "TextPanel/ClosePanel", kHudButton, 24));
  TapOn("TextPanel/ClosePanel");
  EXPECT_FALSE(Shown("TextPanel"));

  // Drive: the autopilot steers; every button on the way is the test's tap.
  AutopilotOptions ao;
  // A wait far longer than the drive, since the test has already closed the briefing with its own
  // tap.
  ao.briefingWait = 1e9;
  Autopilot pilot(*app, ao);
  bool stopShot = false;
  // This condition also does the driving: each call either taps a door button or updates the
  // autopilot, then returns false so that StepUntil steps the game. The limit is 42,000 frames,
  // 700 seconds at 60 a second.
  const bool ended = StepUntil(
      [&] {
        // A failed level ends the wait too, instead of running out the limit; the assertions below
        // tell the two endings apart.
        if (Shown("levelCompletePanel") || Shown("levelFailPanel")) return true;
        for (const char* b : {"GateOpenBtn", "GateCloseBtn", "OpenDoorButton"})
          if (Shown(b)) {
            // One picture is enough, and it is taken before the tap, which may take the button
            // away.
            if (!stopShot) {
              stopShot = true;
              Picture stop = Shot("player_07_stop");
              EXPECT_TRUE(ShowsColour(stop, b, kHudButton, 24)) << "the door button shows at the stop";
            }
            TapOn(b);
            // The autopilot is skipped on this frame. TapOn has already stepped once, so a button
            // frame advances the game by two steps.
            return false;
          }
        pilot.Update();
        return false;
      },
      60 * 700);
  ASSERT_TRUE(ended) << "level 1 did not end; autopilot phase " << pilot.phase();
  EXPECT_TRUE(stopShot) << "the bus never reached a stop";
  ASSERT_TRUE(Shown("levelCompletePanel")) << "level 1 failed";
  ASSERT_TRUE(Settle()) << "the interstitial before the complete panel closes";
  Picture done = Shot("player_08_complete_panel");
  EXPECT_TRUE(ShowsColour(done, "levelCompletePanel/Next", kHudButton, 24));
  // Taps the spot where Pause is drawn, so whatever lies on top there gets the press.
  const Rect pauseBtn = OnScreen("Pause");
  Run("tap " + std::to_string(static_cast<int>(pauseBtn.x + pauseBtn.w / 2)) + " " +
      std::to_string(static_cast<int>(pauseBtn.y + pauseBtn.h / 2)));
  app->Step(3);
  EXPECT_FALSE(Shown("pausePanel")) << "Pause must not work over the complete panel";
  TapOn("levelCompletePanel/Next");
  ASSERT_TRUE(StepUntil([&] { return Shown("TextPanel"); }, 600)) << "Next loads level 2";
  EXPECT_EQ(engine().store().GetString("name"), "Ada");
}

// Each control mode's HUD, then the same level and the menu in a window held upright.
TEST_F(GameInWindowPlayer, EachControlModesHudAndAnUprightWindow) {
  ASSERT_TRUE(StepUntil([&] { return engine().activeScene() && engine().activeScene()->name() == "MainMenu"; }, 900));
  // Mode and level are set before the load, so they are in place when the scene starts, without
  // going through the menus.
  Run("set var MainUIManager.mode 1");
  Run("set var MainUIManager.levelNo 2");
  Run("load GamePlay");
  ASSERT_TRUE(StepUntil([&] { return engine().activeScene()->name() == "GamePlay" && Shown("TextPanel"); }, 900));
  TapOn("TextPanel/ClosePanel");
  app->Step(60);
  // The index is cast to the control mode, so this order has to follow the enum; a wrong order
  // would mislabel pictures and messages.
  const char* names[] = {"buttons", "tilt", "wheel", "joystick"};
  for (int m = 0; m < 4; ++m) {
    VehicleSettings::mode = static_cast<MobileControlMode>(m);
    app->Step(2);
    Picture p = Shot(std::string("player_hud_mode_") + names[m]);
    EXPECT_TRUE(ShowsColour(p, "IndicaterSoundPlay", kHudButton, 24)) << names[m];
    EXPECT_TRUE(ShowsColour(p, "Pause", kHudButton, 24)) << names[m];
  }
  // The mode is static and would carry over into later tests in the same process. The loop above
  // uses only expectations, which do not return early, so this line is reached even after a
  // mismatch.
  VehicleSettings::mode = MobileControlMode::Buttons;
  Run("window size 720 1280");
  app->Step(2);
  Picture up = Shot("player_upright_level");
  // The limits below assume a height of 1280, so the picture's size is settled first: the pedals
  // must start below 1024 and Pause above 128.
  ASSERT_EQ(up.width, 720);
  ASSERT_EQ(up.height, 1280);
  const Rect gas = OnScreen("ControlButtons/Gas"), pause = OnScreen("Pause");
  EXPECT_GT(gas.y, 1280 * 0.8f) << "the pedals sit at the bottom, not in a band mid-screen";
  EXPECT_LT(pause.y, 1280 * 0.1f);
  EXPECT_TRUE(ShowsColour(up, "Pause", kHudButton, 24));
  Run("load MainMenu");
  ASSERT_TRUE(StepUntil([&] { return engine().activeScene()->name() == "MainMenu"; }, 600));
  app->Step(30);
  Picture menu = Shot("player_upright_menu");
  const Rect play = OnScreen("MainPanel/play"), rate = OnScreen("MainPanel/rateus");
  EXPECT_GT(rate.y, 1280 * 0.85f) << "the bottom row keeps to the bottom";
  EXPECT_GT(rate.y - play.y, 600) << "the menu fills the height";
  EXPECT_TRUE(ShowsColour(menu, "MainPanel/play", kMenuButton));
  Run("window size 1280 720");
}

// Every shown button's label fits on one line of its button, measured with the window's own font
// ("MUSIC 100%" once wrapped in the pause panel).
TEST_F(GameInWindowPlayer, EveryButtonLabelFitsOnOneLine) {
  ASSERT_TRUE(StepUntil([&] { return engine().activeScene() && engine().activeScene()->name() == "MainMenu"; }, 900));
  Shot("labels_menu");  // builds the font atlas
  auto check = [&](const std::string& where) {
    const UiLayout l = UiLayout::Of(engine());
    int seen = 0;
    for (Widget* w : VisibleWidgets(engine())) {
      auto* b = dynamic_cast<Button*>(w);
      if (!b || b->label.empty()) continue;
      const Rect r = l.Place(*b);
      // The label is 45% of the button's unscaled height, at most 30, times the layout's scale. A
      // button 60 high gives 27, one 80 high is capped at 30, and a scale of 1.5 turns the 27 into
      // 40.5.
      const float px = std::min(30.0f, b->rect.h * 0.45f) * l.scale();
      ImFont* font = nullptr;
      for (ImFont* f : ImGui::GetIO().Fonts->Fonts)
        if (!font && f->FontSize >= px) font = f;
      if (!font) font = ImGui::GetIO().Fonts->Fonts.back();
      EXPECT_EQ(WrapText(font, px, b->label, r.w).size(), 1u)
          << where << ": \"" << b->label << "\" wraps in " << b->gameObject().Path();
      ++seen;
    }
    // Without this, a screen that shows no labelled button would pass with nothing measured.
    EXPECT_GT(seen, 0) << where;
  };
  // One character for each of the first seven children of MenuUI, in child order: "0100000" shows
  // the second alone. Reordering those children changes which screen a mask opens.
  const char* screens[] = {"0100000", "0010000", "0001000", "0000100", "0000010", "0000001"};
  for (const char* mask : screens) {
    GameObject* ui = Find("MenuUI");
    ASSERT_NE(ui, nullptr);
    for (size_t i = 0; i < 7; ++i) ui->GetChild(i)->SetActive(mask[i] == '1');
    // These two screens hold a nested panel that is switched on as well, so that its buttons are
    // measured too.
    if (mask[1] == '1') Find("Profile_Panel")->SetActive(true);
    if (mask[2] == '1') Find("LevelsPanel[0]")->SetActive(true);
    app->Step(1);
    check(std::string("menu ") + mask);
  }
  Run("set var MainUIManager.mode 1");
  Run("set var MainUIManager.levelNo 2");
  Run("load GamePlay");
  ASSERT_TRUE(StepUntil([&] { return engine().activeScene()->name() == "GamePlay" && Shown("TextPanel"); }, 900));
  check("briefing");
  for (const char* panel : {"pausePanel", "levelFailPanel", "levelCompletePanel"}) {
    Find(panel)->SetActive(true);
    app->Step(1);
    check(panel);
    // Switched off again so that this panel's buttons are not counted in the next panel's check.
    Find(panel)->SetActive(false);
  }
}

}  // namespace
}  // namespace bg::frontend
