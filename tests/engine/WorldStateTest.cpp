// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/platform/ProcessState.h"
#include "engine/base/Random.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::TouchPhase;
using engine::World;

// What the static calls report about the current world; the defaults are a fresh world's.
struct Snapshot {
    // These defaults are expected values: tests compare Read() with Snapshot{} to prove a world is
    // fresh. A new field needs its fresh-world value here, a line in Read() and one in PrintTo.
    double time = 0;
    std::uint64_t frames = 0;
    std::uint64_t fixedSteps = 0;
    float timeScale = 1;
    std::vector<std::pair<int, TouchPhase>> touches;
    bool mouseHeld = false;
    bool keyHeld = false;
    engine::Vector3 acceleration;
    engine::DeviceOrientation orientation = engine::DeviceOrientation::Unknown;
    engine::Vector3 gravity{0, -9.81f, 0};
    int liveSparks = 0;
    int sparkBudget = 0;
    // Compares every field exactly, floats included, and takes in new fields by itself.
    bool operator==(const Snapshot&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails, so it
// has to stay in Snapshot's namespace.
void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << "time " << s.time << ", frames " << s.frames << ", fixed steps " << s.fixedSteps << ", scale "
        << s.timeScale << ", touches";
    for (const auto& [id, phase] : s.touches) *os << " " << id << ":" << static_cast<int>(phase);
    *os << ", mouse " << s.mouseHeld << ", key " << s.keyHeld << ", tilt (" << s.acceleration.x << ", "
        << s.acceleration.y << ", " << s.acceleration.z << "), orientation " << static_cast<int>(s.orientation)
        << ", gravity (" << s.gravity.x << ", " << s.gravity.y << ", " << s.gravity.z << "), sparks "
        << s.liveSparks << " of budget " << s.sparkBudget;
}

// Goes only through static calls, so the result describes whichever world is current at that
// moment. Without a world the first call, Time::time, already throws std::logic_error.
Snapshot Read() {
    Snapshot s;
    s.time = engine::Time::time();
    s.frames = engine::Time::frameCount();
    s.fixedSteps = engine::Time::fixedStepCount();
    s.timeScale = engine::Time::timeScale();
    // Touches are stored in index order, and that order counts when two snapshots are compared.
    for (int i = 0; i < Input::touchCount(); ++i) s.touches.emplace_back(Input::GetTouch(i).fingerId, Input::GetTouch(i).phase);
    s.mouseHeld = Input::GetMouseButton(0);
    s.keyHeld = Input::GetKey(engine::KeyCode::Space);
    s.acceleration = Input::acceleration();
    s.orientation = Input::deviceOrientation();
    s.gravity = engine::Physics::gravity();
    s.liveSparks = engine::ParticleSystem::LiveSparkCount();
    s.sparkBudget = engine::ParticleSystem::SparkBudget();
    return s;
}

// The first burst of a world, as emitted: where each spark starts and where it heads.
std::vector<std::pair<engine::Vector3, engine::Vector3>> FirstBurst(World& world, engine::Scene& scene) {
    auto& ps = scene.CreateObject("Burst").AddComponent<engine::ParticleSystem>();
    ps.burstCount = 8;
    // The radius and the speed spread make the sparks depend on random draws. Without them two
    // bursts could match even if the generator had not started over.
    ps.shapeRadius = 1;
    ps.speedSpreadMin = 0.5f;
    ps.main.startLifetime = 100;
    // A step of zero seconds lets the system emit but gives the sparks no time to move, so the
    // positions read below are still the starting ones.
    world.Step(0);
    std::vector<engine::Particle> sparks;
    ps.GetParticles(sparks);
    std::vector<std::pair<engine::Vector3, engine::Vector3>> out;
    for (const auto& p : sparks) out.emplace_back(p.position, p.velocity);
    return out;
}

// Leaves the current world with nothing as a fresh one has it: time run at double speed,
// a finger, a button and a key down, a tilt, an orientation, its own gravity, live sparks
// under a budget, particle steps not taken, and a touch queued for a frame that never comes.
void Dirty(World& world, engine::Scene& scene) {
    // Set before the steps below, so each step of 0.25 advances the world's time by 0.5.
    engine::Time::setTimeScale(2);
    engine::Physics::setGravity({1, 2, 3});
    engine::ParticleSystem::SetSparkBudget(500);
    auto& ps = scene.CreateObject("Sparks").AddComponent<engine::ParticleSystem>();
    // Far longer than the time the tests step through, so no spark dies of age between two
    // snapshots.
    ps.main.startLifetime = 100;
    // Events only wait in a queue here; the steps below deliver them, and by the end finger 3 is
    // an old touch rather than a new one.
    Input::Enqueue(InputEvent::TouchAt(3, TouchPhase::Began, 10, 10));
    Input::Enqueue(InputEvent::Mouse(0, true, 5, 5));
    Input::Enqueue(InputEvent::KeyChange(engine::KeyCode::Space, true));
    Input::Enqueue(InputEvent::TiltTo(0, -1, 0));
    Input::Enqueue(InputEvent::OrientationTo(engine::DeviceOrientation::Portrait));
    for (int i = 0; i < 3; ++i) world.Step(0.25f);
    // Queued after the last step, so a Read() straight after Dirty does not show finger 9. It
    // appears as Began in the world's next step.
    Input::Enqueue(InputEvent::TouchAt(9, TouchPhase::Began, 20, 20));
}

// Sees the state of the world it belongs to while that world steps.
struct Watcher : engine::Behaviour {
    Snapshot seen;
    // Update runs inside Step, after the frame's time and input have moved on, so the snapshot
    // holds the new frame's values even if another world is current outside the step.
    void Update() override { seen = Read(); }
};

TEST(WorldStateTest, EachWorldStartsCleanWithNoResetBetweenThem) {
    // The reset puts back process-wide settings but does not end a world, which is why the absence
    // of one is asserted separately.
    engine::ResetProcessState();
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    // Later compared with the count after the world has ended, so objects that already existed
    // elsewhere do not matter.
    const std::size_t objectsBefore = engine::Object::LiveCount();
    std::vector<std::pair<engine::Vector3, engine::Vector3>> firstWorldsBurst;
    // Declared outside the block so that it outlives the world it points into.
    engine::Ref<engine::SceneObject> fromTheFirstWorld;
    {
        World world;
        auto& scene = world.CreateScene("First");
        // Taken before Dirty, whose own particle system could use up random numbers and change the
        // burst.
        firstWorldsBurst = FirstBurst(world, scene);
        fromTheFirstWorld = &scene.CreateObject("Left behind");
        Dirty(world, scene);
        // Guards the test itself: if Dirty changed nothing, the clean second world below would
        // prove nothing.
        ASSERT_NE(Read(), Snapshot{});
        // Taking the count shows that particles were simulated. The step further down then builds
        // up a count nobody takes, and the second world still has to report 0.
        ASSERT_GT(engine::ParticleSystem::TakeSimulatedParticleSteps(), 0);
        engine::ParticleSystem::TakeSimulatedParticleSteps();
        world.Step(0.25f);  // steps left untaken
    }
    EXPECT_EQ(engine::Object::LiveCount(), objectsBefore);
    EXPECT_THROW(engine::Time::time(), std::logic_error);
    {
        World world;
        // Checked before anything is created or stepped here, since FirstBurst below adds a frame
        // and sparks of its own.
        EXPECT_EQ(Read(), Snapshot{});
        EXPECT_EQ(engine::ParticleSystem::TakeSimulatedParticleSteps(), 0);
        auto& scene = world.CreateScene("Second");
        // The same first burst: the particles' generator starts over with the world.
        EXPECT_EQ(FirstBurst(world, scene), firstWorldsBurst);
        // The touch queued in the first world never arrives here.
        world.Step(0.25f);
        EXPECT_EQ(Input::touchCount(), 0);
        // New objects take the freed slots, yet a Ref from the first world stays dead.
        for (int i = 0; i < 8; ++i) scene.CreateObject("New");
        EXPECT_FALSE(fromTheFirstWorld);
    }
}

TEST(WorldStateTest, ANestedWorldStartsCleanAndTheOuterOneCarriesOnAsItWas) {
    engine::ResetProcessState();
    World outer;
    auto& scene = outer.CreateScene("Outer");
    auto& watcher = scene.CreateObject("Watcher").AddComponent<Watcher>();
    Dirty(outer, scene);
    // Read while the outer world is current and after Dirty's steps, as the baseline for the
    // checks on its next step.
    const Snapshot before = Read();
    {
        World inner;
        EXPECT_EQ(&World::Current(), &inner);
        EXPECT_EQ(Read(), Snapshot{});
        // The inner world gets a touch and a gravity of its own, so state leaking in either
        // direction would show up in a comparison.
        Input::Enqueue(InputEvent::TouchAt(1, TouchPhase::Began, 5, 5));
        engine::Physics::setGravity({0, 0, -1});
        inner.Step(0.125f);
        const Snapshot innerState = Read();
        // The inner world runs at scale 1; had the outer scale of 2 leaked in, this would be 0.25.
        // The value is exact in binary, so plain equality works.
        EXPECT_EQ(innerState.time, 0.125);
        // Stepping the outer world meanwhile runs it on its own state, then the inner is current again.
        outer.Step(0.25f);
        // The outer time scale is still 2, so its step of 0.25 adds 0.5.
        EXPECT_EQ(watcher.seen.time, before.time + 0.5);
        EXPECT_EQ(watcher.seen.gravity, engine::Vector3(1, 2, 3));
        // Finger 3 began during Dirty and has not moved since, while finger 9 was still queued and
        // arrives only in this step.
        EXPECT_EQ(watcher.seen.touches,
                  (std::vector<std::pair<int, TouchPhase>>{{3, TouchPhase::Stationary}, {9, TouchPhase::Began}}));
        EXPECT_EQ(&World::Current(), &inner);
        EXPECT_EQ(Read(), innerState);
    }
    EXPECT_EQ(&World::Current(), &outer);
    // The inner world's end makes the outer one current again. Nothing has stepped it since
    // Watcher looked, so both snapshots agree.
    EXPECT_EQ(Read(), watcher.seen);
    EXPECT_EQ(Read().liveSparks, before.liveSparks);
    EXPECT_EQ(Read().sparkBudget, 500);
}

// Worlds end here in the order they were made, not in reverse as nested blocks would end them.
// Ending the older world may not disturb the current one.
TEST(WorldStateTest, AWorldReplacedByOneMadeBeforeItEndsLeavesTheNewOneCurrent) {
    auto first = std::make_unique<World>();
    first->CreateScene("First").CreateObject("Sparks").AddComponent<engine::ParticleSystem>();
    first->Step(0.25f);
    auto second = std::make_unique<World>();
    second->Step(0.125f);
    first.reset();
    EXPECT_EQ(World::CurrentOrNull(), second.get());
    // The second world's own time; the first had been stepped by 0.25.
    EXPECT_EQ(engine::Time::time(), 0.125);
    // The first world's sparks went with it, not out of the second world's count.
    EXPECT_EQ(engine::ParticleSystem::LiveSparkCount(), 0);
    second.reset();
    // The first world was current when the second was made, but it is gone by now, so the result
    // has to be null and not a pointer to it.
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
    EXPECT_THROW(engine::Time::time(), std::logic_error);
}

TEST(WorldStateTest, WithoutAWorldTheEngineCallsSayHowToGetOne) {
    engine::ResetProcessState();
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    // A real template, so that Instantiate fails for lack of a world and not because it was handed
    // null.
    const engine::ObjectTemplate nothing("Test/Nothing", [](engine::SceneObject&) {});
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"World::Current", [] { World::Current(); }},
        {"Time::time", [] { engine::Time::time(); }},
        {"Time::BeginFrame", [] { engine::Time::BeginFrame(0.1f); }},
        {"Input::Enqueue", [] { Input::Enqueue(InputEvent::TouchAt(1, TouchPhase::Began, 1, 1)); }},
        {"Input::touchCount", [] { Input::touchCount(); }},
        {"Physics::setGravity", [] { engine::Physics::setGravity({}); }},
        {"ParticleSystem::SetSparkBudget", [] { engine::ParticleSystem::SetSparkBudget(10); }},
        {"Destroy", [] { engine::Destroy(nullptr); }},
        {"Instantiate", [&] { engine::Instantiate(&nothing, {}); }},
    };
    for (const auto& [name, call] : calls) {
        // A plain EXPECT_THROW would not let the message be inspected. An exception of another
        // type passes this catch and GoogleTest reports it as a failure.
        try {
            call();
            ADD_FAILURE() << name << " worked without a world";
        } catch (const std::logic_error& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("no World exists; create an engine::World")) << name;
            EXPECT_THAT(e.what(), ::testing::HasSubstr("testing_support::TestWorld")) << name;
        }
    }
    EXPECT_EQ(World::CurrentOrNull(), nullptr);  // no world was made on the way

    // What needs no world keeps working.
    engine::Log::Info("still logging");
    EXPECT_TRUE(engine::Log::Contains("still logging"));
    EXPECT_GE(engine::Random::Value(), 0.0f);
    // The default width, which holds because of the reset at the top of the test.
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_EQ(Input::KeyCodeFromName("Up"), engine::KeyCode::UpArrow);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    engine::Ref<engine::ParticleSystem> sparks;
    {
        // An object built directly, outside any scene or world. Its component dies with it at the
        // end of the block, which clears the Ref.
        engine::SceneObject alone("Alone");
        sparks = &alone.AddComponent<engine::ParticleSystem>();
        EXPECT_TRUE(sparks);
    }
    EXPECT_FALSE(sparks);
}

