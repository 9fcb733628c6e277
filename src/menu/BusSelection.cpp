/*
 * Once a bus has started, Apply waits kDelay and turns carNumber into one index for the texture,
 * paint and material lists. The lists run in parallel, and UseStandardLiveries fills them
 * together. An absent entry or target skips its own step, not the rest.
 */
#include "menu/BusSelection.h"

#include "menu/MainUIManager.h"

namespace bg {

namespace {
const std::string* Entry(const std::vector<std::string>& list, size_t i) {
  return i < list.size() ? &list[i] : nullptr;
}

void GiveMaterial(const Weak<GameObject>& obj, const std::string* mat) {
  auto* o = obj.get();
  if (!o || !mat) return;
  if (auto* r = o->GetComponent<MeshRenderer>()) {
    // An empty list has no slot 0 to write, so one is made first.
    if (r->materials.empty()) r->materials.resize(1);
    r->materials[0] = *mat;
  }
}
}  // namespace

Color LiveryPaint(int carNumber) {
  static constexpr Color kPaint[4] = {
      {0.95f, 0.75f, 0.1f, 1}, {0.2f, 0.5f, 0.9f, 1}, {0.85f, 0.2f, 0.2f, 1}, {0.2f, 0.7f, 0.35f, 1}};
  return kPaint[carNumber >= 1 && carNumber <= 4 ? carNumber - 1 : 0];
}

void UseStandardLiveries(BusSelection& b) {
  // Clearing first lets a second call replace the entries instead of appending four more.
  b.BusTex.clear();
  b.BusDashboardMat.clear();
  b.BusChairsMat.clear();
  b.BusPaint.clear();
  for (int i = 1; i <= 4; ++i) {
    b.BusPaint.push_back(LiveryPaint(i));
    b.BusTex.push_back("BusLivery" + std::to_string(i));
    b.BusDashboardMat.push_back("BusDashboard" + std::to_string(i));
    b.BusChairsMat.push_back("BusChairs" + std::to_string(i));
  }
}

void BusSelection::OnStart() { StartSequence("BusSelection", Apply()); }

Sequence BusSelection::Apply() {
  co_await WaitSeconds{kDelay};
  int n = MainUIManager::carNumber;
  // Car 3 gives index 2; a number outside 1..4 changes nothing here, whereas LiveryPaint falls
  // back to bus 1's colour.
  if (n < 1 || n > 4) co_return;
  auto i = static_cast<size_t>(n - 1);
  if (const std::string* tex = Entry(BusTex, i)) {
    if (auto* body = BusBody.get()) {
      body->SetMainTexture(0, *tex);
      if (i < BusPaint.size()) body->color = BusPaint[i];
    }
    for (size_t d = 0; d < Door.size() && d < 3; ++d)
      if (auto* door = Door[d].get()) door->SetMainTexture(d == 0 ? 3 : 2, *tex);
  }
  GiveMaterial(BusDashboard, Entry(BusDashboardMat, i));
  GiveMaterial(BusChairs, Entry(BusChairsMat, i));
}

}  // namespace bg
