#pragma once
// People drawn from their Figure: a head, hair, a body, arms and legs of boxes and balls, in their
// own colours, posed by their gait and by how fast they go, with what they carry. Their pieces join
// the frame's moving geometry, so a crowd costs vertices, never draw calls.
#include <vector>

#include "frontend/mesh_builder.h"
#include "platform/figure.h"

namespace bg::frontend {

enum class Piece : uint8_t { Leg, Foot, Body, Head, Hair, Arm, Hand, Luggage };

struct FigurePart {
  Shape shape;
  glm::mat4 model;  // in the figure's own frame: feet on y = 0, facing +z
  Color color;
  Piece piece;
  int side;  // +1 on the figure's +x side, -1 on the other, 0 across the middle
};

enum class FigureDetail { Full, Far };

// The parts of `f` as it stands `time` seconds into the game with gait `gait` (Gait::k...): a walk
// whose stride and swing follow its pace, a stand, a wait (shifting weight, looking about, a glance
// at the watch, luggage set down), or seated. Far away, a few parts only.
std::vector<FigurePart> PoseFigure(const Figure& f, int gait, double time, FigureDetail detail = FigureDetail::Full);

// The box round a posed figure in its own frame, as a unit cube's model (for culling and its shadow).
glm::mat4 FigureBounds(const Figure& f);

}  // namespace bg::frontend
