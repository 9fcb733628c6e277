/*
 * Requests scene 1 by number, so build order decides what opens.
 */
#include "state/SceneLoad.h"

namespace bg {

void SceneLoad::OnStart() { engine().LoadScene(1); }

}  // namespace bg
