// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/core/WorldState.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Box2D's own advice; more position passes settle a stack of boxes pushed from below sooner.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 8;
constexpr float kDegreesPerRadian = 57.2957795f;
}  // namespace

// One separate Box2D simulation. Bodies in different spaces never meet, so the things under one
// canvas collide only with each other. Gravity starts at zero here because Sync sets it before a
// step.
struct Physics2DSpace {
    ObjectId canvas;  // none: the world's own space
    // Lengths and velocities are divided by this on the way into Box2D and multiplied by it on the
    // way out. Space 0 keeps 1, which is why Raycast can pass world coordinates unchanged.
    float unitsPerMeter = 1;
    b2World world{b2Vec2(0, 0)};
};

// The components keep an index into spaces in their space_ field, so a space may be given to
// another canvas but must not be erased or moved to another index.
struct Physics2DState {
    // [0] is the world's space; canvases get theirs when a body first lands under them.
    std::vector<std::unique_ptr<Physics2DSpace>> spaces;
    // These lists do not own the components. A slot is null from the moment its component is
    // detached until the next Compact, so loops that can run in between have to check for null.
    std::vector<Rigidbody2D*> bodies;
    std::vector<BoxCollider2D*> colliders;
};

void Physics2DStateDeleter::operator()(Physics2DState* state) const { delete state; }

// The components' private side, kept here so that no engine header needs Box2D.
struct Physics2DAccess {
    // A body made since the last step has not been put in a space yet: it may fall.
    static bool HasUnsyncedBody(const Physics2DState& state) {
        for (const Rigidbody2D* body : state.bodies)
            if (body && body->simulated && !body->body_) return true;
        return false;
    }

    // Creates the state on first use, together with the world's space, so spaces[0] exists
    // whenever the state does.
    static Physics2DState& State(WorldState& ws) {
        if (!ws.physics2D) {
            ws.physics2D.reset(new Physics2DState);
            ws.physics2D->spaces.push_back(std::make_unique<Physics2DSpace>());
        }
        return *ws.physics2D;
    }

    // Returns the index of the space the object belongs to, making or reusing one for its canvas
    // if needed. The searches start at 1 because index 0 is never a canvas's.
    static int SpaceFor(Physics2DState& state, const SceneObject& object) {
        const Canvas* canvas = Canvas::Of(object);
        if (!canvas) return 0;
        for (std::size_t i = 1; i < state.spaces.size(); ++i)
            if (state.spaces[i]->canvas == canvas->Id()) return static_cast<int>(i);
        // The space of a canvas that is gone, with nothing left in it, serves the new one: a
        // scene loaded again and again keeps one simulation for its canvas.
        for (std::size_t i = 1; i < state.spaces.size(); ++i)
            if (!Object::IsLive(state.spaces[i]->canvas) && state.spaces[i]->world.GetBodyCount() == 0) {
                state.spaces[i]->canvas = canvas->Id();
                return static_cast<int>(i);
            }
        auto space = std::make_unique<Physics2DSpace>();
        space->canvas = canvas->Id();
        space->unitsPerMeter = Physics2D::kCanvasUnitsPerMeter;
        state.spaces.push_back(std::move(space));
        return static_cast<int>(state.spaces.size() - 1);
    }

    // The angle about z in radians, for a rotation about z alone, whose z and w are the sine and
    // cosine of half the angle. A quarter turn has z = w = 0.7071, so atan2 gives 0.7854 and the
    // result is 1.5708.
    static float AngleOf(const Quaternion& q) { return 2.0f * std::atan2(q.z, q.w); }

    // Box2D destroys a body's fixtures with it; the colliders must forget theirs.
    static void DestroyBody(Physics2DState& state, b2Body*& body) {
        if (!body) return;
        for (BoxCollider2D* c : state.colliders)
            if (c && c->fixtureBody_ == body) {
                c->fixture_ = nullptr;
                c->fixtureBody_ = nullptr;
            }
        // body is a reference to the component's own pointer, so clearing it below leaves the
        // component without a body, and the next sync can build a new one.
        body->GetWorld()->DestroyBody(body);
        body = nullptr;
    }

