// Every app a test makes routes its input as the shipped game does: through the front end's input
// routes (the executable installs the same in main).
#include "app/app.h"
#include "frontend/input_routes.h"

namespace {

const bool kInstalled = (bg::SetInputSinkFactory(bg::frontend::MakeInputRoutes), true);

}  // namespace