TEST(ProcessStateTest, OneCallPutsTheProcessWideStateBackAndLeavesTheWorldAlone) {
    testing_support::TempFolder assets;
    std::filesystem::create_directories(assets.Path() / "Text");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything loads it.
    std::ofstream(assets.Path() / "Text" / "Note.txt", std::ios::binary) << "first";
    World world;
    world.Step(0.25f);
    engine::Physics::setGravity({1, 0, 0});

    engine::Log::Warning("before the reset");
    // A seed other than the default plus one draw, so that both the generator and its draw count
    // have something to put back.
    engine::Random::Seed(99);
    engine::Random::Value();
    engine::Screen::SetSize(10, 20);
    engine::Screen::SetDpi(300);
    engine::Resources::SetAssetsFolder(assets.String());
    ASSERT_NE(engine::Resources::LoadText("Text/Note"), nullptr);
    // This first miss logs a warning and marks the path as reported; the same miss is repeated
    // after the reset.
    EXPECT_EQ(engine::Resources::LoadText("Text/Missing"), nullptr);
    engine::Resources::RegisterTemplate("Test/Kept", [](engine::SceneObject&) {});
    World::RegisterScene("Test/KeptScene", [](engine::Scene&) {});
    engine::Application::SetVersion("9.9.9");
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::Application::SetPersistentDataPath((assets.Path() / "data").string());
    int opened = 0;
    // The handler refers to a local variable, so it may not stay installed after the test; the
    // reset removes it.
    engine::Application::SetOpenURLHandler([&](const std::string&) { ++opened; });
    engine::Application::Quit();

    engine::ResetProcessState();

    EXPECT_TRUE(engine::Log::Entries().empty());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
    // Read before the next line draws a number, which would raise the count.
    EXPECT_EQ(engine::Random::DrawCount(), 0u);
    // The first draw after the reset has to equal the first draw after Seed(0), which shows that
    // the reset restores that seed.
    const float afterReset = engine::Random::Value();
    engine::Random::Seed(0);
    EXPECT_EQ(engine::Random::Value(), afterReset);
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_EQ(engine::Screen::height(), 720);
    EXPECT_FLOAT_EQ(engine::Screen::dpi(), 96);
    // Asks whether both paths lead to the same directory, so a different spelling of the path
    // still passes.
    EXPECT_TRUE(std::filesystem::equivalent(engine::Resources::AssetsFolder(), FIREWORKS_ASSETS_DIR));
    // Loaded files are forgotten, and so are the paths already reported missing.
    engine::Resources::SetAssetsFolder(assets.String());
    // Rewritten after the reset: a text still cached from the first load would read "first".
    std::ofstream(assets.Path() / "Text" / "Note.txt", std::ios::binary) << "second";
    ASSERT_NE(engine::Resources::LoadText("Text/Note"), nullptr);
    EXPECT_EQ(*engine::Resources::LoadText("Text/Note"), "second");
    EXPECT_EQ(engine::Resources::LoadText("Text/Missing"), nullptr);
    // The reset emptied the log, so this one warning comes from the repeated miss. A count of 0
    // would mean the path was still remembered as reported.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u);
    // Registrations are code and stay.
    EXPECT_NE(engine::Resources::LoadTemplate("Test/Kept"), nullptr);
    EXPECT_NE(world.LoadScene("Test/KeptScene"), nullptr);
    EXPECT_EQ(engine::Application::version(), "1.0.0");
    EXPECT_EQ(engine::Application::platform(), engine::RuntimePlatform::Headless);
    EXPECT_NE(engine::Application::persistentDataPath(), (assets.Path() / "data").string());
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    engine::Application::OpenURL("https://example.org");
    EXPECT_EQ(opened, 0);
    // The world's own state is not the process's.
    EXPECT_EQ(engine::Time::time(), 0.25);
    EXPECT_EQ(engine::Physics::gravity(), engine::Vector3(1, 0, 0));
    // Needed again because the test has since pointed the assets folder at its temporary folder,
    // drawn random numbers and logged a warning, all of which would carry over into later tests.
    engine::ResetProcessState();
}

}  // namespace

