// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "toolkit/Messaging/Callback.h"
#include "toolkit/Messaging/LocalMessenger.h"
#include "toolkit/Messaging/Messenger.h"

using toolkit::Callback;
using toolkit::CallbackArgs;
using toolkit::LocalMessenger;
using toolkit::Messenger;

namespace {

// Every listener writes its tag into one shared journal, so tests can read the call order.
struct Journal {
    // Grows by one entry per listener call, in call order. Tests that fire more than once clear it
    // in between, so the next expectation covers the later firing alone.
    std::vector<std::string> calls;
    // Holds the pointers as received, without copying what they point to, so an entry may be read
    // only while the array passed to Fire is still alive. A null entry records a firing without
    // arguments.
    std::vector<const CallbackArgs*> args;
};

// Its callbacks are bound to its own address, so a listener must stay in place and outlive each
// firing that can still reach it. Tests therefore keep listeners as locals and leave them unmoved.
struct Listener {
    Listener(Journal& into, std::string name) : journal(into), tag(std::move(name)) {}
    // Tag and argument pointer are pushed together, so as long as OnMessage alone is used,
    // calls[i] and args[i] describe the same call.
    void OnMessage(const CallbackArgs* a) {
        journal.calls.push_back(tag);
        journal.args.push_back(a);
    }
    // Adds a tag but no argument pointer, so after a call to it the two journal vectors no longer
    // line up. The suffix shows which of the two methods ran.
    void OnOther(const CallbackArgs*) { journal.calls.push_back(tag + ".other"); }
    // Builds a new Callback on each call. Passing a.Bound() to On and again to Un therefore also
    // relies on two separately built callbacks comparing equal.
    Callback Bound() { return Callback(this, &Listener::OnMessage); }

    // A reference, so several listeners append to one list and their relative order is kept. The
    // journal has to be declared before the listeners that use it.
    Journal& journal;
    std::string tag;
};

void FreeA(const CallbackArgs*) {}
void FreeB(const CallbackArgs*) {}

// Messenger is used through static calls, so its registrations outlast a single test. Clearing
// before and after keeps listeners bound to one test's dead locals from being called by the next
// test.
class MessengerTest : public ::testing::Test {
protected:
    void SetUp() override { Messenger::RemoveAll(); }
    void TearDown() override { Messenger::RemoveAll(); }
    Journal journal;
};

// Un finds what to remove by this equality, so the table fixes which registrations count as the
// same: object plus method, the free function, or target plus key. A plain lambda equals just the
// copies made from its own Callback.
TEST(CallbackTest, EqualityFollowsTheBindingNotTheInstance) {
    Journal journal;
    Listener a(journal, "a");
    Listener b(journal, "b");
    // Wrapped in a Callback once; the table then copies that Callback, which keeps its identity.
    // Wrapping the same closure twice, as the "two lambdas" row does with noop, gives two unequal
    // callbacks.
    auto lambda = Callback([](const CallbackArgs*) {});
    // Serves purely as an address to key callbacks on; its value is not read.
    int target = 0;
    auto noop = [](const CallbackArgs*) {};
    struct Case {
        const char* what;
        Callback left;
        Callback right;
        bool equal;
    };
    // The "same target and key" row pairs two different lambdas and still expects equality: with a
    // key given, the function itself takes no part in the comparison. The row with key 0 on &a
    // shows that a keyed callback does not match a member binding on the same object.
    const std::vector<Case> cases = {
        {"same object and method, built twice", a.Bound(), Callback(&a, &Listener::OnMessage), true},
        {"same object, other method", a.Bound(), Callback(&a, &Listener::OnOther), false},
        {"other object, same method", a.Bound(), b.Bound(), false},
        {"same free function", Callback(&FreeA), Callback(&FreeA), true},
        {"other free function", Callback(&FreeA), Callback(&FreeB), false},
        {"a lambda and its copy", lambda, lambda, true},
        {"two lambdas", Callback(noop), Callback(noop), false},
        {"same target and key", Callback(&target, 1, noop), Callback(&target, 1, [](const CallbackArgs*) {}), true},
        {"same target, other key", Callback(&target, 1, noop), Callback(&target, 2, noop), false},
        {"keyed lambda against a member binding", Callback(&a, 0, noop), a.Bound(), false},
        {"two empty callbacks", Callback(), Callback(), true},
        {"empty against bound", Callback(), a.Bound(), false},
    };
    // The label is streamed into the failure text, since every row fails at this same line.
    for (const auto& c : cases) EXPECT_EQ(c.left == c.right, c.equal) << c.what;
}

TEST_F(MessengerTest, FireOfAnUnknownMessageDoesNothing) {
    Listener a(journal, "a");
    // A listener under a similar name is needed here: with an empty bus the journal would stay
    // empty even if names were matched loosely.
    Messenger::On("Known", a.Bound());
    Messenger::Fire("Unknown");
    Messenger::Fire("known");  // names are case-sensitive
    EXPECT_TRUE(journal.calls.empty());
    // Firing must look the name up without creating a list for it.
    EXPECT_FALSE(Messenger::HasList("Unknown"));
}

// The same callback may be registered twice and then runs twice. With a, b, a registered, one Un
// takes out the first a and leaves b, a; removing the last one would give a, b, and removing both
// would give b alone.
TEST_F(MessengerTest, ListenersRunInRegistrationOrderAndOneUnRemovesTheEarliestOfTwins) {
    Listener a(journal, "a");
    Listener b(journal, "b");
    Messenger::On("M", a.Bound());
    Messenger::On("M", b.Bound());
    Messenger::On("M", a.Bound());
    Messenger::Fire("M");
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"a", "b", "a"}));

    journal.calls.clear();
    Messenger::Un("M", Callback(&a, &Listener::OnMessage));  // built anew
    Messenger::Fire("M");
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"b", "a"}));
}

