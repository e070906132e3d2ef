// SPDX-License-Identifier: GPL-3.0-or-later
// Flip-book animators, the text pulse, the billboard and auto-tiling wall pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/base/Log.h"
#include "engine/physics/Raycast2D.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"
#include "toolkit/Billboard.h"
#include "toolkit/FunCode/WallController.h"
#include "toolkit/FunCode/WallDirection.h"
#include "toolkit/GUI/ImageAnimator.h"
#include "toolkit/GUI/TextJuice/TextColorPulseController.h"
#include "toolkit/SpriteAnimator.h"

using toolkit::ImageAnimator;
using toolkit::SpriteAnimator;
using toolkit::WallController;
using toolkit::WallDirection;

namespace {

// One fixed step of 0.02 s per frame.
constexpr float kStep = 0.02f;

// Frames told apart by width.
std::vector<engine::Sprite> Frames(int count) {
    std::vector<engine::Sprite> sprites;
    // Width i + 1 makes each frame's number readable from the sprite itself: three frames get
    // widths 1, 2 and 3.
    for (int i = 0; i < count; ++i) sprites.push_back({static_cast<float>(i + 1), 1, 100});
    return sprites;
}

// The index of the frame shown (by width), -1 for none.
int ShownIndex(const std::optional<engine::Sprite>& sprite) {
    // Undoes the numbering of Frames: width 3 gives index 2. An empty optional gives -1, which no
    // real frame can produce.
    return sprite ? static_cast<int>(sprite->width) - 1 : -1;
}

// The animators step alike; these reach each through the same calls.
struct ImageKind {
    using Animator = ImageAnimator;
    // Make calls this before it adds the animator, so the component that shows the sprite is
    // already on the object.
    static void AddTarget(engine::SceneObject& object) { object.AddComponent<engine::Image>(); }
    static int Shown(const engine::SceneObject& object) {
        return ShownIndex(object.GetComponent<engine::Image>()->sprite);
    }
};
struct SpriteKind {
    using Animator = SpriteAnimator;
    static void AddTarget(engine::SceneObject& object) { object.AddComponent<engine::SpriteRenderer>(); }
    static int Shown(const engine::SceneObject& object) {
        return ShownIndex(object.GetComponent<engine::SpriteRenderer>()->sprite);
    }
};

template <class Kind>
class AnimatorTest : public ::testing::Test {
protected:
    // Builds an object with a display component and an animator on it. The reference stays owned
    // by the world, and tests may still set FPS on it before the first step.
    typename Kind::Animator& Make(int frames, int currentFrame = 0) {
        engine::SceneObject& object = world.scene.CreateObject("Animated");
        Kind::AddTarget(object);
        // The batch spans adding the animator and filling its fields, and closes once the sprites
        // and the start frame are in place.
        world.world.BeginBatch();
        auto& animator = object.AddComponent<typename Kind::Animator>();
        animator.Sprites = Frames(frames);
        animator.CurrentFrame = currentFrame;
        world.world.EndBatch();
        return animator;
    }
    int Shown(const typename Kind::Animator& animator) const { return Kind::Shown(animator.sceneObject()); }
    // Three frames from game time 0, with the fixed steps (of 0.02 s) between changes.
    void ExpectCycle(float fps, int firstSteps, int laterSteps) {
        auto& animator = Make(3);
        animator.FPS = fps;
        EXPECT_EQ(Shown(animator), -1);  // nothing before the first frame
        std::vector<int> shown;
        std::vector<int> changedAtStep;
        // Runs exactly up to the fifth frame shown: one step for the first, firstSteps to the
        // second, then three more changes. At 2 per second that is 1 + 25 + 78 = 104 steps.
        for (int step = 1; step <= 1 + firstSteps + 3 * laterSteps; ++step) {
            Steps(1);
            const int now = Shown(animator);
            // Records a frame only when it differs from the last one, so shown is the sequence of
            // frames and changedAtStep holds the step at which each appeared.
            if (shown.empty() || shown.back() != now) {
                shown.push_back(now);
                changedAtStep.push_back(step);
            }
        }
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1}));
        EXPECT_EQ(animator.CurrentFrame, 1);
        // Each strictly past 1 / FPS seconds after the last change: the first fixed step after it.
        for (std::size_t i = 1; i < changedAtStep.size(); ++i)
            EXPECT_EQ(changedAtStep[i] - changedAtStep[i - 1], i == 1 ? firstSteps : laterSteps) << i;
    }
    void Steps(int count) { world.Step(count, kStep); }

    testing_support::TestWorld world;
};
using AnimatorKinds = ::testing::Types<ImageKind, SpriteKind>;
// Instantiates each TYPED_TEST below once per kind, so both animators have to pass the same
// expectations.
TYPED_TEST_SUITE(AnimatorTest, AnimatorKinds);

