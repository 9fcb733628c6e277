/*
 * Carries a drive from one play to a later one. While the countdown runs, the recorder adds timed
 * positions of the bus to a path, which the book keeps per level, as text on disk or as an object
 * in memory. In a later play the runner loads that path once at its start, then asks it each frame
 * for the pose at its own clock. Recorder and runner advance separate clocks under the same
 * condition, GhostClockRuns, and this keeps the replay in step with the recording.
 */
#include "bus/Ghost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "bus/PlayerBusManager.h"
#include "menu/MainUIManager.h"
#include "session/GamePlay.h"
#include "session/TimerTest.h"

namespace bg {

namespace {
// Parse compares the whole first line with this, so changing it makes every file already kept
// unreadable.
constexpr const char* kHeader = "busgame ghost 1";
// A file far past what kMaxSamples lines take is refused before it is read.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
}  // namespace

bool GhostPath::At(float t, GhostSample& out) const {
  if (samples.empty()) return false;
  if (t <= samples.front().t) {
    out = samples.front();
    return true;
  }
  if (t >= samples.back().t) {
    out = samples.back();
    return true;
  }
  // Here t lies strictly between the first and last times, so the search can return neither begin
  // nor end, and the sample before it exists. With times 1, 2, 3 and t = 2, b is the sample at 3
  // and a the one at 2.
  auto it = std::upper_bound(samples.begin(), samples.end(), t, [](float v, const GhostSample& s) { return v < s.t; });
  const GhostSample& b = *it;
  const GhostSample& a = *(it - 1);
  const float span = b.t - a.t;
  const float k = span > 0 ? (t - a.t) / span : 1;
  out.t = t;
  out.x = a.x + (b.x - a.x) * k;
  out.y = a.y + (b.y - a.y) * k;
  out.z = a.z + (b.z - a.z) * k;
  // From 350 to 10 degrees: -340 + 540 = 200, less 180 gives +20, so the bus turns 20 degrees
  // forward instead of 340 back.
  float turn = std::fmod(b.yaw - a.yaw + 540.0f, 360.0f) - 180.0f;  // the short way round
  out.yaw = a.yaw + turn * k;
  return true;
}

std::string GhostPath::Text() const {
  std::string s = std::string(kHeader) + "\nlevel " + std::to_string(level) + "\nsamples " + std::to_string(samples.size()) + "\n";
  char buf[128];
  for (const GhostSample& g : samples) {
    // Four decimals keep times a sixtieth of a second apart distinct (0.0167, 0.0333); Parse
    // refuses times that do not rise.
    std::snprintf(buf, sizeof buf, "%.4f %.4f %.4f %.4f %.2f\n", g.t, g.x, g.y, g.z, g.yaw);
    s += buf;
  }
  s += "end\n";
  return s;
}

// Fills a local path and moves it to out only once the closing line has matched, so a refused text
// leaves out untouched.
bool GhostPath::Parse(const std::string& text, int level, GhostPath& out, std::string& why) {
  std::istringstream in(text);
  std::string line;
  auto fail = [&](const std::string& w) {
    why = w;
    return false;
  };
  if (!std::getline(in, line) || line != kHeader) return fail("it does not start with '" + std::string(kHeader) + "'");
  int fileLevel = 0;
  size_t count = 0;
  if (!std::getline(in, line) || std::sscanf(line.c_str(), "level %d", &fileLevel) != 1) return fail("line 2 is not 'level N'");
  if (fileLevel != level) return fail("it holds level " + std::to_string(fileLevel) + ", not " + std::to_string(level));
  if (!std::getline(in, line) || std::sscanf(line.c_str(), "samples %zu", &count) != 1) return fail("line 3 is not 'samples N'");
  // Checked before the reserve below, so a false count cannot ask for a huge allocation.
  if (count == 0 || count > kMaxSamples) return fail("it claims " + std::to_string(count) + " samples (1 to " + std::to_string(kMaxSamples) + ")");
  GhostPath p;
  p.level = level;
  p.samples.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    GhostSample g;
    char extra = 0;
    // The sixth conversion catches anything but white space after the fifth number: a result of 6
    // means extra text, below 5 a missing number.
    if (!std::getline(in, line) || std::sscanf(line.c_str(), "%f %f %f %f %f %c", &g.t, &g.x, &g.y, &g.z, &g.yaw, &extra) != 5)
      return fail("sample " + std::to_string(i + 1) + " (line " + std::to_string(i + 4) + ") is not five numbers");
    for (float v : {g.t, g.x, g.y, g.z, g.yaw})
      if (!std::isfinite(v) || std::fabs(v) > 1e6f) return fail("sample " + std::to_string(i + 1) + " holds a number out of range");
    // At searches by time and divides by the gap between neighbours, so times must strictly rise.
    if (!p.samples.empty() && g.t <= p.samples.back().t) return fail("sample " + std::to_string(i + 1) + " does not come later than the one before");
    p.samples.push_back(g);
  }
  if (!std::getline(in, line) || line != "end") return fail("it does not end with 'end' after its samples");
  out = std::move(p);
  return true;
}

