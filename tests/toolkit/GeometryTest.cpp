// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"
#include "toolkit/Extensions/CameraExtension.h"
#include "toolkit/Extensions/MathM.h"
#include "toolkit/Extensions/RectExtension.h"
#include "toolkit/Extensions/RectTransformExtensions.h"
#include "toolkit/Extensions/RectTransformExtensionsLegacy.h"
#include "toolkit/Extensions/TransformExtensions.h"
#include "toolkit/Extensions/Vector2Extensions.h"
#include "toolkit/Extensions/Vector3Extensions.h"
#include "toolkit/Point.h"
#include "toolkit/Vector2Serializable.h"

using engine::Random;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using namespace toolkit;

namespace {
using Points = std::vector<Vector2>;

// Compares axis by axis, so a failure names the coordinate that is off. The absolute tolerance of
// 1e-4 absorbs rounding from the sums and products behind a position.
void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}
// The type of the actual value picks the overload, because a braced expected value has no type of
// its own. Use this one where z has to be checked as well.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
}  // namespace

// --- CameraExtension -----------------------------------------------------------------------------

TEST(CameraExtension, VisibleWorldRectAndEdges) {
    testing_support::TestWorld test(1, 1000, 500);  // aspect 2
    engine::Camera& camera = test.AddCamera();      // half height 5, at the origin
    EXPECT_EQ(CameraExtension::VisibleWorldRect(camera), Rect(-10, -5, 20, 10));
    EXPECT_FLOAT_EQ(CameraExtension::WorldLeft(camera), -10);
    EXPECT_FLOAT_EQ(CameraExtension::WorldRight(camera), 10);
    EXPECT_FLOAT_EQ(CameraExtension::WorldBottom(camera), -5);
    EXPECT_FLOAT_EQ(CameraExtension::WorldTop(camera), 5);
    // The view is 10 units high on 500 pixels, so one pixel covers 0.02 units; the reverse is 500
    // / 10 = 50 pixels per unit.
    EXPECT_NEAR(CameraExtension::UnitsPerPixel(camera), 0.02f, 1e-5f);
    EXPECT_NEAR(CameraExtension::PixelsPerUnit(camera), 50, 1e-2f);

    // Both the position and the zoom have to show in the next call. Half height 2 at aspect 2
    // gives a view of 8 by 4, whose lower-left corner is (3 - 4, 4 - 2) = (-1, 2). The camera's z
    // plays no part.
    camera.transform().localPosition = {3, 4, -10};
    camera.orthographicSize = 2;
    EXPECT_EQ(CameraExtension::VisibleWorldRect(camera), Rect(-1, 2, 8, 4));
}

// --- RectExtension -------------------------------------------------------------------------------

TEST(RectExtension, RandomPointDrawsXThenYOverTheClosedRectangle) {
    // The arguments are x, y, width and height, so x is drawn from 1 to 1 + 4 = 5 and y from 2 to
    // 2 + 6 = 8.
    const Rect rect(1, 2, 4, 6);
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        Random::Seed(seed);
        const float x = Random::Range(1.0f, 5.0f);
        const float y = Random::Range(2.0f, 8.0f);
        // Seeding again replays the same random sequence. The results match only if RandomPoint
        // draws x first, then y, over the same bounds; swapping the draws or adding another would
        // break the equality.
        Random::Seed(seed);
        EXPECT_EQ(RectExtension::RandomPoint(rect), Vector2(x, y));
        Random::Seed(seed);
        // With no width both bounds of x are 3, so every seed has to give exactly 3.
        EXPECT_EQ(RectExtension::RandomPoint(Rect(3, 0, 0, 1)).x, 3);
    }
}