// The first wait runs from time 0, while frame 0 appears at step 1. Step 25 is at 0.50 s, not yet
// past the half second, so the change comes at step 26, 25 steps later. From 0.52 s the next is
// due after 1.02 s, which is step 52, 26 steps later.
TYPED_TEST(AnimatorTest, ThreeFramesAtTwoPerSecondEachShowForHalfASecondInTurn) { this->ExpectCycle(2, 25, 26); }

// A quarter second falls between two steps: step 12 is at 0.24 s and step 13 at 0.26 s, so the
// first change comes 12 steps after step 1. The next is due after 0.51 s, which step 26 is the
// first to pass, 13 steps later.
TYPED_TEST(AnimatorTest, ThreeFramesAtFourPerSecondEachShowForAQuarterSecondInTurn) { this->ExpectCycle(4, 12, 13); }

TYPED_TEST(AnimatorTest, ItShowsTheFrameTheSceneChoseAndHoldsWhileNotAnimating) {
    auto& animator = this->Make(3, 2);
    this->Steps(1);
    EXPECT_EQ(this->Shown(animator), 2);
    animator.IsAnimating = false;
    // Two seconds, several times the frame duration, so an animator that went on running would
    // have moved.
    this->Steps(100);
    EXPECT_EQ(this->Shown(animator), 2);
    animator.IsAnimating = true;
    // Time keeps passing while it is held, so the first step after resuming moves on at once, and
    // from the last index 2 it wraps to 0.
    this->Steps(1);  // its timer has long run out
    EXPECT_EQ(this->Shown(animator), 0);
}

// The timer counts from game time 0 and not from the animator's creation. Two seconds in, the wait
// is already over at the first step, and frame 1 shows instead of frame 0. With no sprites the
// index must stay at 0.
TYPED_TEST(AnimatorTest, OneStartedLateMovesOnAtItsFirstStepAndAnEmptyOneShowsNothing) {
    this->Steps(100);  // two seconds into the game
    auto& late = this->Make(3);
    auto& empty = this->Make(0);
    this->Steps(1);
    EXPECT_EQ(this->Shown(late), 1);
    this->Steps(100);
    EXPECT_EQ(this->Shown(empty), -1);
    EXPECT_EQ(empty.CurrentFrame, 0);
}

TEST(SpriteAnimatorTest, RestartShowsNothingAtOnceAndTheNextStepShowsTheSecondFrame) {
    for (int count : {3, 1}) {
        testing_support::TestWorld world;
        engine::SceneObject& object = world.scene.CreateObject("Animated");
        auto& renderer = object.AddComponent<engine::SpriteRenderer>();
        auto& animator = object.AddComponent<SpriteAnimator>();
        animator.Sprites = Frames(count);
        world.Step(30, kStep);  // past the first half second: frame 1 of 3 (or 0 of 1)
        animator.Restart();
        // Restart resets the index at once but leaves the sprite on the renderer alone, so with
        // three frames CurrentFrame is 0 while frame 1 is still shown. With a single sprite both
        // are 0.
        EXPECT_EQ(animator.CurrentFrame, 0);
        EXPECT_EQ(ShownIndex(renderer.sprite), count == 3 ? 1 : 0);
        world.Step(25, kStep);
        EXPECT_EQ(ShownIndex(renderer.sprite), count == 3 ? 1 : 0) << count;
    }
}

// --- Text pulse ------------------------------------------------------------------------------------

