/*
 * Redraws the HUD map's contents each frame from the bus's pose, the guide's route and the stops
 * still active. Path and marks are cleared and rebuilt whenever the map shows; while it is hidden
 * they are left as they were.
 */
#include "bus/GuideMap.h"

#include "bus/PlayerBusManager.h"
#include "bus/RouteGuide.h"

namespace bg {

namespace {
Vec2 Flat(Vec3 v) { return Vec2(v.x, v.z); }
}  // namespace

void GuideMap::OnStart() { hidden_ = engine().store().GetInt(kHiddenKey) == 1; }

void GuideMap::ToggleMap() {
  hidden_ = !hidden_;
  engine().store().SetInt(kHiddenKey, hidden_ ? 1 : 0);
}

void GuideMap::OnUpdate() {
  MiniMap* map = Map.get();
  GameObject* bus = Bus.get();
  RouteGuide* guide = Guide.get();
  if (!map) return;
  const bool show = !hidden_ && bus && guide && guide->target();
  if (Button* b = Toggle.get()) {
    b->gameObject().SetActive(guide && guide->target());
    b->label = hidden_ ? N_("MAP") : N_("HIDE");
  }
  map->gameObject().SetActive(show);
  if (!show) return;
  map->centre = Flat(bus->position());
  const Vec2 f = Flat(bus->forward());
  // Heading 0 is along +z and 90 along +x. A bus pointing almost straight up or down has no usable
  // heading, so the last one stays.
  if (glm::length(f) > 1e-4f) map->heading = glm::degrees(std::atan2(f.x, f.y));
  // The route from the bus to the target.
  map->path.clear();
  const RoutePath& route = guide->route;
  if (!route.empty() && guide->onRoute()) {
    const float from = guide->along(), to = std::min(guide->targetAlong(), from + kAheadMetres);
    map->path.push_back(route.PointAt(from));
    // Strict comparisons leave out corners lying on either end, which are added separately. From
    // 100 with the target at 700, corners between 100 and 500 are added.
    for (size_t i = 0; i < route.points().size(); ++i)
      if (route.AlongOf(i) > from && route.AlongOf(i) < to) map->path.push_back(route.points()[i]);
    map->path.push_back(route.PointAt(to));
  }
  map->marks.clear();
  if (PlayerBusManager* pbm = PlayerBusManager::Instance)
    for (const auto& w : pbm->ParkingPoint())
      if (GameObject* stop = w.get(); stop && stop->activeInHierarchy() && stop != guide->target())
        map->marks.push_back(StopMark(Flat(stop->position())));
  map->marks.push_back(TargetMark(Flat(guide->target()->position())));
}

}  // namespace bg
