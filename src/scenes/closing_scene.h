#pragma once
// The closing scenes of the finish line (the levels that end at one): real models for their camera, and a clear
// view for it through the town.
#include "platform/engine.h"

namespace bg {

// Fills `closing` (the finish line's second child, in the finish's space: the bus parks along +z at
// the origin) with the level's closing scene: a bus pulling into its depot (a depot ending), else a
// bus at a filling station's pumps; the bus in `busPaint`.
void BuildClosingScene(Scene& s, GameObject* closing, int level, Color busPaint);

// Hides the town's trees, lamps and parked cars that stand between `cam` and `target`, so the
// closing camera sees its scene.
void ClearClosingView(const GameObject& cam, Vec3 target, GameObject* town);

}  // namespace bg