TEST(TextColorPulseTest, TheLabelRestsFadedAtZeroReachesItsColourAfterOnePulseAndFadesBack) {
    testing_support::TestWorld world;
    auto& label = world.scene.CreateObject("Title").AddComponent<engine::Text>();
    // Set before the pulse is added, because this red is the colour the pulse has to return to.
    label.color = {1, 0, 0, 1};
    auto& pulse = label.sceneObject().AddComponent<toolkit::TextColorPulseController>();
    const engine::Color faded{1, 1, 1, 64.0f / 255};
    EXPECT_EQ(pulse.TargetFadeColor, faded);
    // The time is used just as a label in the failure text; each channel is compared separately
    // with a small tolerance.
    const auto expectColour = [&label](engine::Color expected, double time) {
        EXPECT_NEAR(label.color.r, expected.r, 1e-5) << time;
        EXPECT_NEAR(label.color.g, expected.g, 1e-5) << time;
        EXPECT_NEAR(label.color.b, expected.b, 1e-5) << time;
        EXPECT_NEAR(label.color.a, expected.a, 1e-5) << time;
    };
    // A step of zero length lets the component start and set its first colour without moving the
    // clock, so the label is checked at time 0.
    world.world.Step(0);
    expectColour(faded, 0);
    // Frames of a quarter second. The fast-then-slow curve of steepness 2 is 0.5 at a quarter of
    // the way, 0.75 at a half and 0.9 at three quarters.
    const float towardsFaded[] = {0.5f, 0.25f, 0.1f, 0, 0.1f, 0.25f, 0.5f, 1, 0.5f, 0.25f, 0.1f, 0};
    // Entry i is the share of the faded colour at 0.25 * (i + 1) seconds, one minus the curve on
    // the way up: at 0.25 s the curve gives 0.5, at 0.5 s it gives 0.75 and leaves 0.25. The way
    // back runs through the same values in reverse, 0.1, 0.25, 0.5, 1. Twelve entries cover three
    // pulses of one second.
    for (std::size_t i = 0; i < std::size(towardsFaded); ++i) {
        world.world.Step(0.25f);
        expectColour(engine::Color::Lerp({1, 0, 0, 1}, faded, towardsFaded[i]), 0.25 * static_cast<double>(i + 1));
    }
}

TEST(TextColorPulseTest, ItPulsesAnAssignedLabelAndWithoutOneLogsAndLeavesThingsAlone) {
    testing_support::TestWorld world;
    auto& other = world.scene.CreateObject("Other").AddComponent<engine::Text>();
    other.color = {0, 0, 1, 1};
    // The batch lets the label, the faded colour and the duration be assigned before the component
    // goes to work. It sits on an object without a Text of its own, so the assigned one has to be
    // used.
    world.world.BeginBatch();
    auto& pulse = world.scene.CreateObject("Pulse").AddComponent<toolkit::TextColorPulseController>();
    pulse.Text = &other;
    pulse.TargetFadeColor = {0, 0, 0, 0};
    pulse.PulseDuration = 2;
    world.world.EndBatch();
    world.Step(4, 0.25f);  // half a pulse of 2 s: a quarter of the way to the faded colour
    // The label's own blue is 1 and the faded blue is 0, so a quarter of the way towards faded
    // leaves 0.75.
    EXPECT_NEAR(other.color.b, 0.75f, 1e-5);

    // Has neither an assigned Text nor one beside it, which must end in a logged error and not in
    // a null access.
    world.scene.CreateObject("Lonely").AddComponent<toolkit::TextColorPulseController>();
    world.world.Step(0.5f);
    EXPECT_TRUE(engine::Log::Contains(
        "Text cannot be null. Either place TextColorPulseController next to Text Component or assign Text Object in "
        "inspector.",
        engine::LogLevel::Error));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
}

// --- Billboard -------------------------------------------------------------------------------------