    static void DestroyFixture(BoxCollider2D& c) {
        if (c.fixture_ && c.fixtureBody_) c.fixtureBody_->DestroyFixture(c.fixture_);
        c.fixture_ = nullptr;
        c.fixtureBody_ = nullptr;
    }

    static b2BodyType TypeOf(RigidbodyType2D type) {
        switch (type) {
            case RigidbodyType2D::Kinematic: return b2_kinematicBody;
            case RigidbodyType2D::Static: return b2_staticBody;
            default: return b2_dynamicBody;
        }
    }

    static bool Live(const Component& c) { return !c.IsDestroyRequested() && c.sceneObject().activeInHierarchy(); }

    // Brings the Box2D body in line with its component, creating it if there is none. Settings are
    // pushed on every sync, so code may change the public fields at any time and the next step
    // sees it.
    static void SyncBody(Physics2DState& state, Rigidbody2D& rb) {
        const int space = SpaceFor(state, rb.sceneObject());
        // A body cannot move from one b2World to another, so a change of canvas destroys it and
        // the code below rebuilds it from the transform and velocity_. Its colliders lose their
        // fixtures here and get new ones in SyncCollider.
        if (rb.body_ && rb.space_ != space) DestroyBody(state, rb.body_);
        Physics2DSpace& s = *state.spaces[static_cast<std::size_t>(space)];
        const float scale = 1.0f / s.unitsPerMeter;
        const Vector3 position = rb.transform().position();
        const Quaternion rotation = rb.transform().rotation();
        if (!rb.body_) {
            b2BodyDef def;
            def.type = TypeOf(rb.bodyType);
            def.position.Set(position.x * scale, position.y * scale);
            def.angle = AngleOf(rotation);
            def.linearVelocity.Set(rb.velocity_.x * scale, rb.velocity_.y * scale);
            rb.body_ = s.world.CreateBody(&def);
            rb.space_ = space;
        } else if (!(position == rb.syncedPosition_) || !(rotation == rb.syncedRotation_)) {
            // The transform differs from what the last sync or step left, so something other than
            // the simulation moved it: the body jumps there. It is woken because a sleeping body
            // would otherwise hang where it was put, even with nothing beneath it.
            rb.body_->SetTransform(b2Vec2(position.x * scale, position.y * scale), AngleOf(rotation));
            rb.body_->SetAwake(true);
        }
        rb.syncedPosition_ = position;
        rb.syncedRotation_ = rotation;
        if (rb.body_->GetType() != TypeOf(rb.bodyType)) rb.body_->SetType(TypeOf(rb.bodyType));
        rb.body_->SetGravityScale(std::isfinite(rb.gravityScale) ? rb.gravityScale : 0.0f);
        rb.body_->SetLinearDamping(std::isfinite(rb.linearDrag) && rb.linearDrag > 0 ? rb.linearDrag : 0.0f);
        if (rb.body_->IsFixedRotation() != rb.freezeRotation) rb.body_->SetFixedRotation(rb.freezeRotation);
        const bool enabled = rb.simulated && Live(rb);
        if (rb.body_->IsEnabled() != enabled) rb.body_->SetEnabled(enabled);
    }