// Each Un misses in a different way: another object, another method, an unknown message and an
// empty callback. The single call to a at the end shows that none of them took out the real
// registration.
TEST_F(MessengerTest, UnOfWhatIsNotRegisteredChangesNothing) {
    Listener a(journal, "a");
    Listener b(journal, "b");
    Messenger::On("M", a.Bound());
    Messenger::Un("M", b.Bound());
    Messenger::Un("M", Callback(&a, &Listener::OnOther));
    Messenger::Un("Other", a.Bound());
    Messenger::Un("M", Callback());
    Messenger::RemoveAll("Other");
    Messenger::Fire("M");
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"a"}));
    // Neither Un nor RemoveAll may leave an empty list behind for a message that nobody ever
    // registered.
    EXPECT_FALSE(Messenger::HasList("Other"));
}

// Un removes a listener but keeps the list, so HasList stays true with a count of 0. RemoveAll
// with a name drops the list itself, after which HasList is false.
TEST_F(MessengerTest, AnEmptiedListStaysAndFiresNobody) {
    Listener a(journal, "a");
    Messenger::On("M", a.Bound());
    Messenger::Un("M", a.Bound());
    Messenger::Fire("M");
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_TRUE(Messenger::HasList("M"));
    EXPECT_EQ(Messenger::CountOf("M"), 0u);
}

// The first firing runs self and victim although both are unsubscribed by then, and leaves out
// late although it is already registered. The second runs late alone, which shows that the changes
// were applied to the list meanwhile.
TEST_F(MessengerTest, ChangesDuringAFiringTakeEffectAtTheNextFiring) {
    Listener late(journal, "late");
    Listener victim(journal, "victim");
    bool first = true;
    // Declared before it is assigned because the lambda has to pass its own callback to Un. It is
    // captured by reference, so by the time it runs it sees the assigned value, which equals the
    // copy held by the bus.
    Callback self;
    // Unsubscribes itself and the victim, and subscribes a late listener, on the first firing.
    self = Callback([&](const CallbackArgs*) {
        journal.calls.push_back("self");
        // Keeps a repeated call from subscribing late again. The tag is pushed before this check,
        // so an unwanted second call would still show in the journal.
        if (!first) return;
        first = false;
        Messenger::Un("M", self);
        Messenger::Un("M", victim.Bound());
        Messenger::On("M", late.Bound());
    });
    Messenger::On("M", self);
    Messenger::On("M", victim.Bound());

    Messenger::Fire("M");
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"self", "victim"}));

    journal.calls.clear();
    Messenger::Fire("M");
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"late"}));
}

// The outer listener fires Outer again at depth 0, so the nested firing runs in full: outer,
// inner, after. Then the first call resumes and fires Inner, and its own firing goes on to after.
// Together: outer, outer, inner, after, inner, after.
TEST_F(MessengerTest, AFiringFromInsideAListenerRunsToItsEndFirst) {
    Listener inner(journal, "inner");
    Listener after(journal, "after");
    int depth = 0;
    Messenger::On("Outer", Callback([&](const CallbackArgs*) {
                      journal.calls.push_back("outer");
                      // The postfix increment lets the first call through with 0 and stops the
                      // second with 1. Without this limit the listener would recurse without end.
                      if (depth++ < 1) Messenger::Fire("Outer");  // the same message, once more
                      Messenger::Fire("Inner");
                  }));
    Messenger::On("Outer", after.Bound());
    Messenger::On("Inner", inner.Bound());
    Messenger::Fire("Outer");
    EXPECT_EQ(journal.calls,
              (std::vector<std::string>{"outer", "outer", "inner", "after", "inner", "after"}));
}