TEST(BillboardTest, TheObjectStaysUprightAndFacesTheCamerasHorizontalDirection) {
    constexpr float kPi = 3.14159265f;
    // Camera rotations as yaw about y then pitch about x, in degrees.
    const struct { float yaw, pitch; } cases[] = {{0, 0}, {90, 0}, {180, 0}, {-90, 0}, {135, 0}, {30, 40}, {200, -60}};
    for (const auto& c : cases) {
        testing_support::TestWorld world;
        engine::Camera& camera = world.AddCamera();
        // Quaternions take half the angle, so degrees are multiplied by pi / 360 instead of pi /
        // 180: a yaw of 90 gives pi / 4, with sine and cosine both about 0.707.
        const float y = c.yaw * kPi / 360;
        const float x = c.pitch * kPi / 360;
        const engine::Quaternion yaw{0, std::sin(y), 0, std::cos(y)};
        const engine::Quaternion pitch{std::sin(x), 0, 0, std::cos(x)};
        camera.transform().localRotation = yaw * pitch;
        engine::SceneObject& object = world.scene.CreateObject("Sign");
        // Starts the sign tilted by 33 degrees, so the check on its up axis fails unless the
        // billboard really sets the rotation.
        object.transform().localRotation = engine::Quaternion::EulerZ(33);
        object.AddComponent<toolkit::Billboard>();
        world.world.Step(0.02f);
        const engine::Vector3 f = camera.forward();
        // Dropping y shortens the vector whenever the camera is pitched: at -60 degrees half the
        // length is left. It is normalised again so it can be compared with a unit forward vector.
        const engine::Vector3 expected = engine::Vector3{f.x, 0, f.z}.normalized();
        const engine::Vector3 forward = object.transform().forward();
        const engine::Vector3 up = object.transform().up();
        EXPECT_NEAR(forward.x, expected.x, 1e-5) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(forward.y, 0, 1e-5) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(forward.z, expected.z, 1e-5) << c.yaw << " " << c.pitch;
        // A unit up vector with y equal to 1 leaves no room for any tilt, so this one check covers
        // pitch and roll.
        EXPECT_NEAR(up.y, 1, 1e-5) << c.yaw << " " << c.pitch;
    }
}

// --- Wall pieces -----------------------------------------------------------------------------------

TEST(WallDirectionTest, EqualityTakesAllFourFlagsAndTheHashWeighsThemByPowersOf23) {
    // Each flag adds its own power of 23 to a fixed base: 12167, 529, 23 and 1 from first to last.
    // All four add 12720, and 4757297 + 12720 = 4770017.
    const struct {
        WallDirection direction;
        int hash;
    } cases[] = {
        {{false, false, false, false}, 4757297},      {{true, false, false, false}, 4757297 + 12167},
        {{false, true, false, false}, 4757297 + 529}, {{false, false, true, false}, 4757297 + 23},
        {{false, false, false, true}, 4757297 + 1},   {{true, true, true, true}, 4770017},
    };
    for (const auto& c : cases) EXPECT_EQ(c.direction.GetHashCode(), c.hash);
    // The rows are all different, so two of them may be equal only when they are the same row.
    // Comparing addresses gives the expected result for all 36 pairs.
    for (const auto& a : cases)
        for (const auto& b : cases) EXPECT_EQ(a.direction == b.direction, &a == &b);
}

// Stands in for the world's 2D physics: the objects given are unit boxes, and a ray meets the
// nearest one along it whose box does not hold the ray's origin.
class GridCaster {
public:
    // The installed closure captures this, so the caster must stay where it was built and remain
    // alive while rays are cast. It copies the list of pointers, which therefore has to be
    // complete by now; the objects belong to the world.
    explicit GridCaster(std::vector<engine::SceneObject*> boxes) : boxes_(std::move(boxes)) {
        engine::Raycast2D::SetCaster([this](engine::Vector2 origin, engine::Vector2 direction, float distance) {
            engine::SceneObject* nearest = nullptr;
            // Larger than any entry the range check below admits, so the first box that qualifies
            // is always taken.
            float nearestAlong = distance + 1;
            for (engine::SceneObject* box : boxes_) {
                const engine::Vector2 d = box->transform().position().xy() - origin;
                // Splits the offset to the box centre into a part along the ray and a part across
                // it. Both are true distances only for a direction of length 1.
                const float along = d.x * direction.x + d.y * direction.y;
                const float across = std::abs(d.x * direction.y - d.y * direction.x);
                const float entry = along - 0.5f;  // the near face of the box
                // The ray starts at a piece's centre, so its own box gives along 0 and entry -0.5
                // and is skipped. A neighbour one cell away enters at 0.5, and one two cells away
                // at 1.5, out of reach for a distance of 1. A diagonal neighbour lies 1 across and
                // is missed.
                if (across < 0.5f && entry > 0 && entry <= distance && entry < nearestAlong) {
                    nearest = box;
                    nearestAlong = entry;
                }
            }
            return nearest;
        });
    }
    // The caster is global and holds this, so it must be cleared before the object goes away. It
    // also leaves later tests without 2D physics, which the last test here depends on.
    ~GridCaster() { engine::Raycast2D::SetCaster({}); }

private:
    std::vector<engine::SceneObject*> boxes_;
};

