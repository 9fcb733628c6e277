#pragma once
// One way to name an object, shared by the console, the test harness and the autopilot.
#include <string_view>

namespace bg {

class Engine;
class GameObject;

// The object `where` names, or null:
// - "tag:TAG": the first object with that tag active in hierarchy, else the first inactive one;
// - "A/B/C": that path from a root, else below the first object named A anywhere ("Panel/Button");
// - a name: the first object so named in hierarchy order, surviving objects included.
GameObject* ResolveObject(const Engine& engine, std::string_view where);

}  // namespace bg