    // Hangs the collider's fixture on the right body: that of the rigid body on or above its
    // object, otherwise a static body of its own. Needs SyncBody to have run for the rigid bodies
    // first, since it reads their body_ and space_.
    static void SyncCollider(Physics2DState& state, BoxCollider2D& c) {
        if (!Live(c)) {
            DestroyFixture(c);
            DestroyBody(state, c.ownBody_);
            return;
        }
        Rigidbody2D* rb = c.sceneObject().GetComponentInParent<Rigidbody2D>();
        if (rb && !rb->body_) rb = nullptr;
        b2Body* target = nullptr;
        int space = 0;
        if (rb) {
            // A collider that has come under a rigid body gives up its wall; left in place, the
            // old static body would still block things there.
            DestroyBody(state, c.ownBody_);
            target = rb->body_;
            space = rb->space_;
        } else {
            space = SpaceFor(state, c.sceneObject());
            if (c.ownBody_ && c.space_ != space) DestroyBody(state, c.ownBody_);
            // The static body is made at the origin and moved to its place further down, by the
            // same code that follows a wall whose object moves.
            if (!c.ownBody_) {
                b2BodyDef def;
                def.type = b2_staticBody;
                c.ownBody_ = state.spaces[static_cast<std::size_t>(space)]->world.CreateBody(&def);
            }
            target = c.ownBody_;
        }
        const float scale = 1.0f / state.spaces[static_cast<std::size_t>(space)]->unitsPerMeter;
        const Vector3 position = c.transform().position();
        if (!rb) {
            const b2Vec2 at(position.x * scale, position.y * scale);
            const float angle = AngleOf(c.transform().rotation());
            if (!(c.ownBody_->GetPosition() == at) || c.ownBody_->GetAngle() != angle) c.ownBody_->SetTransform(at, angle);
        }
        const Vector3 worldScale = c.transform().lossyScale();
        // Where the collider's object sits from its body's (a collider on a child); none for a wall.
        const Vector3 fromBody = rb ? position - rb->transform().position() : Vector3{};
        // The fixture's shape is fixed once made, so a change in anything it was built from means
        // a new fixture. An unchanged one is kept, because replacing it would drop its contacts
        // and make Box2D find them again.
        const bool changed = c.fixtureBody_ != target || c.space_ != space || !(c.size == c.syncedSize_) ||
                             !(c.offset == c.syncedOffset_) || !(worldScale == c.syncedScale_) ||
                             c.isTrigger != c.syncedTrigger_ || !(fromBody == c.syncedPosition_);
        // A box too small for a fixture has none, so it passes this test and is tried again on
        // every sync.
        if (!changed && c.fixture_) return;
        DestroyFixture(c);
        c.space_ = space;
        c.syncedSize_ = c.size;
        c.syncedOffset_ = c.offset;
        c.syncedScale_ = worldScale;
        c.syncedTrigger_ = c.isTrigger;
        c.syncedPosition_ = fromBody;
        // Box2D takes half extents in metres. A box 200 wide on an object scaled by 0.5, in a
        // space of 100 units per metre, gives 200 * 0.5 * 0.5 / 100 = 0.5. The absolute value lets
        // a mirrored object, with negative scale, keep a valid box.
        const float hx = std::abs(c.size.x * worldScale.x) * 0.5f * scale;
        const float hy = std::abs(c.size.y * worldScale.y) * 0.5f * scale;
        // Box2D refuses a degenerate polygon; a box with no area collides with nothing.
        if (!(hx > b2_linearSlop) || !(hy > b2_linearSlop) || !std::isfinite(hx) || !std::isfinite(hy)) return;
        const Vector2 centre = Vector2{c.offset.x * worldScale.x, c.offset.y * worldScale.y} + fromBody.xy();
        b2PolygonShape shape;
        shape.SetAsBox(hx, hy, b2Vec2(centre.x * scale, centre.y * scale), 0);
        b2FixtureDef def;
        def.shape = &shape;
        // With density 1 a body's mass is the area of its boxes in square metres: a box of 1 by 2
        // weighs 2.
        def.density = 1;
        def.friction = 0.4f;
        def.isSensor = c.isTrigger;
        // Raycast turns this pointer back into the collider it hit, so a fixture must not outlive
        // its component; Detached destroys it.
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
        c.fixture_ = target->CreateFixture(&def);
        c.fixtureBody_ = target;
    }

    // The order matters: bodies come first because colliders attach to them, and the mass check
    // comes last because adding or removing fixtures makes Box2D compute the mass anew.
    static void Sync(Physics2DState& state, WorldState& ws) {
        for (Rigidbody2D* rb : state.bodies)
            if (rb) SyncBody(state, *rb);
        for (BoxCollider2D* c : state.colliders)
            if (c) SyncCollider(state, *c);
        // Box2D leaves a body without a shape massless, and gravity would not move it.
        for (Rigidbody2D* rb : state.bodies)
            if (rb && rb->body_ && rb->body_->GetType() == b2_dynamicBody && !(rb->body_->GetMass() > 0)) {
                b2MassData unit;
                unit.mass = 1;
                unit.center.SetZero();
                unit.I = 1;
                rb->body_->SetMassData(&unit);
            }
        for (auto& space : state.spaces) {
            const float scale = 1.0f / space->unitsPerMeter;
            space->world.SetGravity(b2Vec2(ws.gravity2D.x * scale, ws.gravity2D.y * scale));
        }
    }

