// Objects, hierarchy and transforms.
#include <utility>
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/object_lookup.h"
#include "platform/physics.h"
#include "support/harness.h"

namespace bg {
namespace {

using test::Harness;

// Compares number by number, so it does not treat angles of 0 and 360 as equal. Tests that compare
// Euler angles pass a wider tolerance.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
// Angle gives degrees, so the limit is a hundredth of a degree. Comparing the four numbers could
// reject equal rotations, since q and -q describe the same turn.
void ExpectSameRotation(Quat a, Quat b) { EXPECT_LT(Angle(a, b), 0.01f); }

// A small tree:  root(A(A1, A2), B(B1)), other, and a second "A1" under B.
struct Tree : ::testing::Test {
  Harness h;
  // Borrowed pointers; the objects belong to the scene and are valid until it or they are
  // destroyed.
  GameObject *root, *a, *a1, *a2, *b, *b1, *bA1, *other;
  Tree() {
    // The creation order matters: it fixes the child indices, and it puts the A1 under A ahead of
    // the A1 under B in every search by name.
    h.Scene([this](Scene& s) {
      root = s.CreateObject("root");
      a = s.CreateObject("A", root);
      a1 = s.CreateObject("A1", a);
      a2 = s.CreateObject("A2", a);
      b = s.CreateObject("B", root);
      b1 = s.CreateObject("B1", b);
      bA1 = s.CreateObject("A1", b);
      other = s.CreateObject("other");
    });
  }
};

TEST_F(Tree, ActiveInHierarchyNeedsTheObjectAndEveryParentActive) {
  EXPECT_TRUE(a1->activeInHierarchy());
  a->SetActive(false);
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_FALSE(a1->activeInHierarchy());
  EXPECT_TRUE(a1->activeSelf()) << "a child keeps its own flag";
  EXPECT_TRUE(b1->activeInHierarchy());
  // Switched off while its parent is hidden. When the parent returns, a2 shows again but a1 stays
  // hidden by its own flag.
  a1->SetActive(false);
  a->SetActive(true);
  EXPECT_FALSE(a1->activeInHierarchy());
  EXPECT_TRUE(a2->activeInHierarchy());
}

TEST_F(Tree, ChildrenByIndexInCreationOrder) {
  EXPECT_EQ(root->childCount(), 2u);
  EXPECT_EQ(root->GetChild(0), a);
  EXPECT_EQ(root->GetChild(1), b);
  // An index past the end gives null and is no error.
  EXPECT_EQ(root->GetChild(2), nullptr);
  EXPECT_EQ(a1->parent(), a);
  EXPECT_EQ(a1->root(), root);
  // True at any depth: a1 is a grandchild of root.
  EXPECT_TRUE(a1->IsChildOf(root));
  EXPECT_FALSE(root->IsChildOf(a1));
  EXPECT_EQ(a1->Path(), "root/A/A1");
}

// Two objects are named A1. The one under A wins because A precedes B among root's children.
TEST_F(Tree, FindByNameIsTheFirstInHierarchyOrder) {
  Scene& s = *h.engine.activeScene();
  EXPECT_EQ(s.Find("A1"), a1);
  EXPECT_EQ(s.Find("B1"), b1);
  EXPECT_EQ(s.Find("other"), other);
  EXPECT_EQ(s.Find("nothing"), nullptr);
  EXPECT_EQ(h.engine.Find("A1"), a1);
}

// A path tells apart the two objects that share a name. If its last part is missing the result is
// null, not the deepest object that did match.
TEST_F(Tree, FindByPath) {
  EXPECT_EQ(h.engine.FindPath("root/B/A1"), bA1);
  EXPECT_EQ(h.engine.FindPath("root/A/A1"), a1);
  EXPECT_EQ(h.engine.FindPath("root"), root);
  EXPECT_EQ(h.engine.FindPath("root/C"), nullptr);
  EXPECT_EQ(root->FindChild("B/B1"), b1);
  EXPECT_EQ(root->FindChild("B1"), nullptr) << "a path goes child by child";
  EXPECT_EQ(root->FindDescendant("B1"), b1);
}

// At first both tagged objects are active and a1 comes first. Hiding A passes the answer to b1
// although a1's own flag is still on. With B hidden as well no active candidate is left, and the
// search falls back to a1.
TEST_F(Tree, TagsPreferAnObjectActiveInHierarchy) {
  a1->SetTag("Player");
  b1->SetTag("Player");
  EXPECT_EQ(h.engine.FindWithTag("Player"), a1);
  a->SetActive(false);
  EXPECT_EQ(h.engine.FindWithTag("Player"), b1);
  b->SetActive(false);
  EXPECT_EQ(h.engine.FindWithTag("Player"), a1) << "else the first inactive one";
  EXPECT_EQ(h.engine.FindWithTag("none"), nullptr);
  EXPECT_TRUE(a1->CompareTag("Player"));
  EXPECT_EQ(other->tag(), "Untagged");
}

// The one way the console, the tests and the autopilot name an object.
TEST_F(Tree, ResolveReadsNamesPathsAndTags) {
  b1->SetTag("Player");
  struct Case {
    const char* where;
    // A pointer to member lets the table name a field of the fixture; the loop reads the object
    // out of the running test with this->*.
    GameObject* Tree::*want;
  };
  const Case cases[] = {
      {"A1", &Tree::a1},          // a name: the first in hierarchy order
      {"root/B/A1", &Tree::bA1},  // a path from a root
      {"B/A1", &Tree::bA1},       // a path below the first object of its first name
      {"A/A2", &Tree::a2},
      {"tag:Player", &Tree::b1},
      {"root", &Tree::root},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveObject(h.engine, c.where), this->*c.want) << c.where;
  // Empty parts match nothing: "root/" is not read as "root", and neither "/" nor a bare "tag:"
  // finds an object.
  for (const char* none : {"nothing", "B/B9", "nothing/A1", "tag:none", "tag:", "", "/", "root/"})
    EXPECT_EQ(ResolveObject(h.engine, none), nullptr) << "'" << none << "'";
  // A root path wins over a path below an object of the root's name found elsewhere.
  GameObject* inner = h.engine.activeScene()->CreateObject("root", other);
  // Gives the inner root a B of its own, so the path below could be read both ways.
  h.engine.activeScene()->CreateObject("B", inner);
  EXPECT_EQ(ResolveObject(h.engine, "root/B"), b);
}

// Lies in an unnamed namespace within bg, so its full name has two namespace levels to strip.
struct Named : Component {};
struct Outer {
  struct Nested : Component {};
};

// A component is named by its class, without namespaces, and no class writes its own name.
TEST_F(Tree, ComponentsAreNamedByTheirClass) {
  EXPECT_EQ(a->AddComponent<Named>()->TypeName(), "Named");
  EXPECT_EQ(a->AddComponent<BoxCollider>()->TypeName(), "BoxCollider");
  const Component& asBase = *b->AddComponent<SphereCollider>();
  EXPECT_EQ(asBase.TypeName(), "SphereCollider") << "the added type, seen through the base";
  EXPECT_EQ(a->AddComponent<Outer::Nested>()->TypeName(), "Nested") << "a class inside a class";
  // The name asked of the object and the one asked of the type alone must agree.
  EXPECT_EQ(a->GetComponent<Outer::Nested>()->TypeName(), TypeNameOf<Outer::Nested>());
}

template <class T>
struct Holder : Component {};
// Each N makes a distinct type, a cheap way to get many names.
template <int N>
struct Numbered : Component {};

// Template arguments keep their names; a name read early stays readable however many types follow.
TEST_F(Tree, ComponentNamesStayValidAndKeepTheirTemplateArguments) {
  // The view does not own its characters, so their storage must stay in place while the names of
  // 66 more types are read below.
  const std::string_view first = a->AddComponent<Named>()->TypeName();
  EXPECT_EQ(a->AddComponent<Holder<Named>>()->TypeName(), "Holder<Named>");
  EXPECT_EQ(a->AddComponent<Holder<Holder<BoxCollider>>>()->TypeName(), "Holder<Holder<BoxCollider>>");
  // The lambda deduces N as 0 to 63, and the fold over the comma adds one component of each type
  // and reads its name.
  [&]<int... N>(std::integer_sequence<int, N...>) {
    (b->AddComponent<Numbered<N>>()->TypeName(), ...);
  }(std::make_integer_sequence<int, 64>{});
  // A second component of a type already named above; it must get the same name.
  EXPECT_EQ(b->AddComponent<Numbered<7>>()->TypeName(), "Numbered<7>");
  EXPECT_EQ(first, "Named") << "the first name's view must survive the cache growing";
}

// Both parents are moved and turned and A is also scaled by two, so the local values have to be
// recalculated for the world pose to stay put.
TEST_F(Tree, ReparentingKeepsTheWorldPose) {
  a->SetPosition({10, 0, 0});
  a->SetEulerAngles({0, 90, 0});
  a->SetLocalScale({2, 2, 2});
  b->SetPosition({-3, 1, 4});
  b->SetEulerAngles({0, 0, 30});
  a1->SetPosition({1, 2, 3});
  a1->SetEulerAngles({10, 20, 30});
  const Vec3 pos = a1->position();
  const Quat rot = a1->rotation();
  a1->SetParent(b);
  EXPECT_EQ(a1->parent(), b);
  // B already had two children, so the newcomer is appended at index 2.
  EXPECT_EQ(b->GetChild(2), a1);
  EXPECT_EQ(a->childCount(), 1u);
  ExpectNear(a1->position(), pos);
  ExpectSameRotation(a1->rotation(), rot);
  // A null parent makes it a root of the scene, placed after root and other.
  a1->SetParent(nullptr);
  ExpectNear(a1->position(), pos);
  EXPECT_EQ(h.engine.activeScene()->roots().back(), a1);
}

TEST_F(Tree, ReparentingWithoutKeepingThePoseKeepsTheLocalPose) {
  b->SetPosition({5, 0, 0});
  a1->SetLocalPosition({1, 0, 0});
  // With false the local (1, 0, 0) is kept and the world position moves to 5 + 1 = 6.
  a1->SetParent(b, false);
  ExpectNear(a1->localPosition(), {1, 0, 0});
  ExpectNear(a1->position(), {6, 0, 0});
}

// The child's own flag stays on throughout. Whether it shows is worked out again on each change of
// parent, in both directions.
TEST_F(Tree, ReparentingUnderAnInactiveParentHidesTheChild) {
  b->SetActive(false);
  a1->SetParent(b);
  EXPECT_FALSE(a1->activeInHierarchy());
  a1->SetParent(root);
  EXPECT_TRUE(a1->activeInHierarchy());
}

// Putting A under its own child would close a loop in the tree. The call changes nothing and logs
// one error.
TEST_F(Tree, AnObjectCannotBecomeItsOwnDescendant) {
  a->SetParent(a1);
  EXPECT_EQ(a->parent(), root);
  EXPECT_EQ(h.ErrorLines().size(), 1u);
}

// Writes to a list owned by the test, which must stay alive as long as the component can still
// receive a handler call.
struct Probe : Component {
  std::vector<std::string>* calls;
  explicit Probe(std::vector<std::string>* c) : calls(c) {}
  void OnUpdate() override { calls->push_back("update"); }
  void OnDisable() override { calls->push_back("disable"); }
  void OnDestroy() override { calls->push_back("destroy"); }
};
// Unrelated to the other types here: it has to survive the removal of its neighbour and to fail
// the cast to Shape.
struct Other : Component {};

// Casts answered per class of component: a base, the class itself, a class apart, and an interface
// that is not a component, asked in every order.
struct Shape : Component {};
struct Square : Shape {};
// As a second base it sits at its own offset within TintedSquare, so a correct cast has to adjust
// the pointer. Reading tint through the result shows that it landed on the right part.
struct Tinted {
  virtual ~Tinted() = default;
  int tint = 7;
};
struct TintedSquare : Square, Tinted {};

TEST_F(Tree, ComponentCastsAnswerAsTheLanguageDoesWhateverWasAskedBefore) {
  Square* square = a->AddComponent<Square>();
  // Hides the fixture's object of the same name for the rest of this test.
  Other* other = a->AddComponent<Other>();
  TintedSquare* tinted = b->AddComponent<TintedSquare>();
  Shape* shape = b1->AddComponent<Shape>();
  // The second round repeats every question after all have been answered once, so an answer
  // remembered from before must still be right, nulls included.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(ComponentAs<Shape>(other), nullptr);
    EXPECT_EQ(ComponentAs<Shape>(square), square);
    EXPECT_EQ(ComponentAs<Square>(shape), nullptr);
    EXPECT_EQ(ComponentAs<Square>(tinted), tinted);
    EXPECT_EQ(ComponentAs<Shape>(tinted), tinted);
    // The static cast works out the adjusted address at compile time and serves as the reference.
    EXPECT_EQ(ComponentAs<Tinted>(tinted), static_cast<Tinted*>(tinted));
    EXPECT_EQ(ComponentAs<Tinted>(square), nullptr);
    EXPECT_EQ(ComponentAs<Tinted>(tinted)->tint, 7);
  }
  EXPECT_EQ(a->GetComponent<Shape>(), square);
  EXPECT_EQ(a->GetComponent<Square>(), square);
  EXPECT_EQ(b->GetComponent<Tinted>(), static_cast<Tinted*>(tinted));
  EXPECT_EQ(b1->GetComponent<Square>(), nullptr);
  EXPECT_EQ(b1->GetComponents<Shape>(), std::vector<Shape*>{shape});
}

// Both handlers run inside RemoveComponent and lookup stops finding the component at once, while
// its memory is kept until the frame ends. The neighbour remains as the only component.
TEST_F(Tree, RemovingAComponentDisablesAndDestroysItAtOnce) {
  std::vector<std::string> calls;
  Probe* p = a->AddComponent<Probe>(&calls);
  a->AddComponent<Other>();
  h.Frames(1);
  Weak<Probe> weak(p);
  calls.clear();
  a->RemoveComponent(p);
  EXPECT_EQ(calls, (std::vector<std::string>{"disable", "destroy"}));
  EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
  EXPECT_NE(a->GetComponent<Other>(), nullptr);
  h.Frames(2);
  EXPECT_EQ(calls.size(), 2u) << "no frame step after removal";
  EXPECT_FALSE(weak) << "freed at the end of the frame";
  EXPECT_EQ(a->components().size(), 1u);
}

// Until the frame ends, the object and its children can still be found. Afterwards A, A1 and A2
// are gone, root has one child left, and the name A1 falls to the object under B.
TEST_F(Tree, DestroyingAnObjectIsDeferredToTheEndOfTheFrame) {
  Weak<GameObject> weak(a);
  h.engine.Destroy(a);
  EXPECT_TRUE(weak);
  EXPECT_EQ(h.engine.Find("A2"), a2);
  h.Frames(1);
  EXPECT_FALSE(weak);
  EXPECT_EQ(h.engine.Find("A2"), nullptr);
  EXPECT_EQ(root->childCount(), 1u);
  EXPECT_EQ(h.engine.Find("A1"), bA1);
}

// --- transforms --------------------------------------------------------------------------------------

TEST_F(Tree, ChildPositionFollowsTheParentsPose) {
  a->SetPosition({1, 0, 0});
  a->SetEulerAngles({0, 90, 0});
  a1->SetLocalPosition({0, 0, 2});  // two ahead of A, which faces +x
  ExpectNear(a1->position(), {3, 0, 0});
  ExpectNear(a->InverseTransformPoint({3, 0, 0}), {0, 0, 2});
  // Setting the world position rewrites the local one. The offset (0, 5, 0) lies along the yaw
  // axis, so A's turn leaves it as it is.
  a1->SetPosition({1, 5, 0});
  ExpectNear(a1->localPosition(), {0, 5, 0});
}

// The inputs lie between 0 and 360, and the result must come back in that range: 350 is not
// returned as -10. The tolerance is in degrees.
TEST(Transform, EulerAnglesRoundTrip) {
  const std::vector<Vec3> cases = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {30, 0, 300}};
  for (Vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
    ExpectNear(ToEuler(FromEuler(e)), e, 1e-2f);
  }
}

