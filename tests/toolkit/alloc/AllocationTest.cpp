// SPDX-License-Identifier: GPL-3.0-or-later
// The per-frame paths of the timers, the message buses, the state machine and the touch
// manager allocate nothing once warm. Counted with a replaced global operator new (see
// CMakeLists.txt).
#ifdef FIREWORKS_ALLOCATION_TESTS

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/AllocationCounter.h"
#include "toolkit/Messaging/Callback.h"
#include "toolkit/Messaging/LocalMessenger.h"
#include "toolkit/Messaging/Messenger.h"
#include "toolkit/StateMachine/StateMachine.h"
#include "toolkit/StateMachine/StateMachineState.h"
#include "toolkit/Timing/Timer.h"
#include "toolkit/Touch/TouchManager.h"

namespace {

// Each measurement runs a piece of work between two readings of a global allocation counter and
// compares the growth with an expected number. The first three tests establish that the counter
// notices allocations of different forms and from another thread; the rest rely on that to expect
// zero over a long loop. Those loop tests do their setup and any warming before the count starts,
// and check afterwards that the loop really did its work, since an idle loop would also count
// zero. Messenger, Time and Input are used through static calls, so the tests clear or set what
// they need of them.
template <class F>
std::size_t AllocationsDuring(F&& work) {
    // The counter is read, not reset, so earlier allocations drop out of the result: 500 before
    // and 501 after gives 1.
    const std::uint64_t before = testing_support::AllocationCount();
    work();
    return static_cast<std::size_t>(testing_support::AllocationCount() - before);
}

// Long enough that an allocation made only now and then, such as a list growing, has a chance to
// show. At 0.02 s a frame it is 20 s of engine time.
constexpr int kFrames = 1000;

TEST(AllocationTest, TheCountingOperatorNewSeesAllocations) {
    static std::unique_ptr<std::string> kept;  // kept, so the allocation cannot be optimised away
    // The string object takes one allocation and its 100 characters normally another. Only the
    // lower bound is checked, as the exact number is the library's affair.
    EXPECT_GE(AllocationsDuring([] { kept = std::make_unique<std::string>(100, 'x'); }), 1u);
}

// One count per allocation whatever its form or size (direct calls, which the compiler may not
// leave out); freeing counts nothing.
TEST(AllocationTest, EveryFormOfNewCountsOnce) {
    // Pairs each form of allocation with its matching release, because memory from new[] must not
    // go to plain delete. The lambdas capture nothing, so they convert to plain function pointers
    // and calling them adds no allocation.
    struct Form {
        const char* name;
        void* (*allocate)(std::size_t);
        void (*free)(void*);
    };
    const Form forms[] = {
        {"new", [](std::size_t n) { return ::operator new(n); }, [](void* p) { ::operator delete(p); }},
        {"new[]", [](std::size_t n) { return ::operator new[](n); }, [](void* p) { ::operator delete[](p); }},
        {"nothrow new", [](std::size_t n) { return ::operator new(n, std::nothrow); },
         [](void* p) { ::operator delete(p, std::nothrow); }},
        {"nothrow new[]", [](std::size_t n) { return ::operator new[](n, std::nothrow); },
         [](void* p) { ::operator delete[](p, std::nothrow); }},
    };
    for (const Form& form : forms) {
        // Zero is included because a request for no bytes must still return a usable, non-null
        // pointer and count as one allocation.
        for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1} << 20}) {
            void* p = nullptr;
            EXPECT_EQ(AllocationsDuring([&] { p = form.allocate(size); }), 1u) << form.name << " of " << size;
            EXPECT_NE(p, nullptr) << form.name << " of " << size;
            EXPECT_EQ(AllocationsDuring([&] { form.free(p); }), 0u) << form.name << " of " << size;
        }
    }
}