    // Carries the result of a step back to the components. Disabled bodies are skipped, so a
    // transform moved meanwhile keeps its place and the next sync takes it over.
    static void WriteBack(Physics2DState& state) {
        for (Rigidbody2D* rb : state.bodies) {
            if (!rb || !rb->body_ || !rb->body_->IsEnabled()) continue;
            const float upm = state.spaces[static_cast<std::size_t>(rb->space_)]->unitsPerMeter;
            const b2Vec2 v = rb->body_->GetLinearVelocity();
            rb->velocity_ = {v.x * upm, v.y * upm};
            if (rb->body_->GetType() == b2_staticBody) continue;
            const b2Vec2 p = rb->body_->GetPosition();
            Transform& t = rb->transform();
            const Vector3 was = t.position();
            // The simulation knows only x and y; the object keeps its own depth.
            const Vector3 now{p.x * upm, p.y * upm, was.z};
            if (!(now == was)) t.setPosition(now);
            if (!rb->freezeRotation) {
                const float angle = rb->body_->GetAngle();
                if (angle != AngleOf(t.rotation())) t.setRotation(Quaternion::EulerZ(angle * kDegreesPerRadian));
            }
            // Reads the transform again instead of storing now, because what it returns may differ
            // by rounding from what was set. SyncBody would take such a difference for a move from
            // outside, and would reposition and wake the body every step.
            rb->syncedPosition_ = t.position();
            rb->syncedRotation_ = t.rotation();
        }
    }

    static void Compact(Physics2DState& state) {
        std::erase(state.bodies, nullptr);
        std::erase(state.colliders, nullptr);
    }

    static void Attached(WorldState& ws, Component& component) {
        if (auto* rb = dynamic_cast<Rigidbody2D*>(&component)) State(ws).bodies.push_back(rb);
        if (auto* c = dynamic_cast<BoxCollider2D*>(&component)) State(ws).colliders.push_back(c);
    }

    // Empties the component's slots instead of erasing them, so the lists do not shift under a
    // loop in progress. A second call for the same component finds nothing left to do, which lets
    // the destructors call it after the normal detach.
    static void Detached(WorldState& ws, Component& component) {
        if (!ws.physics2D) return;
        Physics2DState& state = *ws.physics2D;
        if (auto* rb = dynamic_cast<Rigidbody2D*>(&component)) {
            for (auto& p : state.bodies)
                if (p == rb) p = nullptr;
            DestroyBody(state, rb->body_);
        }
        if (auto* c = dynamic_cast<BoxCollider2D*>(&component)) {
            for (auto& p : state.colliders)
                if (p == c) p = nullptr;
            DestroyFixture(*c);
            DestroyBody(state, c->ownBody_);
        }
    }
};

namespace detail {
// True while a step could still change something: a simulated body waits to be created, or an
// enabled body that is not static is awake in some space. Sleeping bodies do not count.
bool Physics2DIsMoving(const WorldState& ws) {
    if (!ws.physics2D) return false;
    if (Physics2DAccess::HasUnsyncedBody(*ws.physics2D)) return true;
    for (const auto& space : ws.physics2D->spaces)
        for (const b2Body* b = space->world.GetBodyList(); b; b = b->GetNext())
            if (b->GetType() != b2_staticBody && b->IsAwake() && b->IsEnabled()) return true;
    return false;
}

void OnPhysics2DAttached(WorldState& ws, Component& component) { Physics2DAccess::Attached(ws, component); }
void OnPhysics2DDetached(WorldState& ws, Component& component) { Physics2DAccess::Detached(ws, component); }
}  // namespace detail

