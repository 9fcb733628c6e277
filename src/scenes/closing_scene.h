#pragma once
// The closing scenes of the finish line (levels 2 and 4): real models for their camera, and a clear
// view for it through the town.
#include "platform/engine.h"

namespace bg {

// Fills `closing` (the finish line's second child, in the finish's space: the bus parks along +z at
// the origin) with the level's closing scene: a bus at a filling station's pumps (level 2), a bus
// pulling into its depot (level 4); the bus in `busPaint`.
void BuildClosingScene(Scene& s, GameObject* closing, int level, Color busPaint);

// Hides the town's trees, lamps and parked cars that stand between `cam` and `target`, so the
// closing camera sees its scene.
void ClearClosingView(const GameObject& cam, Vec3 target, GameObject* town);

}  // namespace bg