// Work handed to another thread is counted too.
TEST(AllocationTest, AllocationsOfOtherThreadsCount) {
    // Steps the two threads through a fixed order: 0 while waiting, 1 when the other thread may
    // allocate, 2 when it has done so.
    std::atomic<int> step{0};
    void* p = nullptr;
    // Started before the count, since creating a thread may allocate by itself.
    std::thread other([&] {
        while (step.load() != 1) std::this_thread::yield();
        p = ::operator new(32);
        // Stored after p is written, so whoever reads 2 also sees the pointer.
        step.store(2);
    });
    EXPECT_EQ(AllocationsDuring([&] {
                  // The measured work must wait for step 2; otherwise the second reading could
                  // come before the other thread's allocation.
                  step.store(1);
                  while (step.load() != 2) std::this_thread::yield();
              }),
              1u);
    other.join();
    ::operator delete(p);
}

TEST(AllocationTest, TimerChecksAllocateNothing) {
    engine::World world;
    toolkit::Timer timer(0.5f);
    toolkit::Timer once(0.1f, true);
    int fired = 0;
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < kFrames; ++i) {
                      engine::Time::BeginFrame(0.02f);  // time by hand: only the timers are measured
                      if (timer.Check()) {
                          timer.Reset();
                          ++fired;
                      }
                      fired += once.Check() ? 1 : 0;
                      // The results of these two calls are ignored: they are here so that their
                      // cost is counted too.
                      timer.Check(0.1f);
                      timer.DurationUntilNext();
                  }
              }),
              0u);
    // The 0.5 s timer alone should fire about 40 times in 20 s; the lower bound leaves room for
    // firing on frame boundaries and for rounding.
    EXPECT_GT(fired, 30);  // the loop did fire, about every 0.5 s of 20 s
}

// One counter serves every message the listener is registered for, so the test can check the sum.
struct Listener {
    int calls = 0;
    void OnMessage(const toolkit::CallbackArgs*) { ++calls; }
};

TEST(AllocationTest, FiringAnUnchangedListAllocatesNothingOnceWarm) {
    // The messenger is shared by the whole process, so listeners left by other tests would change
    // the counts.
    toolkit::Messenger::RemoveAll();
    Listener listeners[5];
    toolkit::LocalMessenger local;
    int lambdaCalls = 0;
    const toolkit::Callback lambda([&](const toolkit::CallbackArgs*) {
        ++lambdaCalls;
        toolkit::Messenger::Fire("Nested");  // a firing inside a firing uses a second copy
    });
    for (auto& l : listeners) {
        toolkit::Messenger::On("Global.Tick", toolkit::Callback(&l, &Listener::OnMessage));
        toolkit::Messenger::On("Nested", toolkit::Callback(&l, &Listener::OnMessage));
        local.On("Local.Tick", toolkit::Callback(&l, &Listener::OnMessage));
    }
    toolkit::Messenger::On("Global.Tick", lambda);
    const toolkit::CallbackArgs args{1.0f};
    // Made before the count starts, so that building the string is not measured.
    const std::string name = "Global.Tick";
    toolkit::Messenger::Fire(name, args);  // warm: the copies get their capacity
    local.Fire("Local.Tick");

    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < kFrames; ++i) {
                      toolkit::Messenger::Fire(name, args);
                      local.Fire("Local.Tick");
                      // A name without listeners must cost nothing either.
                      toolkit::Messenger::Fire("Nobody.Listens");
                  }
              }),
              0u);
    // The extra call is the warming one.
    EXPECT_EQ(lambdaCalls, kFrames + 1);
    // Each round reaches a listener three times: by Global.Tick, by Nested from inside the lambda,
    // and by Local.Tick. With the warming round that is 3 x 1001 = 3003.
    EXPECT_EQ(listeners[0].calls, 3 * (kFrames + 1));
    // The registered callbacks point at locals of this test, so they must be gone before it
    // returns.
    toolkit::Messenger::RemoveAll();
}

