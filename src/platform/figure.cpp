/*
 * Gives a person a look drawn from a seed, then measures pace and stride from how the object's
 * position changes. Dress threads one generator state through its draws, so adding, removing or
 * reordering a draw changes the looks that follow from the same seed. OnUpdate compares each
 * position with the last one, smooths the speed and advances the stride by the ground covered.
 */
#include "platform/figure.h"

#include <algorithm>
#include <cmath>

namespace bg {

namespace {

uint32_t Next(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
// Both ends are reachable: low bits of 0 give 0 and 65535 gives exactly 1.
float Unit(uint32_t& s) { return static_cast<float>(Next(s) & 0xffff) / 65535.0f; }
Color Pick(uint32_t& s, std::initializer_list<Color> from) {
  return *(from.begin() + Next(s) % from.size());
}
Color Shade(Color c, float k) { return Color{c.r * k, c.g * k, c.b * k, 1}; }

}  // namespace

void Figure::Dress(uint32_t seed, float luggageChance) {
  uint32_t s = seed * 2654435761u + 0x6d2b79f5u;
  // Zero is a fixed point of the xorshift in Next: every later draw would be 0.
  if (s == 0) s = 1;
  for (int i = 0; i < 3; ++i) Next(s);
  skin = Pick(s, {{0.96f, 0.8f, 0.69f, 1}, {0.89f, 0.69f, 0.55f, 1}, {0.78f, 0.57f, 0.42f, 1},
                  {0.6f, 0.42f, 0.3f, 1}, {0.43f, 0.29f, 0.2f, 1}, {0.3f, 0.2f, 0.14f, 1}});
  hair = Pick(s, {{0.08f, 0.06f, 0.05f, 1}, {0.25f, 0.15f, 0.08f, 1}, {0.45f, 0.3f, 0.15f, 1},
                  {0.78f, 0.62f, 0.35f, 1}, {0.55f, 0.25f, 0.1f, 1}, {0.7f, 0.7f, 0.7f, 1}});
  top = Shade(Pick(s, {{0.8f, 0.15f, 0.15f, 1}, {0.15f, 0.35f, 0.75f, 1}, {0.2f, 0.6f, 0.3f, 1},
                       {0.95f, 0.75f, 0.2f, 1}, {0.9f, 0.9f, 0.88f, 1}, {0.5f, 0.25f, 0.6f, 1},
                       {0.95f, 0.5f, 0.2f, 1}, {0.2f, 0.7f, 0.75f, 1}, {0.25f, 0.25f, 0.28f, 1}}),
              0.8f + 0.25f * Unit(s));
  legs = Pick(s, {{0.15f, 0.2f, 0.35f, 1}, {0.2f, 0.2f, 0.22f, 1}, {0.45f, 0.38f, 0.28f, 1},
                  {0.3f, 0.32f, 0.36f, 1}, {0.55f, 0.5f, 0.42f, 1}, {0.35f, 0.15f, 0.15f, 1}});
  shoes = Pick(s, {{0.1f, 0.08f, 0.07f, 1}, {0.35f, 0.2f, 0.1f, 1}, {0.85f, 0.85f, 0.85f, 1}});
  height = 1.55f + 0.35f * Unit(s);
  build = 0.85f + 0.3f * Unit(s);
  longHair = Unit(s) < 0.4f;
  // The kind takes a second draw only when something is carried; 1 + 0..2 skips Nothing.
  carries = Unit(s) < luggageChance ? static_cast<Carried>(1 + Next(s) % 3) : Carried::Nothing;
  luggage = Pick(s, {{0.15f, 0.15f, 0.18f, 1}, {0.55f, 0.12f, 0.12f, 1}, {0.2f, 0.3f, 0.55f, 1},
                     {0.45f, 0.3f, 0.18f, 1}, {0.25f, 0.45f, 0.3f, 1}});
}

float Figure::StepLength(float speed) { return std::clamp(0.35f + 0.3f * speed, 0.35f, 1.2f); }

void Figure::OnEnable() {
  placed_ = false;
  pace_ = 0;
}

void Figure::OnUpdate() {
  const Vec3 at = gameObject().position();
  const float dt = static_cast<float>(engine().time().deltaTime);
  if (!placed_) {
    last_ = at;
    placed_ = true;
    return;
  }
  if (dt <= 0) return;
  const Vec3 d = at - last_;
  // Stored before the jump test, so a jump is dropped once and the next frame measures from the
  // new place.
  last_ = at;
  const float moved = std::sqrt(d.x * d.x + d.z * d.z);
  // Put somewhere (into a seat, back at the start): no step was taken.
  if (moved > 1.5f) return;
  const float speed = moved / dt;
  // Closes dt * 10 of the gap, capped at all of it: a fifth at dt 0.02, everything from 0.1 up.
  pace_ += (speed - pace_) * std::min(1.0f, dt * 10);
  if (pace_ < 0.02f) pace_ = 0;
  // A cycle is two steps: at pace 1 a step is 0.65 m, so moving 0.13 m adds 0.1.
  stride_ = std::fmod(stride_ + moved / (2 * StepLength(pace_)), 1.0f);
}

}  // namespace bg
