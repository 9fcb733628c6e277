/*
 * Asks the engine to keep this component's object across scene loads.
 */
#include "state/DontDestroyOnLoad.h"

namespace bg {

void DontDestroyOnLoad::OnStart() { engine().DontDestroyOnLoad(&gameObject()); }

}  // namespace bg
