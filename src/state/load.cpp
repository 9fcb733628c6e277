/*
 * Requests the menu by name, so build order does not matter.
 */
#include "state/load.h"

namespace bg {

void load::OnStart() { engine().LoadScene("MainMenu"); }

}  // namespace bg