// Supplies its behaviour by overriding the hooks, where the other state in the test is given
// functions. Its check names no next state, so the machine stays in it.
class OverridingState : public toolkit::StateMachineState {
public:
    int updates = 0;

protected:
    std::optional<std::string> CheckFn() override { return std::nullopt; }
    void UpdateFn() override { ++updates; }
};

TEST(AllocationTest, TheStateMachineStepAllocatesNothing) {
    engine::World world;
    auto& scene = world.CreateScene("Test");
    auto& host = scene.CreateObject("GamePlayScene");
    int updates = 0;
    int checks = 0;
    std::string big(64, 'x');  // a capture too large for std::function's small buffer
    auto functional = std::make_shared<toolkit::StateMachineState>(
        "Functional",
        [&checks, big]() -> std::optional<std::string> {
            ++checks;
            // big holds 64 characters, so this returns nullopt and the state is never left on its
            // own.
            return big.empty() ? std::optional<std::string>("never") : std::nullopt;
        },
        [&updates, big] { updates += big.empty() ? 0 : 1; });
    auto overriding = std::make_shared<OverridingState>();
    auto& machine = toolkit::StateMachine::Initialize(host, {functional, overriding});
    // Warms the machine outside the count; this is the extra update expected below.
    machine.Update();

    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < kFrames; ++i) machine.Update();
              }),
              0u);
    EXPECT_EQ(updates, kFrames + 1);

    // The switch itself is not measured, but the first update after it is. Exactly kFrames updates
    // also shows that switching runs none.
    machine.SwitchState("OverridingState");
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < kFrames; ++i) machine.Update();
              }),
              0u);
    EXPECT_EQ(overriding->updates, kFrames);
}

// Known ids reuse the records and storage of the refresh before, for fingers and the mouse alike.
TEST(AllocationTest, RefreshingTheTouchesOfKnownIdsAllocatesNothing) {
    using engine::Input;
    using engine::InputEvent;
    for (const bool touchScreen : {true, false}) {
        SCOPED_TRACE(touchScreen);
        engine::World world;
        auto& camera = world.CreateScene("Touches").CreateObject("Main Camera");
        camera.tag = engine::Camera::kMainTag;
        camera.AddComponent<engine::Camera>();
        Input::SetTouchSupported(touchScreen);
        auto frame = [](float x) {
            for (int id = 0; id < 3; ++id) {
                // The heights 0, 10 and 20 keep the three fingers apart.
                Input::Enqueue(InputEvent::TouchAt(id, engine::TouchPhase::Moved, x, 10.0f * static_cast<float>(id)));
                Input::Enqueue(InputEvent::Mouse(id, true, x, 10));
            }
            engine::Time::BeginFrame(0.02f);  // time and input by hand: only the refresh is measured
            Input::BeginFrame(0.02f);
        };
        // The fingers begin before the first frame moves them, so the measured frames only meet
        // ids that are already known.
        for (int id = 0; id < 3; ++id) Input::Enqueue(InputEvent::TouchAt(id, engine::TouchPhase::Began, 0, 0));
        frame(0);
        // Three fingers and three buttons, on either kind of device.
        ASSERT_EQ(toolkit::TouchManager::GetTouches().size(), 6u);
        std::size_t seen = 0;
        EXPECT_EQ(AllocationsDuring([&] {
                      for (int i = 1; i <= kFrames; ++i) {
                          // The position changes from frame to frame, so the records have to be
                          // updated rather than left as they are.
                          frame(static_cast<float>(i % 100));
                          seen += toolkit::TouchManager::GetTouches().size();
                          // A second request in the same frame must return the same six touches,
                          // again without allocating: 6 + 6 a frame, 12000 in all.
                          seen += toolkit::TouchManager::GetTouches().size();
                      }
                  }),
                  0u);
        EXPECT_EQ(seen, 12u * kFrames);
    }
    // The setting is static and would otherwise carry over into later tests.
    Input::SetTouchSupported(false);
}

}  // namespace

#endif  // FIREWORKS_ALLOCATION_TESTS
