#include "app/app.h"
#include "scenes/builders.h"

namespace bg {

void BuildAdObjects(Scene&, const AppOptions&) {}

}  // namespace bg