// The exception passes out of Fire to the caller, and listeners registered after the throwing one
// are not reached in that firing.
TEST_F(MessengerTest, AThrowingListenerStopsTheFiringAndTheBusStillWorks) {
    Listener later(journal, "later");
    Messenger::On("M", Callback([](const CallbackArgs*) { throw std::runtime_error("listener failed"); }));
    Messenger::On("M", later.Bound());
    EXPECT_THROW(Messenger::Fire("M"), std::runtime_error);
    EXPECT_TRUE(journal.calls.empty());

    // Drops both listeners of M, the throwing one and later, so later has to be registered again
    // before the next firing.
    Messenger::RemoveAll("M");
    Messenger::On("M", later.Bound());
    Messenger::Fire("M");
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"later"}));
}

TEST_F(MessengerTest, ArgumentsReachEveryListenerAsTheSameArrayOrAsAbsent) {
    Listener a(journal, "a");
    Listener b(journal, "b");
    Messenger::On("M", a.Bound());
    Messenger::On("M", b.Bound());

    Messenger::Fire("M");
    ASSERT_EQ(journal.args.size(), 2u);
    // Firing without arguments hands over a null pointer, not an empty array, so a listener has to
    // check before it reads.
    EXPECT_EQ(journal.args[0], nullptr);
    EXPECT_EQ(journal.args[1], nullptr);

    journal.args.clear();
    // Kept as a named local so that its address can be compared with what the listeners received,
    // and so that the recorded pointers are still valid when they are read below.
    const CallbackArgs args{1.0f, std::string("two")};
    Messenger::Fire("M", args);
    ASSERT_EQ(journal.args.size(), 2u);
    EXPECT_EQ(journal.args[0], &args);
    EXPECT_EQ(journal.args[1], &args);
    // any_cast needs the exact stored type: the element was stored as a float, and asking for a
    // double would throw.
    EXPECT_EQ(std::any_cast<float>(journal.args[0]->at(0)), 1.0f);
}

// With a name RemoveAll drops that one list; without a name it drops them all.
TEST_F(MessengerTest, RemoveAllWithAndWithoutAMessage) {
    Listener a(journal, "a");
    Listener b(journal, "b");
    Messenger::On("A", a.Bound());
    Messenger::On("B", b.Bound());

    Messenger::RemoveAll("A");
    Messenger::Fire("A");
    Messenger::Fire("B");
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(Messenger::HasList("A"));

    Messenger::RemoveAll();
    Messenger::Fire("B");
    // The journal is not cleared in between, so the unchanged single "b" means that this second
    // firing of B reached nobody.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(Messenger::HasList("B"));
}

// All three buses use the same message name, so any shared storage would show up as extra calls in
// the journal or as a count that drops after one.RemoveAll().
TEST_F(MessengerTest, LocalMessengersAndTheGlobalBusNeverSeeEachOther) {
    Listener global(journal, "global");
    Listener first(journal, "first");
    Listener second(journal, "second");
    LocalMessenger one;
    LocalMessenger two;
    Messenger::On("M", global.Bound());
    one.On("M", first.Bound());
    two.On("M", second.Bound());

    one.Fire("M");
    two.Fire("M");
    Messenger::Fire("M");
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"first", "second", "global"}));

    one.RemoveAll();
    EXPECT_EQ(two.CountOf("M"), 1u);
    EXPECT_EQ(Messenger::CountOf("M"), 1u);
}

TEST_F(MessengerTest, AListenerMayDestroyTheLocalBusThatCallsIt) {
    auto bus = std::make_unique<LocalMessenger>();
    Listener after(journal, "after");
    // The bus is captured by reference, so reset() destroys it in the middle of its own Fire and
    // leaves the test's pointer null. Fire must not touch its members after a listener returns.
    bus->On("M", Callback([&](const CallbackArgs*) { bus.reset(); }));
    bus->On("M", after.Bound());
    bus->Fire("M");
    EXPECT_EQ(bus, nullptr);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"after"}));  // the copy was walked to its end
}