TEST(WallControllerTest, APieceTakesTheFirstSpriteForExactlyTheWallsBesideIt) {
    testing_support::TestWorld world;
    std::vector<engine::SceneObject*> boxes;
    std::vector<WallController*> walls;
    const auto sprite = [](float width) { return engine::Sprite{width, 1, 100}; };
    // Rows two and three carry the same flags with different sprites, so the result shows that the
    // first match wins. No row has the fourth flag alone, which leaves one piece without a match.
    const std::vector<toolkit::WallSprite> table = {
        {sprite(1), {false, true, false, false}},
        {sprite(2), {false, true, false, true}},
        {sprite(3), {false, true, false, true}},
        {sprite(4), {true, false, false, false}},
    };
    // All pieces and the rock are placed within one batch, so no wall can go by a half-built
    // layout.
    world.world.BeginBatch();
    const auto addWall = [&](float x, float y) {
        engine::SceneObject& object = world.scene.CreateObject("Wall");
        object.transform().localPosition = {x, y, 0};
        engine::SceneObject& child = object.CreateChild("Sprite");
        // Width 99 appears in no table row, so finding it later proves that the piece kept its
        // original sprite.
        child.AddComponent<engine::SpriteRenderer>().sprite = sprite(99);
        auto& wall = object.AddComponent<WallController>();
        wall.WallSprites = table;
        boxes.push_back(&object);
        walls.push_back(&wall);
    };
    addWall(0, 0);   // walls left and right
    addWall(1, 0);   // a wall left only: no entry, keeps its sprite
    addWall(-1, 0);  // a wall right only
    addWall(-1, 2);  // two cells above the left piece: too far for a ray of 1
    // A box that is no wall, below the middle piece.
    engine::SceneObject& rock = world.scene.CreateObject("Rock");
    // A ray downwards from the middle piece does hit this box, but it has no WallController and so
    // must not set a flag.
    rock.transform().localPosition = {0, -1, 0};
    boxes.push_back(&rock);
    world.world.EndBatch();
    // Has to be in place before the step below, in which the pieces look for their neighbours.
    GridCaster caster(boxes);
    world.world.Step(0.02f);

    const auto shown = [](const WallController* wall) {
        return wall->sceneObject().Find("Sprite")->GetComponent<engine::SpriteRenderer>()->sprite->width;
    };
    // The piece at the origin has walls at x = 1 and x = -1, which set the second and the fourth
    // flag; the rock below leaves its flag clear.
    EXPECT_EQ(walls[0]->WallDirection, (WallDirection{false, true, false, true}));
    EXPECT_EQ(shown(walls[0]), 2);
    EXPECT_EQ(walls[1]->WallDirection, (WallDirection{false, false, false, true}));
    EXPECT_EQ(shown(walls[1]), 99);
    EXPECT_EQ(walls[2]->WallDirection, (WallDirection{false, true, false, false}));
    EXPECT_EQ(shown(walls[2]), 1);
    EXPECT_EQ(walls[3]->WallDirection, (WallDirection{}));
}

// No caster is installed here. The two walls stand one cell apart and would find each other with
// one, so flags that all stay false show that a missing caster counts as no hit.
TEST(WallControllerTest, WithoutTwoDimensionalPhysicsARayMeetsNothing) {
    testing_support::TestWorld world;
    world.scene.CreateObject("A").AddComponent<WallController>();
    engine::SceneObject& b = world.scene.CreateObject("B");
    b.transform().localPosition = {1, 0, 0};
    auto& wall = b.AddComponent<WallController>();
    world.world.Step(0.02f);
    EXPECT_EQ(wall.WallDirection, WallDirection{});
}

}  // namespace