namespace {

struct DestroyCounter : engine::Behaviour {
    // Points to a counter owned by the test, so the count can be read after the component is
    // freed. It has to be set before the object is destroyed, as OnDestroy writes through it
    // unchecked.
    int* destroyed = nullptr;
    void OnDestroy() override { ++*destroyed; }
};

TEST(LoadSceneInPlace, ReplacesTheActiveSceneKeepsThePersistentOneAndFreesTheOldAtFrameEnd) {
    testing_support::TestWorld world;
    // Registrations last for the whole process and survive a reset, so the name carries a prefix
    // of its own.
    engine::World::RegisterScene("Test/InPlace/Next", [](engine::Scene& scene) { scene.CreateObject("New"); });
    int destroyed = 0;
    auto& counter = world.scene.CreateObject("Old").AddComponent<DestroyCounter>();
    counter.destroyed = &destroyed;
    const engine::Ref<DestroyCounter> old = &counter;
    auto& kept = world.scene.CreateObject("Kept");
    // Moves the object to the persistent scene before the load, which is what spares it when the
    // active scene is replaced.
    world.world.DontDestroyOnLoad(kept);
    engine::Scene& other = world.world.CreateScene("Other");

    // An unknown name gives null and leaves the active scene untouched, with no OnDestroy called.
    EXPECT_EQ(world.world.LoadSceneInPlace("Test/InPlace/Missing"), nullptr);
    EXPECT_EQ(world.world.ActiveScene(), &world.scene);
    EXPECT_EQ(destroyed, 0);

    engine::Scene* next = world.world.LoadSceneInPlace("Test/InPlace/Next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(world.world.ActiveScene(), next);
    EXPECT_NE(next->Find("New"), nullptr);
    ASSERT_EQ(world.world.Scenes().size(), 2u);
    // The other scene keeps index 1 and the count stays at 2, so the new scene takes the old one's
    // place instead of being appended.
    EXPECT_EQ(world.world.Scenes()[1].get(), &other);
    // OnDestroy has already run inside the load call, although the component itself lives on until
    // the frame ends.
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(old);  // freed only when the frame ends
    world.world.Step(0.125f);
    EXPECT_FALSE(old);
    // Still 1: freeing the component does not call OnDestroy a second time.
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(world.world.PersistentScene().Find("Kept"), nullptr);
}

}  // namespace