TEST(RectExtension, CenterStretchAndScale) {
    // The result is built from the centre and size passed in: (2 - 4/2, 3 - 2/2) = (0, 2). The
    // first rectangle's position at (100, 100) and its size of 1 by 1 leave no trace.
    EXPECT_EQ(RectExtension::Center(Rect(100, 100, 1, 1), {2, 3}, {4, 2}), Rect(0, 2, 4, 2));

    struct Stretch {
        Vector2 point;
        Rect expected;
    };
    const Rect rect(0, 0, 2, 2);
    // A point inside or on the border changes nothing. Otherwise just the sides that the point
    // lies beyond move: (-1, 3) pulls the left side to -1 and the top to 3, giving 3 by 3, and (5,
    // -2) pulls the right side to 5 and the bottom to -2, giving 5 by 4.
    for (const Stretch& c : {Stretch{{1, 1}, rect}, Stretch{{2, 0}, rect}, Stretch{{-1, 3}, Rect(-1, 0, 3, 3)},
                             Stretch{{5, -2}, Rect(0, -2, 5, 4)}})
        EXPECT_EQ(RectExtension::StretchToInclude(rect, c.point), c.expected);

    // The second argument is added to the size, not multiplied: 4 + 2 = 6 wide and 2 - 1 = 1 high.
    // The centre stays at (2, 1), so the corner moves to (2 - 3, 1 - 0.5) = (-1, 0.5).
    EXPECT_EQ(RectExtension::ScaleAreaFromCenter(Rect(0, 0, 4, 2), {2, -1}), Rect(-1, 0.5f, 6, 1));
}

TEST(RectExtension, ClampAndWrap) {
    const Rect rect(0, 0, 10, 5);
    // Just x and y are limited, to 0..10 and 0..5; z passes through unchanged, here 9.
    EXPECT_EQ(RectExtension::Clamp(rect, {-3, 7, 9}), Vector3(0, 5, 9));
    EXPECT_EQ(RectExtension::Clamp(rect, {4, 2, -1}), Vector3(4, 2, -1));

    struct Wrap {
        Vector2 position, expected;
    };
    // A coordinate past one side lands exactly on the opposite side, and the overshoot is dropped:
    // x = 12 becomes 0, not 2. A position on the border stays where it is. Each axis wraps by
    // itself, so (-0.5, 6) becomes (10, 0) while (3, -7) keeps its x.
    for (const Wrap& c : {Wrap{{10, 5}, {10, 5}}, Wrap{{0, 0}, {0, 0}}, Wrap{{12, 1}, {0, 1}}, Wrap{{-0.5f, 6}, {10, 0}},
                          Wrap{{3, -7}, {3, 5}}})
        EXPECT_EQ(RectExtension::WrapRect(rect, c.position), c.expected);
}

TEST(RectExtension, EdgePointsStepByWholeUnits) {
    // The top edge lies at y = 1 + 1 = 2. Points start at the left corner and go on while they do
    // not pass the right end at 3.5, so x = 4 is left out and the right corner itself gets no
    // point.
    EXPECT_EQ(RectExtension::GetTopEdgeVector2s(Rect(1, 1, 2.5f, 1)), (Points{{1, 2}, {2, 2}, {3, 2}}));
    // A width of 0 still holds its starting point, while the negative width further down holds
    // none.
    EXPECT_EQ(RectExtension::GetTopEdgeVector2s(Rect(1, 1, 0, 1)), (Points{{1, 2}}));
    EXPECT_EQ(RectExtension::GetBottomEdgeVector2s(Rect(1, 1, 1, 1)), (Points{{1, 1}, {2, 1}}));
    EXPECT_EQ(RectExtension::GetLeftEdgeVector2s(Rect(1, 1, 5, 1)), (Points{{1, 1}, {1, 2}}));
    EXPECT_EQ(RectExtension::GetRightEdgeVector2s(Rect(1, 1, 5, 1)), (Points{{6, 1}, {6, 2}}));
    EXPECT_TRUE(RectExtension::GetTopEdgeVector2s(Rect(0, 0, -1, 1)).empty());

    // The order is top, bottom, left, right. The two sides leave out their end points, which the
    // top and bottom edges already supply, so each corner of this square appears once: 3 + 3 + 1 +
    // 1 = 8 points.
    EXPECT_EQ(RectExtension::GetEdgeVector2s(Rect(0, 0, 2, 2)),
              (Points{{0, 2}, {1, 2}, {2, 2}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}}));
    // Sides of one point lose it and stay empty.
    EXPECT_EQ(RectExtension::GetEdgeVector2s(Rect(0, 0, 1, 0)), (Points{{0, 0}, {1, 0}, {0, 0}, {1, 0}}));
}

