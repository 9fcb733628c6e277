// Every app a test makes routes its input as the shipped game does: through the front end's input
// routes, and paints results cards with the front end's painter (the executable installs the same in
// main).
#include "app/app.h"
#include "frontend/card_painter.h"
#include "frontend/input_routes.h"

namespace {

const bool kInstalled = (bg::SetInputSinkFactory(bg::frontend::MakeInputRoutes), bg::SetCardPainter(bg::frontend::PaintCardPng), true);

}  // namespace
