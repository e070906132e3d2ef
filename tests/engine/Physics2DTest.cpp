// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Raycast2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::BoxCollider2D;
using engine::Physics2D;
using engine::Rigidbody2D;
using engine::Vector2;

// One frame, one fixed step.
constexpr float kStep = 0.02f;

struct Physics2DTest : ::testing::Test {
    engine::SceneObject& Body(const char* name, Vector2 at, Vector2 size = {1, 1}, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& object = parent ? parent->CreateChild(name) : world.scene.CreateObject(name);
        object.transform().localPosition = {at.x, at.y, 0};
        object.AddComponent<Rigidbody2D>();
        object.AddComponent<BoxCollider2D>().size = size;
        return object;
    }
    engine::SceneObject& Wall(const char* name, Vector2 at, Vector2 size) {
        engine::SceneObject& object = world.scene.CreateObject(name);
        object.transform().localPosition = {at.x, at.y, 0};
        object.AddComponent<BoxCollider2D>().size = size;
        return object;
    }

    testing_support::TestWorld world;
};

TEST_F(Physics2DTest, ABodyFallsWithGravityAndItsObjectFollowsOnlyInFixedSteps) {
    engine::SceneObject& ball = Body("Ball", {0, 0});
    Rigidbody2D& body = *ball.GetComponent<Rigidbody2D>();
    // A frame shorter than the fixed step runs none.
    world.world.Step(0.01f);
    EXPECT_EQ(ball.transform().localPosition.y, 0);
    world.world.Step(0.01f);
    // Box2D's step: velocity first, then position with the new velocity.
    EXPECT_NEAR(body.velocity().y, -9.81f * kStep, 1e-4f);
    EXPECT_NEAR(ball.transform().localPosition.y, -9.81f * kStep * kStep, 1e-5f);
    world.Step(9, kStep);
    EXPECT_NEAR(body.velocity().y, -9.81f * 10 * kStep, 1e-3f);
    EXPECT_NEAR(ball.transform().localPosition.y, -9.81f * kStep * kStep * 55, 1e-4f);
    EXPECT_EQ(ball.transform().localPosition.x, 0);
    // A body with no shape at all falls the same (Box2D would leave it massless and still).
    engine::SceneObject& bare = world.scene.CreateObject("Bare");
    bare.AddComponent<Rigidbody2D>();
    world.Step(10, kStep);
    EXPECT_NEAR(bare.transform().localPosition.y, -9.81f * kStep * kStep * 55, 1e-4f);
}

TEST_F(Physics2DTest, AVelocityIsKeptInTheUnitsOfTheBodysSpace) {
    // The world is one unit to the metre, a canvas a hundred; either way a velocity is in its
    // own units per second.
    engine::SceneObject& canvas = world.scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    struct Case {
        const char* name;
        engine::SceneObject* parent;
        float speed;
    };
    for (const Case c : {Case{"InTheWorld", nullptr, 3}, Case{"OnACanvas", &canvas, 300}}) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& object = Body(c.name, {0, 0}, {1, 1}, c.parent);
        Rigidbody2D& body = *object.GetComponent<Rigidbody2D>();
        body.gravityScale = 0;
        body.setVelocity({c.speed, -c.speed});
        world.Step(50, kStep);
        EXPECT_NEAR(object.transform().localPosition.x, c.speed, c.speed * 1e-4f);
        EXPECT_NEAR(object.transform().localPosition.y, -c.speed, c.speed * 1e-4f);
        EXPECT_NEAR(body.velocity().x, c.speed, c.speed * 1e-4f);
        engine::Destroy(object);
        world.world.Step(0.001f);
    }
}

TEST_F(Physics2DTest, AnObjectMovedByHandTakesItsBodyAlong) {
    engine::SceneObject& object = Body("Moved", {0, 0});
    Rigidbody2D& body = *object.GetComponent<Rigidbody2D>();
    body.gravityScale = 0;
    body.setVelocity({1, 0});
    world.Step(5, kStep);
    object.transform().localPosition = {10, 4, 0};
    world.world.Step(kStep);
    EXPECT_NEAR(object.transform().localPosition.x, 10 + kStep, 1e-4f);
    EXPECT_NEAR(object.transform().localPosition.y, 4, 1e-5f);
}