TEST(RectExtension, InsidePointsColumnByColumn) {
    // x is the outer loop and y the inner one, both rising. Points keep one unit from each side,
    // so a 3 by 2 rectangle leaves x = 1 and 2 with y = 1.
    EXPECT_EQ(RectExtension::GetInsideVector2s(Rect(0, 0, 3, 2)), (Points{{1, 1}, {2, 1}}));
    EXPECT_EQ(RectExtension::GetInsideVector2s(Rect(5, 5, 3, 3)), (Points{{6, 6}, {6, 7}, {7, 6}, {7, 7}}));
    EXPECT_EQ(RectExtension::GetInsideVector2s(Rect(0, 0, 2, 4)), (Points{{1, 1}, {1, 2}, {1, 3}}));
    // x = 1 lies between the sides but is only 0.9 from the right one, less than the whole unit
    // required, so the list is empty. With a height of 1 no y qualifies either.
    EXPECT_TRUE(RectExtension::GetInsideVector2s(Rect(0, 0, 1.9f, 5)).empty());
    EXPECT_TRUE(RectExtension::GetInsideVector2s(Rect(0, 0, 5, 1)).empty());
}

TEST(RectExtension, OverlapsIncludingEdge) {
    struct Case {
        Rect other;
        bool overlaps;
    };
    const Rect rect(0, 0, 2, 2);
    // Touching counts as overlap: the rectangle at (2, 0) shares part of a side with the reference
    // and the one at (2, 2) just a corner. The two negative cases leave gaps: 0.1 in x for the one
    // starting at 2.1, and 0.5 in y for the one ending at -1.5 + 1 = -0.5.
    const Case cases[] = {
        {Rect(1, 1, 2, 2), true},   {Rect(2, 0, 1, 1), true},  {Rect(2, 2, 1, 1), true},   {Rect(-1, -1, 1, 1), true},
        {Rect(0.5f, 0.5f, 1, 1), true}, {Rect(2.1f, 0, 1, 1), false}, {Rect(0, -1.5f, 1, 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectExtension::OverlapsIncludingEdge(rect, c.other), c.overlaps) << c.other.x << "," << c.other.y;
        // Swapping the arguments must not change the answer, so each pair is tried both ways.
        EXPECT_EQ(RectExtension::OverlapsIncludingEdge(c.other, rect), c.overlaps);
    }
}

// --- Vectors, MathM ------------------------------------------------------------------------------

TEST(VectorExtensions, SettersAndRandomRange) {
    EXPECT_EQ(Vector2Extensions::SetX({1, 2}, 5), Vector2(5, 2));
    EXPECT_EQ(Vector2Extensions::SetY({1, 2}, 5), Vector2(1, 5));
    EXPECT_EQ(Vector3Extensions::SetX({1, 2, 3}, 5), Vector3(5, 2, 3));
    EXPECT_EQ(Vector3Extensions::SetY({1, 2, 3}, 5), Vector3(1, 5, 3));
    EXPECT_EQ(Vector3Extensions::SetZ({1, 2, 3}, 5), Vector3(1, 2, 5));
    // The vector is read as a range, with x as its lower and y as its upper bound. Equal seeds
    // before both calls make the draws comparable, which holds only while RandomRange takes a
    // single draw with these bounds.
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        Random::Seed(seed);
        const float expected = Random::Range(-2.0f, 3.0f);
        Random::Seed(seed);
        EXPECT_EQ(Vector2Extensions::RandomRange({-2, 3}), expected);
    }
}

TEST(MathM, OneSidedClamps) {
    // The second argument is the limit: MinimumClamped raises values below it, so 3 becomes 5, and
    // MaximumClamped lowers values above it, so 7 becomes 5. As static_asserts these checks also
    // require both functions to stay usable in constant expressions.
    static_assert(MathM::MinimumClamped(3, 5) == 5 && MathM::MinimumClamped(7, 5) == 7);
    static_assert(MathM::MaximumClamped(3, 5) == 3 && MathM::MaximumClamped(7, 5) == 5);
    EXPECT_EQ(MathM::MinimumClamped(-0.5f, 0.0f), 0.0f);
    EXPECT_EQ(MathM::MinimumClamped(0.25f, 0.0f), 0.25f);
    EXPECT_EQ(MathM::MaximumClamped(1.5f, 1.0f), 1.0f);
    // There is no limit on the other side, so a value far below the maximum comes back unchanged.
    EXPECT_EQ(MathM::MaximumClamped(-1.5f, 1.0f), -1.5f);
}

