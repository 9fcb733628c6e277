// Primitive shapes: closed, outward-facing triangles inside the unit box, transformed correctly.
#include <gtest/gtest.h>
#include "support/case_name.h"

#include "frontend/mesh_builder.h"
#include "frontend/renderer.h"

namespace bg::frontend {
namespace {

// Checks the vertex lists that shapes, contact shadows and light pools append to a plain vector,
// with no window or engine involved. The helpers turn a vertex's separate floats into vectors and
// take a triangle's facing from the order of its corners. The shape tests read the list three
// vertices at a time and compare that facing with the stored normals and with the way out from the
// centre. The remaining tests look at positions and colour bytes.
Vec3 Pos(const Vertex& v) { return {v.px, v.py, v.pz}; }
Vec3 Normal(const Vertex& v) { return {v.nx, v.ny, v.nz}; }
// The cross product of two edges, so swapping two corners flips it. Its length is twice the
// triangle's area, not 1: callers that need only a sign use it as it is, and the stretched cube
// test normalises it first.
Vec3 FaceNormal(const Vertex* t) { return glm::cross(Pos(t[1]) - Pos(t[0]), Pos(t[2]) - Pos(t[0])); }

class EveryShape : public ::testing::TestWithParam<Shape> {};

TEST_P(EveryShape, FitsTheUnitBoxWithUnitNormalsFacingOutwards) {
  std::vector<Vertex> v;
  AppendShape(GetParam(), glm::mat4(1), Color{1, 0, 0, 1}, v);
  ASSERT_FALSE(v.empty());
  ASSERT_EQ(v.size() % 3, 0u);
  EXPECT_EQ(v.size(), ShapeVertexCount(GetParam()));
  for (size_t i = 0; i < v.size(); i += 3) {
    Vec3 face = FaceNormal(&v[i]);
    Vec3 centre = (Pos(v[i]) + Pos(v[i + 1]) + Pos(v[i + 2])) / 3.0f;
    for (int k = 0; k < 3; ++k) {
      Vec3 p = Pos(v[i + k]);
      EXPECT_LE(glm::max(glm::abs(p.x), glm::max(glm::abs(p.y), glm::abs(p.z))), 0.5f + 1e-5f);
      EXPECT_NEAR(glm::length(Normal(v[i + k])), 1.0f, 1e-4f);
      // Only the sign matters here, so a smooth normal on a curved shape may lean away from its
      // flat triangle as long as it stays on the same side.
      EXPECT_GE(glm::dot(Normal(v[i + k]), face), 0.0f) << "vertex normal agrees with the winding";
      EXPECT_EQ(v[i + k].r, 255);
      EXPECT_EQ(v[i + k].g, 0);
    }
    // A flat shape has no inside to point away from, so its facing is checked against a fixed axis
    // instead of the centre.
    if (GetParam() == Shape::Plane) {
      EXPECT_GT(face.y, 0) << "a plane faces up";
    } else if (GetParam() == Shape::Quad) {
      EXPECT_LT(face.z, 0) << "a quad faces -z";
    } else if (GetParam() != Shape::Wedge) {
      EXPECT_GT(glm::dot(face, centre), 0) << "faces point away from the centre";
    }
  }
}

// Indexed by the enum's value, so the order here must follow the numbering of Shape. The names
// become part of the test names and must be unique.
constexpr const char* kShapeNames[] = {"Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad", "Wedge"};
INSTANTIATE_TEST_SUITE_P(Shapes, EveryShape,
                         ::testing::Values(Shape::Cube, Shape::Sphere, Shape::Cylinder, Shape::Capsule, Shape::Plane,
                                           Shape::Quad, Shape::Wedge),
                         [](const auto& i) { return std::string(kShapeNames[static_cast<int>(i.param)]); });

TEST(AppendShape, TransformMovesScalesAndKeepsNormalsPerpendicular) {
  std::vector<Vertex> v;
  // The right-hand matrix applies first: x from -0.5 to 0.5 is stretched to -2 to 2, then moved by
  // 10, giving 8 to 12. The other way round the move would be stretched too.
  glm::mat4 m = glm::translate(glm::mat4(1), Vec3(10, 0, 0)) * glm::scale(glm::mat4(1), Vec3(4, 1, 1));
  AppendShape(Shape::Cube, m, Color{}, v);
  float minX = 1e9f, maxX = -1e9f;
  for (auto& x : v) {
    minX = std::min(minX, x.px);
    maxX = std::max(maxX, x.px);
  }
  EXPECT_FLOAT_EQ(minX, 8);
  EXPECT_FLOAT_EQ(maxX, 12);
  for (size_t i = 0; i < v.size(); i += 3) {
    Vec3 face = glm::normalize(FaceNormal(&v[i]));
    // A dot product of 1 with a normalised face needs the stored normal to have both the same
    // direction and unit length.
    EXPECT_NEAR(glm::dot(face, Normal(v[i])), 1.0f, 1e-4f) << "a stretched cube keeps flat, true normals";
  }
}

TEST(AppendShape, MirroringScaleStillFacesOutwards) {
  std::vector<Vertex> v;
  // A negative scale on one axis reverses the winding of the triangles, so the corners' order has
  // to be corrected along with the normals. Both are checked, since either could be wrong alone.
  AppendShape(Shape::Cube, glm::scale(glm::mat4(1), Vec3(-1, 1, 1)), Color{}, v);
  for (size_t i = 0; i < v.size(); i += 3) {
    Vec3 centre = (Pos(v[i]) + Pos(v[i + 1]) + Pos(v[i + 2])) / 3.0f;
    EXPECT_GT(glm::dot(FaceNormal(&v[i]), centre), 0);
    EXPECT_GT(glm::dot(Normal(v[i]), centre), 0);
  }
}

TEST(PackColor, ClampsAndRounds) {
  uint8_t out[4];
  PackColor(Color{-1, 0.5f, 2, 1}, out);
  // Values outside 0 to 1 are clamped, and 0.5 * 255 = 127.5 rounds up to 128.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 128);
  EXPECT_EQ(out[2], 255);
  EXPECT_EQ(out[3], 255);
}

TEST(ContactShadow, IsADarkDiscOnTheGroundFadingOut) {
  std::vector<Vertex> v;
  AppendContactShadow(Vec3(3, 5, 4), 2, 1, 0.5f, 0.0f, v);
  ASSERT_FALSE(v.empty());
  for (auto& x : v) {
    EXPECT_NEAR(x.py, 0.03f, 1e-5f) << "on the ground, not at the object's height";
    EXPECT_LE(std::abs(x.px - 3), 2.0f + 1e-4f);
    EXPECT_LE(std::abs(x.pz - 4), 1.0f + 1e-4f);
    EXPECT_EQ(x.r + x.g + x.b, 0);
  }
  EXPECT_EQ(v[0].a, 128) << "dark in the middle";
  EXPECT_EQ(v[1].a, 0) << "clear at the rim";
}

// A lamp's pool: a disc on the street under it, as wide as its light shows on the ground, brightest
// below it and fading to nothing at the rim; none when the lamp hangs out of its own reach.
TEST(LightPool, IsADiscUnderTheLampFadingToNothingWhereItsLightStops) {
  const Vec3 lamp(10, 5.75f, -4), colour(1, 0.9f, 0.7f);
  const float range = 14;
  std::vector<Vertex> v;
  AppendLightPool(lamp, colour, range, v);
  ASSERT_FALSE(v.empty());
  ASSERT_EQ(v.size() % 3, 0u);
  // Out to where its light still shows, short of where it stops reaching the ground at all.
  const float h = lamp.y - kPoolHeight, reach = std::sqrt(range * range - h * h);
  float widest = 0;
  for (const Vertex& x : v) {
    EXPECT_NEAR(x.py, kPoolHeight, 1e-5f);
    widest = std::max(widest, glm::length(Vec2(x.px - lamp.x, x.pz - lamp.z)));
    EXPECT_GE(x.r, x.b) << "the lamp's warm colour";
  }
  EXPECT_LE(widest, reach);
  EXPECT_GT(widest, h) << "wider than the lamp is high";
  // Both start at values that fail the checks below, so a pool with no vertex under the lamp
  // cannot pass.
  int centre = -1, rim = 256;
  for (const Vertex& x : v) {
    const float r = glm::length(Vec2(x.px - lamp.x, x.pz - lamp.z));
    if (r < 1e-3f) centre = x.r;
    if (r > widest - 1e-3f) rim = std::min<int>(rim, x.r + x.g + x.b);
  }
  EXPECT_GT(centre, 25) << "bright below the lamp";
  EXPECT_EQ(rim, 0) << "nothing at the rim";
  // Brightness falls from the centre outwards.
  std::vector<std::pair<float, int>> byRadius;
  for (const Vertex& x : v) byRadius.push_back({glm::length(Vec2(x.px - lamp.x, x.pz - lamp.z)), x.r});
  std::sort(byRadius.begin(), byRadius.end());
  // The allowance of 1 covers rounding to whole colour steps among vertices of nearly the same
  // brightness.
  for (size_t i = 1; i < byRadius.size(); ++i) EXPECT_LE(byRadius[i].second, byRadius[i - 1].second + 1);

  // A brighter lamp lights its pool brighter.
  std::vector<Vertex> bright;
  AppendLightPool(lamp, colour * 2.0f, range, bright);
  ASSERT_EQ(bright.size(), v.size());
  EXPECT_GT(bright[0].r + bright[0].g + bright[0].b, v[0].r + v[0].g + v[0].b);

  std::vector<Vertex> none;
  // At a height of 20 the ground is beyond the range of 14, and the second lamp sits at height 0.
  // Both calls share one vector, so a vertex from either fails the check.
  AppendLightPool(Vec3(0, 20, 0), colour, range, none);
  AppendLightPool(Vec3(0, 0, 0), colour, range, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace bg::frontend
