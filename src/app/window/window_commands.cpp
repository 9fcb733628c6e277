// The console's commands on the window: pictures, frame timing, the window's size, where widgets and
// pads are.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/console.h"
#include "app/window/frame.h"
#include "app/window/window_runner.h"
#include "frontend/input_routes.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "platform/vehicle/vehicle.h"

namespace bg {

namespace {

using frontend::Window;

// "frames N seconds S fps F median_ms M p99_ms P worst_ms W" for the frame times in milliseconds.
std::string FrameTimesLine(std::vector<double> ms, double seconds) {
  size_t n = ms.size();
  // ms is this function's own copy, so the caller's order is untouched. The ranks below and
  // ms.back() as the worst time both need the ascending order.
  std::sort(ms.begin(), ms.end());
  // Nearest rank: the 99th percentile is the frame that 99% of the frames are no slower than.
  auto rank = [&](double q) {
    // This has to come before the clamp: with no frames the upper bound 0 would lie under the
    // lower bound 1, which std::clamp does not allow.
    if (n == 0) return 0.0;
    // For 150 frames and q 0.99 this is ceil(148.5) = 149, the second slowest time. For 10 frames
    // and q 0.5 it is 5, the lower of the two middle times.
    size_t k = static_cast<size_t>(std::ceil(q * static_cast<double>(n)));
    return ms[std::clamp<size_t>(k, 1, n) - 1];
  };
  char buf[200];
  std::snprintf(buf, sizeof buf, "frames %zu seconds %.3f fps %.1f median_ms %.2f p99_ms %.2f worst_ms %.2f", n, seconds,
                seconds > 0 ? n / seconds : 0.0, rank(0.5), rank(0.99), n ? ms.back() : 0.0);
  return buf;
}

// The highest resident memory the process has had so far, so it does not fall when memory is
// freed. Linux reports ru_maxrss in kilobytes, the unit that `window stats` counts on when it
// divides by 1024.
long PeakRssKb() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

}  // namespace

// Input routes the app already has are kept, so a second call (RunWindow attaches, then
// RegisterWindowCommands does) does not replace them.
void AttachWindow(App& app, Window& window) {
  auto* routes = dynamic_cast<frontend::InputRoutes*>(app.input());
  if (!routes) {
    auto own = std::make_unique<frontend::InputRoutes>();
    // The plain pointer is taken before the move empties own; from then on the app owns the
    // routes.
    routes = own.get();
    app.SetInput(std::move(own));
  }
  window.Attach(*routes, [&app](const InputEvent& e) { app.Route(e); });
}

// The handlers hold app and window by reference, so both must outlive the console's use of them.
// They ask for the engine at each call instead of keeping it, because a restart makes a new one.
void RegisterWindowCommands(Console& c, App& app, Window& window) {
  // The console's input commands (tap, pointer, finger, key, ...) reach the game through the app,
  // which routes them into the routes the window draws from.
  AttachWindow(app, window);
  c.Register({"screenshot"}, Recorded::No, "screenshot FILE  (writes what the window shows as a PNG)",
             [&app, &window](Console&, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 1, 1, "screenshot FILE");
               std::string err;
               if (!window.Screenshot(app.engine(), args[0], &err)) throw ConsoleError(err);
             });
  c.Register({"render"}, Recorded::No,
             "render N [FILE]  (draws N frames, stepping the game one fixed frame each; prints the rate and frame times; "
             "FILE gets each frame's count and milliseconds, one frame a line)",
             [&app, &window](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 1, 2, "render N [FILE]");
               std::ofstream times;
               if (args.size() > 1) {
                 times.open(args[1]);
                 if (!times) throw ConsoleError("render: cannot write " + args[1]);
               }
               int n = Console::ParseInt(args[0], "frame count");
               if (n <= 0) throw ConsoleError("frame count must be positive: " + args[0]);
               using Clock = std::chrono::steady_clock;
               std::vector<double> ms;
               ms.reserve(static_cast<size_t>(n));
               // This frame has none of the hooks set, so nothing holds back its drawing.
               GameFrame frame(app, window);
               auto t0 = Clock::now();
               auto last = t0;
               for (int i = 0; i < n; ++i) {
                 // A frame that ends the run is not timed, so the printed count can be below N,
                 // even 0.
                 if (!frame.Run(Advance::Fixed)) break;
                 auto now = Clock::now();
                 // Measured from the end of one frame to the end of the next, so writing a line to
                 // FILE counts towards the frame after it.
                 ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
                 last = now;
                 // Without FILE nothing is open: the first write fails, which leaves the stream in
                 // its error state, and later frames skip the line.
                 if (times) times << app.engine().frameCount() << ' ' << ms.back() << '\n';
               }
               // Comes before the clock is read for s, so the time it takes lowers the printed
               // rate but appears in no single frame's time.
               window.Finish();
               double s = std::chrono::duration<double>(Clock::now() - t0).count();
               con.Print(FrameTimesLine(ms, s));
             });
  c.Register({"listen"}, Recorded::No,
             "listen SECONDS  (runs and draws whole frames, each at its moment of real time, so the sound device plays "
             "the game as heard in play)",
             [&app, &window](Console&, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 1, 1, "listen SECONDS");
               const double s = Console::ParseNumber(args[0], "the seconds");
               // Written as a negated comparison so that a NaN, which fails every comparison, is
               // refused too.
               if (!(s >= 0) || s > 600) throw ConsoleError("listen: the seconds must be 0..600, not " + args[0]);
               using Clock = std::chrono::steady_clock;
               const auto t0 = Clock::now();
               const double dt = app.frameTime();
               // Part of a frame rounds up: with a frame time of 0.02, 1.01 seconds is 50.5 and
               // runs 51 frames. The 1e-9 keeps a quotient that rounding left just above a whole
               // number from adding a frame.
               const int n = static_cast<int>(std::ceil(s / dt - 1e-9));
               GameFrame frame(app, window);
               for (int i = 0; i < n && !app.engine().quitRequested(); ++i) {
                 if (!frame.Run(Advance::Fixed)) break;
                 // The moment is counted from t0, not from the frame before, so lateness does not
                 // add up: at 0.02 a frame, the fifth ends at t0 + 0.1. After a slow frame the
                 // moment may have passed; then there is no sleep and the frames catch up.
                 std::this_thread::sleep_until(t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>((i + 1) * dt)));
               }
             });
  c.Register({"window", "size"}, Recorded::No, "window size W H  (resizes the window)",
             [&window](Console&, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 2, 2, "window size W H");
               int w = Console::ParseInt(args[0], "width"), h = Console::ParseInt(args[1], "height");
               // Both bounds are allowed sizes; anything outside them is refused before the window
               // is touched.
               if (w < 64 || h < 64 || w > 8192 || h > 8192) throw ConsoleError("window size out of range: " + args[0] + "x" + args[1]);
               window.Resize(w, h);
             });
  c.Register({"get", "window"}, Recorded::No, "get window  (window size in points)", [&window](Console& con, const std::vector<std::string>& args) {
    Console::ExpectArgs(args, 0, 0, "get window");
    con.Print(std::to_string(window.width()) + "x" + std::to_string(window.height()));
  });
  c.Register({"window", "stats"}, Recorded::No, "window stats  (first frame times, peak memory, draw calls)",
             [&window](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "window stats");
               char buf[360];
               const frontend::SceneBatches& b = window.batches();
               // Transparent vertices are counted as moving, together with the dynamic opaque
               // ones. Memory is turned from kilobytes to megabytes, so 204800 prints as 200.0.
               std::snprintf(buf, sizeof buf,
                             "frames %llu first_frame_unix %.3f first_menu_frame_unix %.3f peak_rss_mb %.1f draw_calls %d "
                             "static_vertices %zu moving_vertices %zu renderers %zu",
                             static_cast<unsigned long long>(window.framesPresented()), window.firstFrameAt(),
                             window.firstMenuFrameAt(), PeakRssKb() / 1024.0, window.drawCalls(),
                             b.staticVertexCount, b.dynamicOpaque.size() + b.transparent.size(), b.rendererCount);
               con.Print(buf);
             });
  c.Register({"get", "audio"}, Recorded::No, "get audio  (the sound device's frames mixed so far, voices sounding, music's ducking gain; off without one)",
             [&window](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "get audio");
               const frontend::Window::AudioStats a = window.audio();
               if (!a.open) {
                 con.Print("off");
                 return;
               }
               // The gain is rounded to thousandths: 0.70794 becomes 0.708.
               con.Print("frames " + std::to_string(a.frames) + " voices " + std::to_string(a.voices) + " duck " +
                         Console::Number(std::round(a.musicDuck * 1000) / 1000));
             });
  c.Register({"get", "widget"}, Recorded::No, "get widget OBJECT  (centre of its widget in window points, where a tap presses it: x y)",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 1, 1, "get widget OBJECT");
               Widget* w = con.Object(args[0]).GetComponent<Widget>();
               if (!w) throw ConsoleError("'" + args[0] + "' has no widget");
               const Rect r = UiLayout::Of(con.engine()).Place(*w);
               // A widget at x 10 and 45.5 wide has its centre at 32.75, which the rounding to
               // tenths below makes 32.8.
               const Vec2 p(r.x + r.w / 2, r.y + r.h / 2);
               con.Print(Console::Number(std::round(p.x * 10) / 10) + " " + Console::Number(std::round(p.y * 10) / 10));
             });
  c.Register({"get", "pads"}, Recorded::No, "get pads  (the on-screen pads held now: gas brake left right, or none)",
             [&app](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "get pads");
               std::string held;
               // Without a player's ButtonInput the answer is "none" too. The first entry names
               // std::pair because bare braces would give the loop no element type. Names come in
               // the list's order, so left and gas held together print as "gas left".
               if (ButtonInput* b = ButtonInput::Player(app.engine()))
                 for (auto [on, name] : {std::pair{b->gas, "gas"}, {b->brakePressed, "brake"}, {b->left, "left"}, {b->right, "right"}})
                   if (on) held += (held.empty() ? "" : " ") + std::string(name);
               con.Print(held.empty() ? "none" : held);
             });
}

}  // namespace bg