// A scene listener in the usual pattern: on in Start, off in OnDestroy with a fresh callback.
class PanelListener : public engine::Behaviour {
public:
    int calls = 0;
    // Set to false, it leaves the registration behind when the component is destroyed, the case in
    // which the bus itself has to notice that the target is gone.
    bool unsubscribeOnDestroy = true;
    // Registration waits for Start, so the listener hears nothing until the world has been
    // stepped.
    void Start() override { Messenger::On("Panel.Toggle", Callback(this, &PanelListener::OnToggle)); }
    void OnDestroy() override {
        // The fresh callback matches the one from Start because equality goes by object and
        // method; no copy has to be stored.
        if (unsubscribeOnDestroy) Messenger::Un("Panel.Toggle", Callback(this, &PanelListener::OnToggle));
    }
    void OnToggle(const CallbackArgs*) { ++calls; }
};

TEST_F(MessengerTest, SceneListenersUnsubscribeOnDestroyAndAFreedOneIsNeverCalled) {
    engine::World world;
    auto& scene = world.CreateScene("Test");
    auto& tidy = scene.CreateObject("Tidy").AddComponent<PanelListener>();
    auto& careless = scene.CreateObject("Careless").AddComponent<PanelListener>();
    careless.unsubscribeOnDestroy = false;
    // Runs Start on both components, which is what subscribes them.
    world.Step(0.1f);
    Messenger::Fire("Panel.Toggle");
    EXPECT_EQ(tidy.calls, 1);
    EXPECT_EQ(careless.calls, 1);

    engine::Destroy(tidy.sceneObject());
    engine::Destroy(careless.sceneObject());
    Messenger::Fire("Panel.Toggle");  // destroyed but not yet freed: still called
    // Read before the next Step, because that step frees the component and makes the reference
    // invalid.
    EXPECT_EQ(tidy.calls, 2);
    // Completes the destruction requested above: tidy unsubscribes in OnDestroy, and the memory of
    // both is released.
    world.Step(0.1f);

    EXPECT_EQ(Messenger::CountOf("Panel.Toggle"), 1u);  // the careless one stays registered
    Messenger::Fire("Panel.Toggle");                    // and is skipped, its memory being gone
}

// Counts its calls outside itself, so a call into a freed one shows without touching its memory.
class CountingListener : public engine::Behaviour {
public:
    static inline int calls = 0;
    void OnMessage(const CallbackArgs*) { ++calls; }
};

TEST_F(MessengerTest, AListenerBoundToAFreedBehaviourIsSkippedEvenOnceItsSlotIsTakenAgain) {
    engine::World world;
    auto& scene = world.CreateScene("Test");
    // The counter is static and would otherwise carry over from an earlier use.
    CountingListener::calls = 0;
    auto& gone = scene.CreateObject("Gone").AddComponent<CountingListener>();
    // Copied now, since gone may not be read once the step after Destroy has freed it.
    const std::uint32_t slot = gone.Id().index;
    LocalMessenger local;
    Messenger::On("M", Callback(&gone, &CountingListener::OnMessage));
    local.On("M", Callback(&gone, &CountingListener::OnMessage));
    Messenger::Fire("M");
    local.Fire("M");
    // One call through the global bus and one through the local one. Both must later skip the
    // freed target, so the total has to stay at 2.
    ASSERT_EQ(CountingListener::calls, 2);

    engine::Destroy(gone.sceneObject());
    world.Step(0.1f);
    Messenger::Fire("M");
    local.Fire("M");
    EXPECT_EQ(CountingListener::calls, 2);

    // New objects reuse freed registry slots; the old binding must still not match one of them.
    bool reused = false;
    // Objects are added until one takes the old slot, with 8 as an upper limit so that the loop
    // ends even if none does.
    for (int i = 0; i < 8 && !reused; ++i) {
        auto& object = scene.CreateObject("New");
        auto& listener = object.AddComponent<CountingListener>();
        // The slot belonged to a component, but scene objects carry ids with an index as well, so
        // either of the two new ids may be the one that takes it.
        reused = object.Id().index == slot || listener.Id().index == slot;
    }
    // Without a reused slot the firings below would pass for the wrong reason, so the test stops
    // here.
    ASSERT_TRUE(reused);
    Messenger::Fire("M");
    local.Fire("M");
    EXPECT_EQ(CountingListener::calls, 2);
    EXPECT_EQ(Messenger::CountOf("M"), 1u);  // skipped, not unregistered
}

}  // namespace