// --- TransformExtensions (position) --------------------------------------------------------------

TEST(TransformExtensions, PositionSettersWorkInWorldSpaceAndChain) {
    testing_support::TestWorld test;
    auto& parent = test.scene.CreateObject("Parent");
    parent.transform().localPosition = {10, 20, 30};
    parent.transform().localScale = {2, 2, 2};
    auto& child = parent.CreateChild("Child");

    engine::Transform& t = child.transform();
    // The innermost call runs first, and each returns the transform it was given, which the
    // address comparison checks. The child starts at the parent's position (10, 20, 30), so
    // setting x to 4 and z to 6 and adding 1 to y gives (4, 21, 6) in the world.
    EXPECT_EQ(&TransformExtensions::AddY(TransformExtensions::SetZ(TransformExtensions::SetX(t, 4), 6), 1), &t);
    ExpectNear(t.position(), {4, 21, 6});
    // World values are converted through the parent's offset and its scale of 2: (4 - 10) / 2 =
    // -3, (21 - 20) / 2 = 0.5 and (6 - 30) / 2 = -12.
    ExpectNear(t.localPosition, {-3, 0.5f, -12});
    // The amount added is in world units too: -4 takes x from 4 to 0, although the local x changes
    // by just -2.
    TransformExtensions::AddX(t, -4);
    TransformExtensions::SetY(t, 0);
    ExpectNear(t.position(), {0, 0, 6});
}

TEST(TransformExtensions, RectTransformOfAPlainTransformIsABadCast) {
    testing_support::TestWorld test;
    auto& plain = test.scene.CreateObject("Plain");
    // The helper returns a reference, which cannot be null, so a transform of the wrong kind has
    // to be reported by an exception.
    EXPECT_THROW(TransformExtensions::RectTransform(plain.transform()), std::bad_cast);
    EXPECT_THROW(TransformExtensions::Rect(plain.transform()), std::bad_cast);

    auto& panel = test.scene.CreateObject("Panel");
    auto& rect = panel.AddComponent<engine::RectTransform>();
    rect.setSizeDelta({40, 20});
    EXPECT_EQ(&TransformExtensions::RectTransform(panel.transform()), &rect);
    // The rectangle is measured from the pivot, which is in the middle here, so 40 by 20 starts at
    // (-20, -10).
    EXPECT_EQ(TransformExtensions::Rect(panel.transform()), Rect(-20, -10, 40, 20));
}

// --- Point, Vector2Serializable ------------------------------------------------------------------

TEST(Point, ConversionsAndArithmetic) {
    // Fractions are cut off towards zero rather than rounded down: -2.9 becomes -2 and -0.5
    // becomes 0. From a Vector3 the z is dropped.
    EXPECT_EQ(Point(Vector2{2.9f, -2.9f}), Point(2, -2));
    EXPECT_EQ(Point(Vector3{-0.5f, 7.99f, 100}), Point(0, 7));
    // A plain C++ cast of a float that does not fit the integer type, or of NaN, is undefined
    // behaviour. The conversion has to deal with both first: too large a value gives the greatest
    // integer, and NaN gives 0.
    EXPECT_EQ(Point(Vector2{1e20f, std::numeric_limits<float>::quiet_NaN()}),
              Point(std::numeric_limits<std::int32_t>::max(), 0));
    const Vector2 asVector = Point(3, -4);
    EXPECT_EQ(asVector, Vector2(3, -4));
    // The point's y becomes the vector's z, which lays the point on the ground plane with y = 0.
    EXPECT_EQ(Point(3, -4).VectorXZ(), Vector3(3, 0, -4));

    // Normalize reduces each axis to its sign, so (5, -3) becomes (1, -1) and a 0 stays 0. It
    // changes the point it is called on as well as returning the result, so callers that need the
    // old value must copy it first.
    Point direction(5, -3);
    EXPECT_EQ(direction.Normalize(), Point(1, -1));
    EXPECT_EQ(direction, Point(1, -1));
    EXPECT_EQ(Point(0, 1).Normalize(), Point(0, 1));

    EXPECT_EQ(Point(1, 2) + Point(3, 4), Point(4, 6));
    EXPECT_EQ(Point(1, 2) - Point(3, 4), Point(-2, -2));
    EXPECT_EQ(Point(1, -2) * 3, Point(3, -6));
    EXPECT_NE(Point(1, 2), Point(1, 3));
    EXPECT_TRUE(Point(1, 2).Equals(Point(1, 2)));
    // Equals also looks at the type: a Vector2 with the same coordinates is not equal, even though
    // a Point converts to one.
    EXPECT_FALSE(Point(1, 2).Equals(Vector2(1, 2)));
    EXPECT_EQ(Point(-3, 12).ToString(), "(-3, 12)");
}