Rigidbody2D::~Rigidbody2D() {
    // Detached by its object first; this covers a body whose world went away another way.
    if (body_ && CurrentStateOrNull()) detail::OnPhysics2DDetached(*CurrentStateOrNull(), *this);
}

// The value is kept in velocity_ even before the Box2D body exists, and SyncBody gives it to the
// body on creation. A non-finite value becomes zero, since it would spread into the body's
// position.
void Rigidbody2D::setVelocity(Vector2 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) value = {};
    velocity_ = value;
    if (!body_) return;
    WorldState* ws = CurrentStateOrNull();
    const float upm = ws && ws->physics2D ? ws->physics2D->spaces[static_cast<std::size_t>(space_)]->unitsPerMeter : 1;
    body_->SetLinearVelocity(b2Vec2(value.x / upm, value.y / upm));
    if (value.x != 0 || value.y != 0) body_->SetAwake(true);
}

BoxCollider2D::~BoxCollider2D() {
    if ((fixture_ || ownBody_) && CurrentStateOrNull()) detail::OnPhysics2DDetached(*CurrentStateOrNull(), *this);
}

Vector2 Physics2D::gravity() { return CurrentState().gravity2D; }

void Physics2D::setGravity(Vector2 gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) gravity = {};
    CurrentState().gravity2D = gravity;
}

// Runs one step: drop empty slots, push components into Box2D, step each space, then copy the
// results back. Does nothing in a world that never had a body or collider.
void Physics2D::Simulate(World& world, float dt) {
    WorldState& ws = world.State();
    if (!ws.physics2D) return;
    Physics2DState& state = *ws.physics2D;
    Physics2DAccess::Compact(state);
    Physics2DAccess::Sync(state, ws);
    for (auto& space : state.spaces) space->world.Step(dt, kVelocityIterations, kPositionIterations);
    Physics2DAccess::WriteBack(state);
}

namespace {
// Box2D reports fixtures along a ray in no particular order. Returning the fraction of a hit
// shortens the ray to that point, so later reports can only be nearer and the last one kept is the
// nearest.
class NearestHit : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (fixture->IsSensor()) return -1;  // passes through
        hit = fixture;
        at = point;
        facing = normal;
        nearest = fraction;
        return fraction;  // nothing further than this one
    }
    b2Fixture* hit = nullptr;
    b2Vec2 at, facing;
    float nearest = 0;
};
}  // namespace

// Casts in the world's own space only, so colliders under a canvas are not hit. A zero direction,
// or a distance that is zero, negative or NaN, gives the empty result.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance) {
    WorldState& ws = CurrentState();
    RaycastHit2D result;
    const Vector2 unit = direction.normalized();
    if (!ws.physics2D || (unit.x == 0 && unit.y == 0) || !(distance > 0) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y))
        return result;
    Physics2DState& state = *ws.physics2D;
    Physics2DAccess::Compact(state);
    // Syncing first lets the ray meet objects where their transforms are now, including those made
    // or moved since the last step.
    Physics2DAccess::Sync(state, ws);
    // Box2D casts segments; an endless ray reaches well past anything a scene holds.
    const float reach = std::isfinite(distance) ? distance : 1e6f;
    const Vector2 end = origin + unit * reach;
    NearestHit callback;
    state.spaces[0]->world.RayCast(&callback, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
    if (!callback.hit) return result;
    result.collider = reinterpret_cast<BoxCollider2D*>(callback.hit->GetUserData().pointer);
    result.rigidbody = result.collider->sceneObject().GetComponentInParent<Rigidbody2D>();
    result.point = {callback.at.x, callback.at.y};
    result.normal = {callback.facing.x, callback.facing.y};
    // The fraction is a share of the segment cast: a hit at 0.25 of a ray of length 10 lies 2.5
    // away. For an endless ray that share has no meaning to the caller, so only the distance is
    // given and the fraction stays 0.
    result.distance = callback.nearest * reach;
    result.fraction = std::isfinite(distance) ? callback.nearest : 0.0f;
    return result;
}

}  // namespace engine