std::string GhostBook::PathOf(int level) const {
  return (std::filesystem::path(dir) / ("ghost" + std::to_string(level) + ".txt")).string();
}

bool GhostBook::Load(int level, GhostPath& out, Log& log) {
  if (dir.empty()) {
    auto it = memory_.find(level);
    if (it == memory_.end()) return false;
    out = it->second;
    return true;
  }
  namespace fs = std::filesystem;
  const std::string file = PathOf(level);
  std::error_code ec;
  if (!fs::exists(file, ec)) return false;
  if (!fs::is_regular_file(file, ec)) {
    log.Error("ghost: " + file + " is not a regular file; the level's ghost is not shown");
    return false;
  }
  // On an error file_size returns the largest value of its type, so a file whose size cannot be
  // read is refused here too.
  if (fs::file_size(file, ec) > kMaxFileBytes) {
    log.Error("ghost: " + file + " is larger than a ghost can be; the level's ghost is not shown");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  std::string why;
  // If the stream failed, Parse is not run and why stays empty; the message then says the file
  // could not be read.
  if (!in || !GhostPath::Parse(buf.str(), level, out, why)) {
    log.Error("ghost: " + file + " is refused: " + (why.empty() ? "it could not be read" : why) +
              "; the level's ghost is not shown, the file is kept until a best play replaces it");
    return false;
  }
  return true;
}

bool GhostBook::Save(const GhostPath& path, Log& log) {
  if (path.samples.empty()) return false;
  if (dir.empty()) {
    memory_[path.level] = path;
    return true;
  }
  namespace fs = std::filesystem;
  const std::string file = PathOf(path.level), temp = file + ".new";
  {
    // The enclosing block closes the file before the rename. The flush comes before the check so
    // that a failure in writing buffered text is seen while the old ghost is still in place.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << path.Text();
    out.flush();
    if (!out) {
      log.Error("ghost: could not write " + temp + "; the level's ghost stays as it was");
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  if (ec) {
    log.Error("ghost: could not replace " + file + " (" + ec.message() + "); the level's ghost stays as it was");
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// Needs an enabled countdown and a play with no ending yet; if either instance is absent the clock
// stands still.
bool GhostClockRuns() {
  const TimerTest* t = TimerTest::Instance;
  const GamePlay* gp = GamePlay::Instance;
  return t && t->isActiveAndEnabled() && gp && gp->ending() == GamePlay::Ending::None;
}

void GhostRecorder::OnUpdate() {
  if (!GhostClockRuns()) return;
  clock_ += static_cast<float>(engine().time().deltaTime);
  // The clock goes on after the path is full. At 60 samples a second, 45000 of them last 750
  // seconds.
  if (path_.samples.size() >= GhostPath::kMaxSamples) return;
  // The factor lets a step that rounding left just short of a sixtieth count; without it a 60 fps
  // play could skip frames. At 144 fps every third frame is kept.
  if (!path_.samples.empty() && clock_ - path_.samples.back().t < GhostPath::kSampleGap * 0.999f) return;
  path_.level = MainUIManager::levelNo;
  const Vec3 p = gameObject().position();
  path_.samples.push_back({clock_, p.x, p.y, p.z, gameObject().eulerAngles().y});
}

void GhostRunner::OnStart() {
  GhostBook& book = engine().Service<GhostBook>();
  // In other modes the path stays empty, which keeps the ghost hidden.
  if (MainUIManager::mode == 1) book.Load(MainUIManager::levelNo, path_, engine().log());
  if (Button* b = Switch.get()) b->label = engine().store().GetInt(kKey) ? N_("GHOST OFF") : N_("GHOST ON");
  Place();
}

bool GhostRunner::showing() const { return hasPath() && engine().store().GetInt(kKey) == 0; }

void GhostRunner::Toggle() {
  SaveStore& store = engine().store();
  store.SetInt(kKey, store.GetInt(kKey) ? 0 : 1);
  if (Button* b = Switch.get()) b->label = store.GetInt(kKey) ? N_("GHOST OFF") : N_("GHOST ON");
  Place();
}

void GhostRunner::OnUpdate() {
  if (GhostClockRuns()) clock_ += static_cast<float>(engine().time().deltaTime);
  Place();
}

void GhostRunner::Place() {
  GameObject* body = Body.get();
  if (!body) return;
  GhostSample g;
  // g is filled only when showing() holds and At succeeds; the return below keeps an unfilled pose
  // from being used.
  const bool show = showing() && path_.At(clock_, g);
  if (body->activeSelf() != show) body->SetActive(show);
  if (!show) return;
  gameObject().SetPosition(Vec3(g.x, g.y, g.z));
  gameObject().SetEulerAngles(Vec3(0, g.yaw, 0));
}

}  // namespace bg