TEST(Transform, ForwardRightAndUpOfAYaw) {
  Harness h;
  GameObject* o = nullptr;
  h.Scene([&](Scene& s) { o = s.CreateObject("o"); });
  ExpectNear(o->forward(), {0, 0, 1});
  o->SetEulerAngles({0, 90, 0});
  ExpectNear(o->forward(), {1, 0, 0});
  ExpectNear(o->right(), {0, 0, -1});
  ExpectNear(o->up(), {0, 1, 0});
  // Moves along the world axes although the object is yawed by 90 degrees. Along its own axes the
  // result would be (3, 2, -1).
  o->Translate({1, 2, 3});
  ExpectNear(o->position(), {1, 2, 3});
  // Adds to the present yaw: 90 + 90 = 180.
  o->Rotate({0, 90, 0});
  ExpectNear(o->eulerAngles(), {0, 180, 0}, 1e-2f);
}

TEST(Transform, MoveTowardsNeverOvershoots) {
  ExpectNear(MoveTowards(Vec3(0, 0, 0), Vec3(10, 0, 0), 3), {3, 0, 0});
  ExpectNear(MoveTowards(Vec3(0, 0, 0), Vec3(10, 0, 0), 30), {10, 0, 0});
  // Start and target coincide, so there is no direction to divide out; the result is still the
  // target.
  ExpectNear(MoveTowards(Vec3(1, 1, 1), Vec3(1, 1, 1), 1), {1, 1, 1});
  EXPECT_FLOAT_EQ(MoveTowards(5.0f, 0.0f, 2.0f), 3.0f);
  EXPECT_FLOAT_EQ(MoveTowards(5.0f, 6.0f, 2.0f), 6.0f);
}

