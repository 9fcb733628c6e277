#include "frontend/figure_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/animator_poses.h"

namespace bg::frontend {

namespace {

constexpr float kPi = 3.14159265358979323846f;

glm::mat4 T(Vec3 v) { return glm::translate(glm::mat4(1), v); }
glm::mat4 S(Vec3 v) { return glm::scale(glm::mat4(1), v); }
glm::mat4 Rx(float a) { return glm::rotate(glm::mat4(1), a, Vec3(1, 0, 0)); }
glm::mat4 Ry(float a) { return glm::rotate(glm::mat4(1), a, Vec3(0, 1, 0)); }
glm::mat4 Rz(float a) { return glm::rotate(glm::mat4(1), a, Vec3(0, 0, 1)); }

// A phase of its own per person, from its colours, so a crowd does not breathe in step.
float OwnPhase(const Figure& f) {
  return std::fmod(f.top.r * 17.0f + f.skin.g * 29.0f + f.height * 13.0f, 2 * kPi);
}

// How the limbs hang, in radians: a positive swing takes a limb's far end backwards (-z).
struct Limbs {
  float thigh[2] = {0, 0}, knee[2] = {0, 0};
  float arm[2] = {0, 0}, elbow[2] = {-0.15f, -0.15f}, spread[2] = {0.06f, 0.06f};
  float lift = 0, lean = 0, sway = 0, headTurn = 0;
  bool seated = false;
};

}  // namespace

glm::mat4 FigureBounds(const Figure& f) {
  const float k = f.height / 1.75f;
  return S(Vec3(k)) * T(Vec3(0, 0.875f, 0)) * S(Vec3(0.62f * f.build, 1.75f, 0.45f));
}

std::vector<FigurePart> PoseFigure(const Figure& f, int gait, double time, FigureDetail detail) {
  std::vector<FigurePart> parts;
  parts.reserve(18);
  const float k = f.height / 1.75f, b = f.build;
  const float t = static_cast<float>(std::fmod(time, 3600.0)) + OwnPhase(f);
  const float pace = f.pace();
  const bool seated = gait == Gait::kSeated;
  const bool walking = !seated && pace > 0.05f;
  // A waiting person glances at the watch now and then: the left forearm comes up for a moment.
  const float watchCycle = std::fmod(t, 7.0f);
  const bool watch = !walking && !seated && f.waits && watchCycle > 4.5f && watchCycle < 6.2f;

  Limbs l;
  if (seated) {
    l.seated = true;
    for (int s = 0; s < 2; ++s) {
      l.thigh[s] = -kPi / 2;
      l.knee[s] = kPi / 2;
      l.arm[s] = -0.35f;
      l.elbow[s] = -0.9f;
    }
  } else if (walking) {
    // A stride a little longer and a swing wider the faster one goes; one cycle is a step with each foot.
    const float phase = 2 * kPi * f.stride();
    const float swing = std::clamp(0.18f + 0.22f * pace, 0.2f, 0.75f);
    const float bend = std::clamp(0.25f + 0.35f * pace, 0.3f, 1.3f);
    for (int s = 0; s < 2; ++s) {
      const float ph = phase + (s == 0 ? 0 : kPi);
      l.thigh[s] = -swing * std::sin(ph);
      l.knee[s] = bend * std::max(0.0f, std::cos(ph));  // the leg coming forward bends
      l.arm[s] = 0.8f * swing * std::sin(ph);           // against its own side's leg
      l.elbow[s] = -0.2f - 0.35f * std::min(pace, 2.0f) * 0.5f;
    }
    l.lift = 0.03f * std::min(pace, 2.0f) * std::fabs(std::cos(phase)) - 0.015f * std::min(pace, 2.0f);
    l.lean = 0.04f * std::min(pace, 2.5f);
  } else if (f.waits) {
    // Weight on one foot and then the other, looking up the road for the bus.
    l.sway = 0.035f * std::sin(t * 0.7f);
    l.thigh[0] = 0.05f * std::sin(t * 0.7f);
    l.thigh[1] = -l.thigh[0];
    l.knee[0] = 0.08f * std::max(0.0f, std::sin(t * 0.7f));
    l.knee[1] = 0.08f * std::max(0.0f, -std::sin(t * 0.7f));
    l.headTurn = 0.55f * std::sin(t * 0.31f);
    if (watch) {
      l.arm[0] = -0.45f;
      l.elbow[0] = -1.35f;
      l.spread[0] = -0.25f;
      l.headTurn = 0.35f;
    }
  } else {
    // Standing: breathing, a small shift now and then.
    l.sway = 0.012f * std::sin(t * 0.5f);
    l.headTurn = 0.2f * std::sin(t * 0.23f);
  }

  // A suitcase in hand keeps that arm near straight and out from the leg.
  const bool suitcaseInHand = f.carries == Carried::Suitcase && !seated && (walking || !f.waits);
  if (suitcaseInHand) {
    l.arm[0] *= 0.3f;
    l.elbow[0] = 0;
    l.spread[0] = 0.12f;
  }

  auto add = [&](Shape shape, const glm::mat4& m, const Color& c, Piece piece, int side = 0) {
    parts.push_back({shape, S(Vec3(k)) * m, c, piece, side});
  };

  const float hipY = seated ? 0.2f : 0.92f, thighL = 0.45f, shinL = 0.42f;
  // The whole body above the feet: the walk's bob, a lean into the stride, the weight's sway.
  const glm::mat4 body = T(Vec3(0, hipY + l.lift, 0)) * Rz(l.sway) * Rx(-l.lean);

  if (detail == FigureDetail::Far) {
    // A few pixels high: legs, body and head, the legs still scissoring.
    for (int s = 0; s < 2; ++s) {
      const float x = (s == 0 ? 1 : -1) * 0.09f * b;
      add(Shape::Cube, T(Vec3(x, hipY + l.lift, 0)) * Rx(l.thigh[s]) * T(Vec3(0, -(thighL + shinL) / 2, 0)) *
                           S(Vec3(0.14f * b, thighL + shinL, 0.16f)),
          f.legs, Piece::Leg, s == 0 ? 1 : -1);
    }
    add(Shape::Cube, body * T(Vec3(0, 0.28f, 0)) * S(Vec3(0.4f * b, 0.62f, 0.24f)), f.top, Piece::Body);
    add(Shape::Cube, body * T(Vec3(0, 0.7f, 0)) * S(Vec3(0.2f, 0.24f, 0.22f)), f.skin, Piece::Head);
    return parts;
  }

  // Legs: thigh from the hip, shin from the knee, the shoe at its foot.
  for (int s = 0; s < 2; ++s) {
    const int side = s == 0 ? 1 : -1;
    const float x = static_cast<float>(side) * 0.095f * b;
    const glm::mat4 hip = T(Vec3(x, hipY + l.lift, 0)) * Rx(l.thigh[s]);
    add(Shape::Cube, hip * T(Vec3(0, -thighL / 2, 0)) * S(Vec3(0.15f * b, thighL + 0.04f, 0.17f)), f.legs, Piece::Leg, side);
    const glm::mat4 knee = hip * T(Vec3(0, -thighL, 0)) * Rx(l.knee[s]);
    add(Shape::Cube, knee * T(Vec3(0, -shinL / 2, 0)) * S(Vec3(0.13f * b, shinL, 0.14f)), f.legs, Piece::Leg, side);
    // The foot stays level with the ground whatever the leg does.
    add(Shape::Cube, knee * T(Vec3(0, -shinL, 0)) * Rx(-(l.thigh[s] + l.knee[s])) * T(Vec3(0, -0.02f, 0.05f)) *
                         S(Vec3(0.13f * b, 0.08f, 0.26f)),
        f.shoes, Piece::Foot, side);
  }
  // Hips in the trousers' colour, then the top, the neck and the head.
  add(Shape::Cube, body * T(Vec3(0, 0.05f, 0)) * S(Vec3(0.36f * b, 0.16f, 0.22f)), f.legs, Piece::Body);
  add(Shape::Cube, body * T(Vec3(0, 0.34f, 0)) * S(Vec3(0.4f * b, 0.46f, 0.24f)), f.top, Piece::Body);
  const glm::mat4 head = body * T(Vec3(0, 0.7f, 0)) * Ry(l.headTurn);
  add(Shape::Cube, body * T(Vec3(0, 0.6f, 0)) * S(Vec3(0.09f, 0.08f, 0.09f)), f.skin, Piece::Body);
  add(Shape::Sphere, head * S(Vec3(0.21f, 0.25f, 0.23f)), f.skin, Piece::Head);
  // Hair over the crown and the back of the head; long hair down to the shoulders.
  add(Shape::Sphere, head * T(Vec3(0, 0.045f, -0.02f)) * S(Vec3(0.225f, 0.2f, 0.24f)), f.hair, Piece::Hair);
  if (f.longHair) add(Shape::Cube, head * T(Vec3(0, -0.06f, -0.085f)) * S(Vec3(0.21f, 0.26f, 0.07f)), f.hair, Piece::Hair);

  // Arms from the shoulders: sleeve, forearm, hand.
  const float shoulderY = 0.54f, upperL = 0.29f, foreL = 0.26f;
  glm::mat4 hand0(1);
  for (int s = 0; s < 2; ++s) {
    const float side = s == 0 ? 1.0f : -1.0f;
    const glm::mat4 shoulder =
        body * T(Vec3(side * (0.2f * b + 0.05f), shoulderY, 0)) * Rz(side * l.spread[s]) * Rx(l.arm[s]);
    add(Shape::Cube, shoulder * T(Vec3(0, -upperL / 2, 0)) * S(Vec3(0.1f, upperL + 0.04f, 0.11f)), f.top, Piece::Arm, s == 0 ? 1 : -1);
    const glm::mat4 elbow = shoulder * T(Vec3(0, -upperL, 0)) * Rx(l.elbow[s]);
    add(Shape::Cube, elbow * T(Vec3(0, -foreL / 2, 0)) * S(Vec3(0.085f, foreL, 0.09f)), f.top, Piece::Arm, s == 0 ? 1 : -1);
    add(Shape::Cube, elbow * T(Vec3(0, -foreL - 0.05f, 0)) * S(Vec3(0.08f, 0.1f, 0.08f)), f.skin, Piece::Hand, s == 0 ? 1 : -1);
    if (s == 0) hand0 = elbow * T(Vec3(0, -foreL - 0.08f, 0));
  }

  // What they carry: a backpack on the back, a bag on the hip, a suitcase in the right hand (set
  // down beside them while they wait, and stowed once seated).
  switch (f.carries) {
    case Carried::Backpack:
      add(Shape::Cube, body * T(Vec3(0, 0.36f, -0.2f)) * S(Vec3(0.32f * b, 0.38f, 0.16f)), f.luggage, Piece::Luggage);
      break;
    case Carried::Bag:
      if (!seated) add(Shape::Cube, body * T(Vec3(-(0.25f * b + 0.04f), 0.04f, 0.02f)) * S(Vec3(0.09f, 0.24f, 0.3f)), f.luggage, Piece::Luggage);
      break;
    case Carried::Suitcase:
      if (seated) break;
      if (suitcaseInHand) {
        add(Shape::Cube, hand0 * T(Vec3(0.03f, -0.21f, 0)) * S(Vec3(0.12f, 0.4f, 0.46f)), f.luggage, Piece::Luggage);
      } else {
        add(Shape::Cube, T(Vec3(0.42f * b, 0.3f, 0.08f)) * S(Vec3(0.2f, 0.6f, 0.42f)), f.luggage, Piece::Luggage);
        add(Shape::Cube, T(Vec3(0.42f * b, 0.64f, 0.08f)) * S(Vec3(0.04f, 0.08f, 0.16f)), f.shoes, Piece::Luggage);
      }
      break;
    case Carried::Nothing: break;
  }
  return parts;
}

}  // namespace bg::frontend