TEST(Point, HashIsTheDocumentedFormulaWithWrapAround) {
    EXPECT_EQ(Point(0, 0).GetHashCode(), 8993);
    // The hash is 8993 + 23 * x + y, here 8993 + 46 - 5 = 9034.
    EXPECT_EQ(Point(2, -5).GetHashCode(), 8993 + 46 - 5);
    // The sum is worked out in 64 bits, where it fits, and the cast then keeps its low 32 bits.
    // GetHashCode has to reach the same value by wrapping around, as signed overflow in 32 bits
    // would be undefined.
    const std::int64_t big = 8993 + 23LL * std::numeric_limits<std::int32_t>::max() + 1;
    EXPECT_EQ(Point(std::numeric_limits<std::int32_t>::max(), 1).GetHashCode(), static_cast<std::int32_t>(big));
    // The set needs both the hash and the equality of Point. The repeated (1, 2) is stored once,
    // while (2, 1) counts as another point, with hash 9040 instead of 9018.
    const std::unordered_set<Point> set{Point(1, 2), Point(1, 2), Point(2, 1)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(Vector2Serializable, ConversionsAndSaveData) {
    const Vector2Serializable zero;
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    // Only x and y are kept, so the z of 3 is lost on the way in and comes back as 0.
    const Vector2Serializable fromVector3 = Vector3{1, 2, 3};
    const Vector3 back = fromVector3;
    EXPECT_EQ(back, Vector3(1, 2, 0));
    const Vector2 flat = Vector2Serializable(4, 5);
    EXPECT_EQ(flat, Vector2(4, 5));
    EXPECT_EQ(Vector2SerializableExtension::ToVector3({4, 5}, 6), Vector3(4, 5, 6));
    // Here y moves to the z axis and the extra value becomes the height, unlike ToVector3, where
    // the extra value is z.
    EXPECT_EQ(Vector2SerializableExtension::ToVector3xz({4, 5}, 6), Vector3(4, 6, 5));

    // The key names and the two numbers are the stored form; renaming a key would make data
    // already written unreadable. Both values are exact in binary, so the text shows no rounding
    // digits and reading it back gives equal numbers.
    const nlohmann::json json = Vector2Serializable(1.5f, -2);
    EXPECT_EQ(json.dump(), R"({"x":1.5,"y":-2.0})");
    const auto read = json.get<Vector2Serializable>();
    EXPECT_EQ(Vector2(read), Vector2(1.5f, -2));
    EXPECT_EQ(nlohmann::json(Point(3, -4)).get<Point>(), Point(3, -4));
}

// --- RectTransform and its helpers ---------------------------------------------------------------

namespace {
// A 200 by 100 parent with one child, both centred, as the starting point of the layout tests.
// Members are initialised in the order they are declared and each uses an earlier one, so the
// order must stay: world, parent object, its rectangle, child object, its rectangle. Tests that
// loop over cases build a new Layout each time, so no setting leaks from one case into the next.
struct Layout {
    testing_support::TestWorld test;
    engine::SceneObject& parentObject = test.scene.CreateObject("Parent");
    engine::RectTransform& parent = parentObject.AddComponent<engine::RectTransform>();
    engine::SceneObject& childObject = parentObject.CreateChild("Child");
    engine::RectTransform& child = childObject.AddComponent<engine::RectTransform>();

    Layout() {
        parent.setSizeDelta({200, 100});  // rect (-100, -50, 200, 100)
    }
    // The lower-left and upper-right corners of the child in the parent's space.
    Vector2 Min() const { return child.transform().localPosition.xy() + child.rect().min(); }
    // The local position is where the pivot sits, and the rectangle is measured from the pivot, so
    // their sum is a corner in the parent's space. This holds only while the child is neither
    // scaled nor rotated.
    Vector2 Max() const { return child.transform().localPosition.xy() + child.rect().max(); }
};
}  // namespace

TEST(RectTransform, StretchedChildFollowsAnchorsAndOffsets) {
    Layout layout;
    auto& child = layout.child;
    child.setAnchorMin({0, 0});
    child.setAnchorMax({1, 1});
    // With anchors on opposite corners the size delta is added to the parent's size: 200 - 20 =
    // 180 and 100 - 10 = 90.
    child.setSizeDelta({-20, -10});
    child.setAnchoredPosition({5, 0});
    // The rectangle is relative to the child's own pivot, so the shift of 5 does not show in it.
    // It does show in the corners: -90 + 5 = -85 and 90 + 5 = 95.
    EXPECT_EQ(child.rect(), Rect(-90, -45, 180, 90));
    ExpectNear(layout.Min(), {-85, -45});
    ExpectNear(layout.Max(), {95, 45});
    // Offsets are distances from the anchored corners of the parent: -85 + 100 = 15 and -45 + 50 =
    // 5 at the lower left, 95 - 100 = -5 and 45 - 50 = -5 at the upper right.
    ExpectNear(child.offsetMin(), {15, 5});
    ExpectNear(child.offsetMax(), {-5, -5});

    // Moving one corner keeps the other.
    child.setOffsetMin({0, 0});
    ExpectNear(layout.Min(), {-100, -50});
    ExpectNear(layout.Max(), {95, 45});
    // With both offsets at zero the child covers its parent exactly, so from here on its size
    // equals the parent's.
    child.setOffsetMax({0, 0});
    EXPECT_EQ(child.rect().size(), Vector2(200, 100));
    ExpectNear(layout.Max(), {100, 50});

    // The parent's size reaches stretched children at once.
    layout.parent.setSizeDelta({300, 100});
    EXPECT_EQ(child.rect().size(), Vector2(300, 100));
}

// A screen that turns changes the canvas's size; what hangs from a corner stays at that corner,
// also two levels down under a stretched panel, whichever setter changed the size.
TEST(RectTransform, ElementsBelowARectangleThatChangesKeepTheirAnchoredPositions) {
    Layout layout;
    auto& panelObject = layout.childObject;
    auto& panel = layout.child;  // stretched over the parent, 10 units in from each edge
    panel.setAnchorMin({0, 0});
    panel.setAnchorMax({1, 1});
    panel.setSizeDelta({-20, -20});
    auto& badge = panelObject.CreateChild("Badge").AddComponent<engine::RectTransform>();
    badge.setAnchorMin({1, 1});
    badge.setAnchorMax({1, 1});  // the panel's top-right corner
    badge.setSizeDelta({10, 10});
    badge.setAnchoredPosition({-5, -5});
    // The badge's centre in the parent's space.
    const auto badgeCentre = [&] {
        return panel.transform().localPosition.xy() + badge.transform().localPosition.xy();
    };
    // The panel measures 180 by 80 around the parent's centre, so its top-right corner is (90,
    // 40); the badge sits 5 units in from there on both axes.
    ExpectNear(badgeCentre(), {85, 35});

    // The cases run one after another on the same layout, so each starts from the state the
    // previous one left. Expected values therefore come from the parent's current rectangle and
    // not from fixed numbers. After the first case, for example, the corner is (50, 150) and the
    // badge's centre (35, 135).
    const struct {
        const char* how;
        std::function<void()> change;
    } cases[] = {
        {"size delta", [&] { layout.parent.setSizeDelta({100, 300}); }},
        {"pivot", [&] { layout.parent.setPivot({0, 0}); }},
        {"offset max", [&] { layout.parent.setOffsetMax({200, 400}); }},
        {"offset min", [&] { layout.parent.setOffsetMin({-100, -100}); }},
    };
    for (const auto& c : cases) {
        c.change();
        // The anchored position is what was set and must survive the resize; it is the local
        // position that has to be worked out again, down through the panel.
        EXPECT_NEAR(badge.anchoredPosition().x, -5, 1e-4f) << c.how;
        EXPECT_NEAR(badge.anchoredPosition().y, -5, 1e-4f) << c.how;
        // Still 15 units in from the parent's top-right corner, wherever that now is.
        const Vector2 corner = layout.parent.rect().max();
        // The 15 units are the panel's margin of 10 plus the badge's own 5.
        EXPECT_NEAR(badgeCentre().x, corner.x - 15, 1e-3f) << c.how;
        EXPECT_NEAR(badgeCentre().y, corner.y - 15, 1e-3f) << c.how;
    }
}

TEST(RectTransform, AnchoredPositionIsRelativeToTheAnchorReference) {
    Layout layout;
    auto& child = layout.child;
    child.setAnchorMin({1, 1});
    child.setAnchorMax({1, 1});  // the parent's top-right corner
    child.setAnchoredPosition({-10, -5});
    // The anchors meet at the parent's corner (100, 50), so the local position is (100 - 10, 50 -
    // 5).
    ExpectNear(child.transform().localPosition, {90, 45, 0});
    // Writing the local position directly must show in the anchored position, which is measured
    // from the anchor: 0 - 100 = -100 and 0 - 50 = -50. z has no anchor and passes through.
    child.transform().localPosition = {0, 0, 3};
    ExpectNear(child.anchoredPosition3D(), {-100, -50, 3});

    // Anchors and pivot keep the anchored position.
    child.setAnchorMin({0, 0});
    child.setAnchorMax({0, 0});
    ExpectNear(child.anchoredPosition(), {-100, -50});
    // The anchor has moved to the parent's lower-left corner (-100, -50). Since the anchored
    // position stays at (-100, -50), the local position becomes the sum of the two, with z
    // untouched.
    ExpectNear(child.transform().localPosition, {-200, -100, 3});

    // Without a parent rectangle the anchored position is the local position.
    auto& root = layout.test.scene.CreateObject("Root").AddComponent<engine::RectTransform>();
    root.setAnchoredPosition({7, 8});
    ExpectNear(root.transform().localPosition, {7, 8, 0});
    // A rectangle at the top of the tree reports no parent rectangle, so callers must be ready for
    // null.
    EXPECT_EQ(root.parentRectTransform(), nullptr);
    EXPECT_EQ(child.parentRectTransform(), &layout.parent);
}

TEST(RectTransformExtensions, SetSizeGrowsAroundThePivot) {
    struct Case {
        Vector2 pivot, anchorMin, anchorMax;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {{0, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {{0.25f, 0.75f}, {0, 0}, {1, 1}},  // stretched: the size includes the anchor box
    };
    using SetSizeFn = void (*)(engine::RectTransform&, Vector2);
    // Naming the pointer type gives both versions one signature, so the same cases run through
    // each and the two must agree.
    for (SetSizeFn setSize : {SetSizeFn{RectTransformExtensions::SetSize}, SetSizeFn{RectTransformExtensionsLegacy::SetSize}}) {
        for (const Case& c : cases) {
            Layout layout;
            auto& child = layout.child;
            child.setPivot(c.pivot);
            child.setAnchorMin(c.anchorMin);
            child.setAnchorMax(c.anchorMax);
            child.setAnchoredPosition({3, 4});
            // Taken after the pivot, anchors and position are set, because those setters may move
            // the child; from here only the size may change.
            const Vector3 pivotBefore = child.transform().localPosition;
            setSize(child, {60, 30});
            // In the stretched case the parent already supplies 200 by 100, so reaching 60 by 30
            // takes a size delta of -140 by -70.
            EXPECT_EQ(RectTransformExtensions::GetSize(child), Vector2(60, 30));
            ExpectNear(child.transform().localPosition, pivotBefore);
            // The pivot's fraction of the size lies to the left of it and below it. For the pivot
            // (0.25, 0.75) that is 60 * 0.25 = 15 and 30 * 0.75 = 22.5 units.
            ExpectNear(layout.Min(), pivotBefore.xy() - Vector2{60 * c.pivot.x, 30 * c.pivot.y});
        }
    }
    Layout layout;
    RectTransformExtensions::SetWidth(layout.child, 12);
    RectTransformExtensionsLegacy::SetHeight(layout.child, 7);
    // Both values are read after both setters have run, so this also shows that setting the height
    // leaves the width alone.
    EXPECT_FLOAT_EQ(RectTransformExtensions::GetWidth(layout.child), 12);
    EXPECT_FLOAT_EQ(RectTransformExtensionsLegacy::GetHeight(layout.child), 7);
}

TEST(RectTransformExtensions, CornerSettersPlaceTheNamedCorner) {
    using CornerFn = void (*)(engine::RectTransform&, Vector2);
    struct Corner {
        CornerFn current, legacy;
        Vector2 fractions;  // which corner: 0 left/bottom, 1 right/top
    };
    namespace now = RectTransformExtensions;
    namespace old = RectTransformExtensionsLegacy;
    const Corner corners[] = {
        {now::SetLeftBottomPosition, old::SetLeftBottomPosition, {0, 0}},
        {now::SetLeftTopPosition, old::SetLeftTopPosition, {0, 1}},
        {now::SetRightBottomPosition, old::SetRightBottomPosition, {1, 0}},
        {now::SetRightTopPosition, old::SetRightTopPosition, {1, 1}},
    };
    // Each setter gets a new layout, so a corner that is already in place from an earlier call
    // cannot hide a setter that does nothing.
    for (const Corner& corner : corners) {
        for (CornerFn set : {corner.current, corner.legacy}) {
            Layout layout;
            layout.child.setSizeDelta({40, 20});
            // An off-centre pivot gives every side a different distance: 10 left, 30 right, 15
            // below and 5 above. To put the lower-left corner at (10, -10), for example, the pivot
            // has to go to (20, 5).
            layout.child.setPivot({0.25f, 0.75f});
            layout.child.transform().localPosition.z = 9;
            set(layout.child, {10, -10});
            // Starting at the lower-left corner, the fractions of 40 by 20 lead to the corner
            // under test.
            ExpectNear(layout.Min() + Vector2{40 * corner.fractions.x, 20 * corner.fractions.y}, {10, -10});
            // The setters take just x and y, so the depth set above must survive.
            EXPECT_EQ(layout.child.transform().localPosition.z, 9);
        }
    }
    Layout layout;
    RectTransformExtensions::SetPositionOfPivot(layout.child, {1, 2});
    // The position is set and not added, so a second call with the same values still ends at (1,
    // 2).
    RectTransformExtensionsLegacy::SetPositionOfPivot(layout.child, {1, 2});
    EXPECT_EQ(layout.child.transform().localPosition, Vector3(1, 2, 0));
}

TEST(RectTransformExtensions, ScalePivotAnchorsAndAnchoredSetters) {
    Layout layout;
    auto& child = layout.child;
    child.transform().localScale = {3, 3, 3};
    RectTransformExtensionsLegacy::SetDefaultScale(child);
    EXPECT_EQ(child.transform().localScale, Vector3(1, 1, 1));
    child.transform().localScale = {3, 3, 3};
    RectTransformExtensions::SetDefaultScale(child);
    EXPECT_EQ(child.transform().localScale, Vector3(1, 1, 1));

    // One value goes to the pivot and to both anchors, so the anchor box shrinks to a single point
    // and the child no longer stretches.
    RectTransformExtensions::SetPivotAndAnchors(child, {0, 1});
    EXPECT_EQ(child.pivot(), Vector2(0, 1));
    EXPECT_EQ(child.anchorMin(), Vector2(0, 1));
    EXPECT_EQ(child.anchorMax(), Vector2(0, 1));
    RectTransformExtensionsLegacy::SetPivotAndAnchors(child, {1, 0});
    EXPECT_EQ(child.anchorMax(), Vector2(1, 0));

    // These setters change the anchored position, unlike those in TransformExtensions, which work
    // in world space. They return the same rectangle so that calls can be nested.
    auto& same = RectTransformExtensions::SetZ(RectTransformExtensions::SetY(RectTransformExtensions::SetX(child, 4), 5), 6);
    EXPECT_EQ(&same, &child);
    ExpectNear(child.anchoredPosition3D(), {4, 5, 6});
    // The anchor at the parent's bottom-right corner is (100, -50), which gives 100 + 4 and -50 +
    // 5.
    ExpectNear(child.transform().localPosition, {104, -45, 6});  // anchored at the parent's bottom-right
}