TEST_F(Physics2DTest, ABoxComesToRestOnAWallAndOneBoxPushesAnotherOutOfTheWay) {
    Wall("Floor", {0, -1}, {10, 1});  // its top at -0.5
    engine::SceneObject& box = Body("Box", {0, 2});
    world.Step(150, kStep);
    // Resting on the floor, within Box2D's skin.
    EXPECT_NEAR(box.transform().localPosition.y, 0, 0.03f);
    EXPECT_NEAR(box.GetComponent<Rigidbody2D>()->velocity().y, 0, 0.05f);

    // A box put half into another pushes it aside, with no gravity to bring it back.
    engine::SceneObject& a = Body("A", {20, 0});
    engine::SceneObject& b = Body("B", {20, 0.5f});
    a.GetComponent<Rigidbody2D>()->gravityScale = 0;
    b.GetComponent<Rigidbody2D>()->gravityScale = 0;
    world.Step(50, kStep);
    const float gap = b.transform().localPosition.y - a.transform().localPosition.y;
    EXPECT_GT(gap, 0.97f);
}

TEST_F(Physics2DTest, BodiesOnACanvasNeverMeetBodiesInTheWorld) {
    Wall("Floor", {0, -1}, {10, 1});
    engine::SceneObject& canvas = world.scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& box = Body("Box", {0, 0}, {50, 50}, &canvas);
    world.Step(50, kStep);
    // It fell through the world's floor: 9.81 canvas units per second squared for 1 s.
    EXPECT_LT(box.transform().localPosition.y, -4);
    EXPECT_FALSE(Physics2D::Raycast({0, 10}, {0, -1}).collider == box.GetComponent<BoxCollider2D>());
}

TEST_F(Physics2DTest, EachCanvasIsASpaceOfItsOwnAlsoWhenCanvasesComeAndGo) {
    // Two boxes half inside each other would push apart; on two canvases they never meet.
    auto canvasWithBox = [&](const char* name, float y) -> engine::SceneObject& {
        engine::SceneObject& canvas = world.scene.CreateObject(name);
        canvas.AddComponent<engine::Canvas>();
        engine::SceneObject& box = Body("Box", {0, y}, {100, 100}, &canvas);
        box.GetComponent<Rigidbody2D>()->gravityScale = 0;
        return box;
    };
    engine::SceneObject& first = canvasWithBox("First", 0);
    engine::SceneObject& second = canvasWithBox("Second", 50);
    world.Step(10, kStep);
    EXPECT_EQ(first.transform().localPosition.y, 0);
    EXPECT_EQ(second.transform().localPosition.y, 50);
    engine::Destroy(*first.parent());
    world.world.Step(kStep);
    engine::SceneObject& third = canvasWithBox("Third", 0);
    world.Step(10, kStep);
    EXPECT_EQ(third.transform().localPosition.y, 0);
    EXPECT_EQ(second.transform().localPosition.y, 50);
    // Boxes on one canvas do meet.
    engine::SceneObject& neighbour = Body("Neighbour", {0, 50}, {100, 100}, third.parent());
    neighbour.GetComponent<Rigidbody2D>()->gravityScale = 0;
    world.Step(20, kStep);
    EXPECT_GT(neighbour.transform().localPosition.y - third.transform().localPosition.y, 95);
}

TEST_F(Physics2DTest, ARayHitsTheNearestColliderThatIsNotATrigger) {
    Wall("Far", {0, -6}, {4, 2});
    engine::SceneObject& near = Wall("Near", {0, -3}, {4, 2});
    engine::SceneObject& trigger = Wall("Trigger", {0, -1}, {4, 1});
    trigger.GetComponent<BoxCollider2D>()->isTrigger = true;
    // Made this frame and never stepped: rays see where things are now.
    const engine::RaycastHit2D hit = Physics2D::Raycast({0.5f, 0}, {0, -2});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, near.GetComponent<BoxCollider2D>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.x, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.point.y, -2, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_NEAR(hit.distance, 2, 0.02f);

    // Too short, no direction, or no length: no hit.
    EXPECT_FALSE(Physics2D::Raycast({0.5f, 0}, {0, -1}, 1.5f));
    EXPECT_FALSE(Physics2D::Raycast({0.5f, 0}, {0, 0}));
    EXPECT_FALSE(Physics2D::Raycast({0.5f, 0}, {0, -1}, 0));
    const engine::RaycastHit2D limited = Physics2D::Raycast({0.5f, 0}, {0, -1}, 4);
    ASSERT_TRUE(limited);
    EXPECT_NEAR(limited.fraction, 0.5f, 0.01f);

    // An inactive wall is not there; a destroyed one is gone once freed.
    near.SetActive(false);
    EXPECT_EQ(Physics2D::Raycast({0.5f, 0}, {0, -1}).collider->sceneObject().name, "Far");
    near.SetActive(true);
    EXPECT_EQ(Physics2D::Raycast({0.5f, 0}, {0, -1}).collider, near.GetComponent<BoxCollider2D>());
    engine::Destroy(near);
    world.world.Step(0.001f);
    EXPECT_EQ(Physics2D::Raycast({0.5f, 0}, {0, -1}).collider->sceneObject().name, "Far");
}