TEST(Transform, LookAtTurnsTheForwardAxisToTheTarget) {
  Harness h;
  GameObject* o = nullptr;
  h.Scene([&](Scene& s) { o = s.CreateObject("o"); });
  o->SetPosition({1, 0, 1});
  // The direction is (0, 0, -10), which becomes (0, 0, -1) at unit length.
  o->LookAt({1, 0, -9});
  ExpectNear(o->forward(), {0, 0, -1});
  o->LookAt({4, 4, 1});
  ExpectNear(o->forward(), glm::normalize(Vec3(3, 4, 0)));
  const Quat before = o->rotation();
  o->LookAt(o->position());  // no direction: unchanged
  ExpectSameRotation(o->rotation(), before);
}

// The offset from the pivot is (1, 0, 0). A turn of 90 degrees about y takes +x to -z, giving (2,
// 0, 0) + (0, 0, -1), and the object itself turns by the same amount.
TEST(Transform, RotateAroundAPointMovesAndTurns) {
  Harness h;
  GameObject* o = nullptr;
  h.Scene([&](Scene& s) { o = s.CreateObject("o"); });
  o->SetPosition({3, 0, 0});
  o->RotateAround({2, 0, 0}, {0, 1, 0}, 90);
  ExpectNear(o->position(), {2, 0, -1});
  ExpectNear(o->forward(), {1, 0, 0});
  o->RotateAround({2, 0, 0}, {0, 0, 0}, 90);  // no axis: nothing
  ExpectNear(o->position(), {2, 0, -1});
}

TEST(Transform, SphericalInterpolation) {
  const Quat a = Identity();
  const Quat b = FromEuler({0, 90, 0});
  ExpectSameRotation(Slerp(a, b, 0.5f), FromEuler({0, 45, 0}));
  ExpectSameRotation(Slerp(a, b, 0), a);
  ExpectSameRotation(Slerp(a, b, 2), b);  // t is clamped
  EXPECT_NEAR(Angle(a, b), 90, 1e-3);
  // The limit is in degrees: 30 of the 90 are covered, while the 120 below is more than the gap
  // and stops on b.
  ExpectSameRotation(RotateTowards(a, b, 30), FromEuler({0, 30, 0}));
  ExpectSameRotation(RotateTowards(a, b, 120), b);
}

}  // namespace
}  // namespace bg
