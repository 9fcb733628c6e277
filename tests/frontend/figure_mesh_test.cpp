// People as drawn: dressed from a seed, a walk whose stride follows the pace the walker goes at,
// standing, waiting and seated poses, and what they carry.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>

#include "frontend/figure_mesh.h"
#include "frontend/scene_batches.h"
#include "platform/animator_poses.h"
#include "platform/media.h"
#include "support/harness.h"

namespace bg::frontend {
namespace {

// Poses figures for a gait and a moment in time, then checks where the parts lie, their colours
// and which are present. Parts are looked up by piece and side, and their positions read from the
// translation column of the model matrix. The walking tests first move an object frame by frame,
// because pace and stride build up as frames run; the look and pose tests use bare figures without
// a scene. The last test collects a whole scene into vertex batches and reads the person back from
// those.
Vec3 Centre(const FigurePart& p) { return Vec3(p.model[3]); }

// Gives the first match as a pointer into `parts`, so it is valid only while that vector lives,
// and null when the piece is absent. Paired pieces are asked for with side 1 or -1.
const FigurePart* Find(const std::vector<FigurePart>& parts, Piece piece, int side = 0) {
  for (const auto& p : parts)
    if (p.piece == piece && p.side == side) return &p;
  return nullptr;
}

// A walker moved along +z at a steady speed, as the game's walkers move theirs.
class Walking : public ::testing::TestWithParam<float> {
 protected:
  void SetUp() override {
    h.Scene([this](Scene& s) {
      walker = s.CreateObject("Walker");
      figure = walker->AddComponent<Figure>();
      figure->Dress(7, 0);
    });
  }
  // Walks for `seconds`; the largest gap between the feet along the way, front to back.
  float Walk(float speed, double seconds) {
    float widest = 0;
    // The cast drops a part frame, so the walk can end just short of `seconds`.
    for (int i = 0; i < static_cast<int>(seconds / test::Harness::kFrame); ++i) {
      // The figure is never told a speed: it has to find its pace from this change of position,
      // made before the frame runs.
      walker->SetPosition(walker->position() + Vec3(0, 0, speed * static_cast<float>(test::Harness::kFrame)));
      h.Frames(1);
      auto parts = PoseFigure(*figure, Gait::kWalking, h.engine.time().time);
      widest = std::max(widest, std::fabs(Centre(*Find(parts, Piece::Foot, 1)).z - Centre(*Find(parts, Piece::Foot, -1)).z));
    }
    return widest;
  }
  test::Harness h;
  GameObject* walker = nullptr;
  Figure* figure = nullptr;
};

TEST_P(Walking, TheStrideFollowsThePaceAndTheFeetKeepToTheGround) {
  const float speed = GetParam();
  Walk(speed, 1);
  EXPECT_NEAR(figure->pace(), speed, 0.05f * speed) << "the pace is how fast the walker goes";
  // Over a whole cycle the body goes two steps: the stride's phase wraps once per 2 steps of ground.
  const float before = figure->stride();
  // Seconds for two steps: with a step of 0.7 at speed 1.4, 2 * 0.7 / 1.4 = 1.
  const double cycle = 2 * Figure::StepLength(speed) / speed;
  Walk(speed, cycle);
  float turned = figure->stride() - before;
  // Leaves the distance to the nearest whole turn, so a phase that wrapped and one that did not
  // compare alike: 0.98 and -0.02 both become -0.02.
  turned -= std::round(turned);
  EXPECT_NEAR(turned, 0, 0.03f);
  // The result is dropped on purpose: this second lets the pace settle, or strides at the old
  // speed would count towards the widest gap measured next.
  Walk(speed * 0.5f, 1);
  const float slow = Walk(speed * 0.5f, 2);
  Walk(speed, 1);
  const float fast = Walk(speed, 2);
  EXPECT_GT(fast, slow * 1.15f) << "a longer stride the faster one goes";
  EXPECT_GT(slow, 0.1f) << "the feet pass each other even slowly";
}

TEST_P(Walking, EachFootLeadsInTurn) {
  const float speed = GetParam();
  Walk(speed, 0.5);
  std::set<int> leading;
  for (int i = 0; i < 80; ++i) {
    // About an eighth of a cycle between samples, so both halves of the stride are seen.
    Walk(speed, 2 * Figure::StepLength(speed) / speed / 8);
    auto parts = PoseFigure(*figure, Gait::kWalking, h.engine.time().time);
    const float gap = Centre(*Find(parts, Piece::Foot, 1)).z - Centre(*Find(parts, Piece::Foot, -1)).z;
    // Feet closer than 0.1 are passing each other, and neither counts as leading.
    if (std::fabs(gap) > 0.1f) leading.insert(gap > 0 ? 1 : -1);
  }
  EXPECT_EQ(leading.size(), 2u);
}

TEST_P(Walking, StoppedTheFeetComeTogether) {
  Walk(GetParam(), 1);
  for (int i = 0; i < 60; ++i) h.Frames(1);
  EXPECT_EQ(figure->pace(), 0);
  auto parts = PoseFigure(*figure, Gait::kStanding, h.engine.time().time);
  EXPECT_LT(std::fabs(Centre(*Find(parts, Piece::Foot, 1)).z - Centre(*Find(parts, Piece::Foot, -1)).z), 0.08f);
}

// A TEST_F on a parameterised fixture has no parameter, so GetParam() must not be called here. The
// jump of 30 in one frame must not show up as pace.
TEST_F(Walking, PutIntoASeatIsNoStep) {
  Walk(1.2f, 1);
  walker->SetPosition(walker->position() + Vec3(0, 0, 30));
  h.Frames(1);
  EXPECT_LT(figure->pace(), 1.5f);
}

// Test names allow no dot, hence the factor of ten: Pace8, Pace14 and Pace25. Paces that agree to
// one decimal would clash.
INSTANTIATE_TEST_SUITE_P(Paces, Walking, ::testing::Values(0.8f, 1.4f, 2.5f),
                         [](const auto& info) { return "Pace" + std::to_string(static_cast<int>(info.param * 10)); });

std::unique_ptr<Figure> Dressed(uint32_t seed, float luggage) {
  auto f = std::make_unique<Figure>();
  f->Dress(seed, luggage);
  return f;
}

TEST(FigureLook, EachPersonIsDressedFromTheirSeedTheSameOnEveryRun) {
  std::set<std::tuple<float, float, float>> tops, skins;
  std::set<Carried> carried;
  for (uint32_t seed = 0; seed < 60; ++seed) {
    // Two separate figures from one seed, so anything random beyond the seed would show as a
    // difference.
    const auto pa = Dressed(seed, 0.5f), pb = Dressed(seed, 0.5f);
    const Figure &a = *pa, &b = *pb;
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.skin, b.skin);
    EXPECT_EQ(a.carries, b.carries);
    EXPECT_GE(a.height, 1.5f);
    EXPECT_LE(a.height, 1.95f);
    tops.insert({a.top.r, a.top.g, a.top.b});
    skins.insert({a.skin.r, a.skin.g, a.skin.b});
    carried.insert(a.carries);
  }
  EXPECT_GT(tops.size(), 20u);
  EXPECT_GE(skins.size(), 5u);
  EXPECT_EQ(carried.size(), 4u) << "nothing, a suitcase, a bag and a backpack all turn up";
  EXPECT_EQ(Dressed(3, 0)->carries, Carried::Nothing);
}

TEST(FigureLook, PartsWearThePersonsOwnColours) {
  const auto owned = Dressed(11, 0);
  const Figure& f = *owned;
  auto parts = PoseFigure(f, Gait::kStanding, 0);
  EXPECT_EQ(Find(parts, Piece::Hand, 1)->color, f.skin);
  EXPECT_EQ(Find(parts, Piece::Hair)->color, f.hair);
  EXPECT_EQ(Find(parts, Piece::Foot, -1)->color, f.shoes);
  EXPECT_EQ(Find(parts, Piece::Arm, -1)->color, f.top);
  EXPECT_EQ(Find(parts, Piece::Leg, 1)->color, f.legs);
  // Head above the body, the body above the feet, all within the person's height.
  const float head = Centre(*Find(parts, Piece::Head)).y;
  EXPECT_GT(head, f.height * 0.8f);
  // With a height of 1.7 the head's centre must lie between 1.36 and 1.6.
  EXPECT_LT(head + 0.15f, f.height + 0.05f);
  EXPECT_LT(Centre(*Find(parts, Piece::Foot, 1)).y, 0.1f);
}

// A person's highest hand and the luggage, over some seconds of standing still.
struct Still {
  float highestHand = 0, headTurn = 0;
  bool luggageOnGround = false, luggageShown = false;
};
Still StandFor(const Figure& f, int gait, double seconds) {
  Still s;
  // Poses depend on the time passed in, so no engine runs; a gesture shorter than 0.1 s could slip
  // between samples.
  for (double t = 0; t < seconds; t += 0.1) {
    auto parts = PoseFigure(f, gait, t);
    for (int side : {-1, 1}) s.highestHand = std::max(s.highestHand, Centre(*Find(parts, Piece::Hand, side)).y);
    // The zero w leaves out the translation, giving the direction the head's z axis points in.
    const Vec3 facing = glm::normalize(Vec3(Find(parts, Piece::Head)->model * glm::vec4(0, 0, 1, 0)));
    // Angle from +z in radians, to either side: x equal to z gives about 0.785.
    s.headTurn = std::max(s.headTurn, std::fabs(std::atan2(facing.x, facing.z)));
    if (const FigurePart* l = Find(parts, Piece::Luggage)) {
      s.luggageShown = true;
      // Half the height of an upright box of unit size: a y column of length 0.6 with its centre
      // at 0.3 puts the bottom at 0.
      const Vec3 half = 0.5f * (glm::abs(Vec3(l->model[1])));
      s.luggageOnGround = s.luggageOnGround || Centre(*l).y - half.y < 0.02f;
    }
  }
  return s;
}

TEST(FigurePoses, WaitingForTheBusDiffersFromStanding) {
  const auto owned = Dressed(5, 0);
  Figure& f = *owned;
  // Set by hand, since dressing with luggage 0 leaves the hands empty.
  f.carries = Carried::Suitcase;
  const Still standing = StandFor(f, Gait::kStanding, 10);
  f.waits = true;
  const Still waiting = StandFor(f, Gait::kStanding, 10);
  EXPECT_LT(standing.highestHand, f.height * 0.55f) << "hands hang by the sides";
  EXPECT_GT(waiting.highestHand, f.height * 0.6f) << "a glance at the watch now and then";
  EXPECT_GT(waiting.headTurn, 0.4f) << "looking up the road";
  EXPECT_TRUE(waiting.luggageOnGround) << "the suitcase set down while waiting";
  EXPECT_FALSE(standing.luggageOnGround) << "carried otherwise";
}

TEST(FigurePoses, SeatedTheKneesComeForwardAndLuggageIsStowed) {
  const auto owned = Dressed(9, 0);
  Figure& f = *owned;
  f.carries = Carried::Suitcase;
  auto parts = PoseFigure(f, Gait::kSeated, 1);
  EXPECT_GT(Centre(*Find(parts, Piece::Foot, 1)).z, 0.3f);
  EXPECT_LT(Centre(*Find(parts, Piece::Head)).y, f.height * 0.75f) << "lower than standing";
  EXPECT_EQ(Find(parts, Piece::Luggage), nullptr);
  // A backpack is worn, so it stays visible on a seated person.
  f.carries = Carried::Backpack;
  EXPECT_NE(Find(PoseFigure(f, Gait::kSeated, 1), Piece::Luggage), nullptr);
}

TEST(FigurePoses, FarAwayAFewPartsOnly) {
  const auto owned = Dressed(2, 1);
  const Figure& f = *owned;
  // Multiplying avoids integer division: against 20 full parts, 6 far ones pass (18) and 7 fail
  // (21).
  EXPECT_LT(PoseFigure(f, Gait::kStanding, 0, FigureDetail::Far).size() * 3,
            PoseFigure(f, Gait::kStanding, 0, FigureDetail::Full).size());
}

// In the frame: a figure's parts join the moving geometry in its colours, placed where it stands,
// it throws a shadow, and the fall of a walker the bus hit turns the whole person.
TEST(FigureInFrame, DrawnWhereItStandsAndFallsAsAWhole) {
  test::Harness h;
  GameObject* o = nullptr;
  Figure* f = nullptr;
  h.Scene([&](Scene& s) {
    o = s.CreateObject("Person");
    o->SetPosition(Vec3(5, 0, 8));
    o->AddComponent<Animator>();
    f = o->AddComponent<Figure>();
    f->Dress(4, 0);
  });
  h.Frames(2);
  SceneBatches out;
  CollectScene(h.engine, h.engine.time().time, Vec3(0, 2, -10), out);
  // Stops here on an empty batch, over which the loop below would check nothing.
  ASSERT_GT(out.dynamicOpaque.size(), 200u);
  uint8_t top[4];
  PackColor(f->top, top);
  float highest = -1;
  bool wearsTop = false;
  for (const Vertex& v : out.dynamicOpaque) {
    // Holds for every opaque vertex because the person is the scene's only object.
    EXPECT_NEAR(v.px, 5, 0.6f);
    EXPECT_NEAR(v.pz, 8, 0.6f);
    highest = std::max(highest, v.py);
    wearsTop = wearsTop || (v.r == top[0] && v.g == top[1] && v.b == top[2]);
  }
  EXPECT_NEAR(highest, f->height, 0.1f);
  EXPECT_TRUE(wearsTop);
  EXPECT_FALSE(out.transparent.empty()) << "a contact shadow";

  o->GetComponent<Animator>()->Play(kDeath.state);
  h.Seconds(1);
  // Reuses `out`, so the check needs the collection to replace the standing vertices, not add to
  // them.
  CollectScene(h.engine, h.engine.time().time, Vec3(0, 2, -10), out);
  highest = -1;
  for (const Vertex& v : out.dynamicOpaque) highest = std::max(highest, v.py);
  EXPECT_LT(highest, 0.6f) << "fallen, the person lies on the ground";
}

}  // namespace
}  // namespace bg::frontend