TEST_F(Physics2DTest, ARayFindsTheBodyOfAColliderAndFollowsItsSizeAndScale) {
    engine::SceneObject& box = Body("Box", {0, 0}, {2, 2});
    box.GetComponent<Rigidbody2D>()->gravityScale = 0;
    const engine::RaycastHit2D hit = Physics2D::Raycast({5, 0}, {-1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.rigidbody, box.GetComponent<Rigidbody2D>());
    EXPECT_NEAR(hit.point.x, 1, 0.02f);
    box.GetComponent<BoxCollider2D>()->size = {4, 2};
    EXPECT_NEAR(Physics2D::Raycast({5, 0}, {-1, 0}).point.x, 2, 0.02f);
    box.transform().localScale = {2, 1, 1};
    EXPECT_NEAR(Physics2D::Raycast({5, 0}, {-1, 0}).point.x, 4, 0.02f);
    // With its body gone the collider stays behind as a wall.
    engine::Destroy(box.GetComponent<Rigidbody2D>());
    world.world.Step(0.001f);
    const engine::RaycastHit2D wall = Physics2D::Raycast({5, 0}, {-1, 0});
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall.rigidbody, nullptr);
    EXPECT_NEAR(wall.point.x, 4, 0.02f);
}

TEST_F(Physics2DTest, AnInactiveOrUnsimulatedBodyStaysWhereItIs) {
    engine::SceneObject& object = Body("Held", {0, 0});
    Rigidbody2D& body = *object.GetComponent<Rigidbody2D>();
    object.SetActive(false);
    world.Step(10, kStep);
    EXPECT_EQ(object.transform().localPosition.y, 0);
    object.SetActive(true);
    body.simulated = false;
    world.Step(10, kStep);
    EXPECT_EQ(object.transform().localPosition.y, 0);
    body.simulated = true;
    world.Step(10, kStep);
    EXPECT_LT(object.transform().localPosition.y, -0.1f);
}

TEST_F(Physics2DTest, EachWorldHasItsOwnSimulationAndGravity) {
    Wall("Floor", {0, -1}, {10, 1});
    Physics2D::setGravity({0, -20});
    EXPECT_TRUE(Physics2D::Raycast({0, 5}, {0, -1}));
    {
        engine::World inner;
        EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.81f}));
        EXPECT_FALSE(Physics2D::Raycast({0, 5}, {0, -1}));
    }
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -20}));
    engine::SceneObject& ball = Body("Ball", {20, 0});
    world.world.Step(kStep);
    EXPECT_NEAR(ball.GetComponent<Rigidbody2D>()->velocity().y, -20 * kStep, 1e-4f);
}

}  // namespace

namespace {
// The ray cast the wall pieces use: answered by the world's physics, skipping the box that holds
// the ray's start (the caster's own piece).
TEST_F(Physics2DTest, TheBehavioursRayCastIsThePhysicsAndSkipsTheBoxItStartsIn) {
    engine::SceneObject& self = Wall("Self", {0, 0}, {1, 1});
    engine::SceneObject& right = Wall("Right", {1, 0}, {1, 1});
    Wall("Far", {3, 0}, {1, 1});
    EXPECT_EQ(engine::Raycast2D::FirstHit({0, 0}, {1, 0}, 1), &right);
    EXPECT_EQ(engine::Raycast2D::FirstHit({0, 0}, {-1, 0}, 1), nullptr);
    EXPECT_EQ(engine::Raycast2D::FirstHit({0, 0}, {1, 0}, 0.4f), nullptr);  // short of the neighbour
    (void)self;
}
}  // namespace
