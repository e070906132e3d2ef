// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/TestWorld.h"
#include "toolkit/EventChain/CallFunctionLink.h"
#include "toolkit/EventChain/EventChain.h"
#include "toolkit/EventChain/EventLink.h"
#include "toolkit/EventChain/FadeCanvasGroupLink.h"
#include "toolkit/EventChain/MessengerLink.h"
#include "toolkit/EventChain/WaitLink.h"
#include "toolkit/Messaging/Messenger.h"

using toolkit::CallbackArgs;
using toolkit::CallFunctionLink;
using toolkit::EventChain;
using toolkit::EventLink;
using toolkit::EventLinkList;
using toolkit::FadeCanvasGroupLink;
using toolkit::Messenger;
using toolkit::MessengerLink;
using toolkit::WaitLink;

namespace {

// An eighth of a second: waits and fades land exactly on a frame.
constexpr float kEighth = 0.125f;

// A link that records its Stop calls and finishes only when told.
class ManualLink : public EventLink {
public:
    // Keeps the callback instead of calling it, so the chain waits on this link until the test
    // calls finish.
    void Trigger(EventChain& /*parent*/, std::function<void()> finishedCallback) override {
        ++triggers;
        finish = std::move(finishedCallback);
    }
    // Only counts. The stored callback stays usable after a stop, which lets a test imitate a link
    // that reports back late.
    void Stop() override { ++stops; }
    int triggers = 0;
    int stops = 0;
    // Empty until Trigger has run; calling it earlier would throw std::bad_function_call.
    std::function<void()> finish;
};

class EventChainTest : public ::testing::Test {
protected:
    // Listeners are kept in state shared by all tests, so each test starts with none.
    EventChainTest() { Messenger::RemoveAll(); }
    // The listeners capture this fixture. Left registered, they would write into a destroyed heard
    // list on a later message.
    ~EventChainTest() override { Messenger::RemoveAll(); }

    // Records, in order, each message heard (with its first float argument when it has one).
    void Listen(const std::string& message) {
        Messenger::On(message, toolkit::Callback(this, keyOf(message), [this, message](const CallbackArgs* args) {
                          std::string entry = message;
                          // The arguments may be null or empty, and then only the name is
                          // recorded. The pointer form of any_cast gives null for another type
                          // instead of throwing, so only an int is appended: "Args" with 7 becomes
                          // "Args(7)".
                          if (args && !args->empty())
                              if (const int* value = std::any_cast<int>(&args->front()))
                                  entry.append("(").append(std::to_string(*value)).append(")");
                          heard.push_back(entry);
                      }));
    }
    // Depends only on the text, so equal messages give equal keys.
    std::size_t keyOf(const std::string& message) { return std::hash<std::string>{}(message); }
    // Registers the listener before the link exists, so a message sent as early as inside Begin is
    // heard. Any Messenger::RemoveAll in a test must therefore come before this call.
    std::shared_ptr<EventLink> Message(const std::string& message) {
        Listen(message);
        return std::make_shared<MessengerLink>(message);
    }
    // Eight frames make one second, which is the basis of the frame counts below.
    void Frames(int count) { world.Step(count, kEighth); }

    testing_support::TestWorld world;
    std::vector<std::string> heard;
};

TEST_F(EventChainTest, LinksThatFinishAtOnceRunInOrderInsideBegin) {
    // The "Args" link is built directly further down, without the Message helper, so its listener
    // has to be registered by hand.
    Listen("Args");
    EventChain* runner = EventChain::Begin(EventLinkList{
        Message("First"),
        std::make_shared<CallFunctionLink>(
            [this](const CallbackArgs* args) { heard.push_back(args ? "call with args" : "call without args"); }),
        std::make_shared<CallFunctionLink>(
            [this](const CallbackArgs* args) {
                // A failed ASSERT in a lambda leaves only the lambda, not the test; here it keeps
                // the next line from using a null pointer.
                ASSERT_NE(args, nullptr);
                heard.push_back(std::string("call ").append(std::any_cast<std::string>(args->at(0))));
            },
            CallbackArgs{std::string("x")}),
        std::make_shared<MessengerLink>("Args", CallbackArgs{7}),
        Message("Last"),
    });
    ASSERT_NE(runner, nullptr);
    // No frame has been stepped yet, so every link must have been triggered from within Begin
    // itself.
    EXPECT_EQ(heard, (std::vector<std::string>{"First", "call without args", "call x", "Args(7)", "Last"}));
    EXPECT_TRUE(runner->IsFinished);
    EXPECT_FALSE(runner->IsRunning);
    EXPECT_EQ(runner->sceneObject().name, "EventChain");
    // Begin without an object uses the shared runner, the same one that GetInstance returns.
    EXPECT_EQ(EventChain::GetInstance(), runner);
}

// A null list is treated like an empty one: the chain counts as finished right away and still
// returns a runner.
TEST_F(EventChainTest, AnEmptyChainIsFinishedInsideBegin) {
    for (EventChain* runner :
         {EventChain::Begin(EventLinkList{}), EventChain::Begin(std::shared_ptr<EventLinkList>())}) {
        ASSERT_NE(runner, nullptr);
        EXPECT_TRUE(runner->IsFinished);
        EXPECT_FALSE(runner->IsRunning);
    }
}

TEST_F(EventChainTest, AWaitFinishesOnTheFirstFrameItsSecondsHavePassed) {
    EventChain* runner = EventChain::Begin(EventLinkList{std::make_shared<WaitLink>(1.0f), Message("After")});
    // Seven frames add up to 0.875 s, short of the full second. The eighth reaches exactly 1.0, as
    // an eighth has an exact binary value and the sum gathers no rounding error.
    for (int frame = 1; frame <= 7; ++frame) {
        Frames(1);
        ASSERT_TRUE(heard.empty()) << frame;
    }
    EXPECT_TRUE(runner->IsRunning);
    Frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"After"});
    EXPECT_TRUE(runner->IsFinished);
}

TEST_F(EventChainTest, AStoppedWaitRunsOutButTheChainGoesNoFurther) {
    EventChain* runner = EventChain::Begin(EventLinkList{std::make_shared<WaitLink>(1.0f), Message("After")});
    Frames(4);
    runner->Stop();
    // Sixteen frames are two seconds, well past the end of the wait, so a chain that still reacted
    // to it would have sent "After" by now.
    Frames(16);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(runner->IsRunning);
    // Stopping isn't finishing: both flags are false afterwards, so code that waits for IsFinished
    // won't see a stopped chain end.
    EXPECT_FALSE(runner->IsFinished);
}

TEST_F(EventChainTest, AChainPausedWhenItsWaitEndsStaysOnThatLinkUntilCalledOn) {
    EventChain* runner =
        EventChain::Begin(EventLinkList{std::make_shared<WaitLink>(1.0f), Message("Second"), Message("Third")});
    Frames(4);
    runner->Pause(true);
    Frames(8);  // the wait ends while held: its callback is dropped
    // Resuming doesn't make up for the dropped callback. The chain stays on the wait link and
    // still reports that it is running, so something has to move it on from outside.
    runner->Pause(false);
    Frames(8);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(runner->IsRunning);
    // Moves past the wait by hand. Both messages finish at once, so this one call runs the chain
    // to its end.
    runner->CallNextEvent();
    EXPECT_EQ(heard, (std::vector<std::string>{"Second", "Third"}));
    EXPECT_TRUE(runner->IsFinished);
}

TEST_F(EventChainTest, AChainResumedBeforeItsWaitEndsGoesOnAsIfNeverPaused) {
    EventChain::Begin(EventLinkList{std::make_shared<WaitLink>(1.0f), Message("After")});
    Frames(2);
    EventChain::GetInstance()->Pause(true);
    // Frames spent paused still count for the wait: 2 + 2 + 3 = 7 frames give 0.875 s, and the
    // eighth ends it. The pause matters only if it is still on at that moment.
    Frames(2);
    EventChain::GetInstance()->Pause(false);
    Frames(3);
    EXPECT_TRUE(heard.empty());
    Frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"After"});
}

// The base link doesn't report that it has finished, so a derived link that forgets to call its
// callback holds up the chain in the same way.
TEST_F(EventChainTest, ALinkOfTheBaseTypeStallsItsChain) {
    EventChain* runner =
        EventChain::Begin(EventLinkList{Message("Before"), std::make_shared<EventLink>(), Message("After")});
    Frames(16);
    EXPECT_EQ(heard, std::vector<std::string>{"Before"});
    EXPECT_TRUE(runner->IsRunning);
    EXPECT_FALSE(runner->IsFinished);
}

TEST_F(EventChainTest, BeginOnARunningObjectsRunnerStopsItsLinkAndReusesIt) {
    engine::SceneObject& object = world.scene.CreateObject("Intro");
    auto first = std::make_shared<ManualLink>();
    EventChain* runner = EventChain::Begin(&object, EventLinkList{first, Message("Old")});
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(&runner->sceneObject(), &object);
    EXPECT_EQ(first->triggers, 1);

    auto second = std::make_shared<ManualLink>();
    // The object already has a runner, so it is reused and its running link is stopped first. The
    // component count below confirms that no second runner was added.
    EXPECT_EQ(EventChain::Begin(&object, EventLinkList{second, Message("New"), Message("Newer")}), runner);
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(object.GetComponents<EventChain>().size(), 1u);
    EXPECT_EQ(second->triggers, 1);
    // The old link calls back into the runner it was given, which now runs the new chain.
    first->finish();
    // The late callback moves the runner past the second link, which hasn't finished itself, and
    // both messages follow. A callback isn't tied to the link or the list it was made for.
    EXPECT_EQ(heard, (std::vector<std::string>{"New", "Newer"}));
    EXPECT_TRUE(runner->IsFinished);
    // A finished runner is not running, so beginning again stops nothing.
    EventChain::Begin(&object, EventLinkList{Message("Again")});
    EXPECT_EQ(second->stops, 0);
}

TEST_F(EventChainTest, BeginTwiceOnTheSharedRunnerReplacesTheChainWithoutStoppingIt) {
    auto first = std::make_shared<ManualLink>();
    EventChain* runner = EventChain::Begin(EventLinkList{first, Message("Old")});
    auto second = std::make_shared<ManualLink>();
    EXPECT_EQ(EventChain::Begin(EventLinkList{second, Message("New")}), runner);
    // Unlike Begin on an object with a running chain, Begin on the shared runner doesn't stop the
    // current link; a caller who needs that must call Stop first.
    EXPECT_EQ(first->stops, 0);
    second->finish();
    EXPECT_EQ(heard, std::vector<std::string>{"New"});
}

TEST_F(EventChainTest, StopTellsTheCurrentLinkAndOnlyThatOne) {
    auto done = std::make_shared<ManualLink>();
    auto current = std::make_shared<ManualLink>();
    auto later = std::make_shared<ManualLink>();
    EventChain* runner = EventChain::Begin(EventLinkList{done, current, later});
    // Finishing the first link triggers the second within this same call, so Stop finds the second
    // one as the current link.
    done->finish();
    runner->Stop();
    EXPECT_EQ(done->stops, 0);
    EXPECT_EQ(current->stops, 1);
    EXPECT_EQ(later->stops, 0);
    runner = EventChain::Begin(EventLinkList{});
    // An empty chain has no current link, so Stop must not read from the list.
    runner->Stop();  // past the end: nothing to tell
}

TEST_F(EventChainTest, BeginWithAGoneObjectUsesTheSharedRunner) {
    engine::SceneObject& object = world.scene.CreateObject("Gone");
    engine::Destroy(&object);
    // The object is marked as destroyed but not freed, as no frame has passed since. Its address
    // can still be used here, and Begin must notice the mark and not attach a runner to it.
    EventChain* runner = EventChain::Begin(&object, EventLinkList{});
    EXPECT_EQ(runner, EventChain::GetInstance());
    EXPECT_EQ(object.GetComponent<EventChain>(), nullptr);
}

TEST_F(EventChainTest, TheListIsSharedSoLinksAddedLaterRunToo) {
    auto list = std::make_shared<EventLinkList>();
    auto gate = std::make_shared<ManualLink>();
    list->push_back(gate);
    EventChain::Begin(list);
    // The chain holds the same list and looks at its length only when it moves on, so a link
    // appended while the gate is open to finish is still run.
    list->push_back(Message("Added"));
    gate->finish();
    EXPECT_EQ(heard, std::vector<std::string>{"Added"});
}

// --- Fades ---------------------------------------------------------------------------------------

struct GroupLook {
    float alpha;
    bool interactable;
    bool blocksRaycasts;
};

// The label goes into each failure message, since one test checks both directions at several
// moments.
void ExpectLook(const engine::CanvasGroup& group, GroupLook look, const std::string& label) {
    EXPECT_FLOAT_EQ(group.alpha, look.alpha) << label;
    EXPECT_EQ(group.interactable, look.interactable) << label;
    EXPECT_EQ(group.blocksRaycasts, look.blocksRaycasts) << label;
}

TEST_F(EventChainTest, AFadeJumpsToItsStartMovesByFrameTimeAndEndsExactlyWithTheEndsFlags) {
    struct Case {
        float direction;
        GroupLook start, before, end;
        float halfWay;
    };
    // A fade of 2 s takes 16 frames, so each one moves alpha by 0.125 / 2 = 0.0625. After 8 frames
    // it is at 0.5, and after 15 at 0.9375 when fading in or 0.0625 when fading out.
    const Case cases[] = {
        {FadeCanvasGroupLink::FadeIn, {0, false, false}, {0.9375f, false, false}, {1, true, true}, 0.5f},
        {FadeCanvasGroupLink::FadeOut, {1, true, true}, {0.0625f, true, true}, {0, false, false}, 0.5f},
    };
    for (const Case& c : cases) {
        const std::string label = c.direction > 0 ? "in" : "out";
        auto& group = world.scene.CreateObject("Panel").AddComponent<engine::CanvasGroup>();
        group.alpha = 0.5f;  // any alpha: the fade starts from its own end
        // Both flags are set to the opposite of the expected start, so the first check passes only
        // if the fade really writes them.
        group.interactable = !c.start.interactable;
        group.blocksRaycasts = !c.start.blocksRaycasts;
        heard.clear();
        // Drops the listener of the previous pass before Message registers a new one in the
        // statement below.
        Messenger::RemoveAll();
        EventChain::Begin(
            EventLinkList{std::make_shared<FadeCanvasGroupLink>(&group, c.direction, 2.0f), Message("Faded")});
        ExpectLook(group, c.start, label + " at once");
        Frames(8);
        // Only alpha moves during the fade. The flags keep their start values until the last
        // frame, so a panel fading in doesn't take input early.
        ExpectLook(group, {c.halfWay, c.start.interactable, c.start.blocksRaycasts}, label + " half way");
        Frames(7);
        ExpectLook(group, c.before, label + " a frame before the end");
        EXPECT_TRUE(heard.empty()) << label;
        Frames(1);
        ExpectLook(group, c.end, label + " at the end");
        EXPECT_EQ(heard, std::vector<std::string>{"Faded"}) << label;
    }
}

TEST_F(EventChainTest, AFadeWhoseGroupGoesAwayEndsAndLetsTheChainGoOn) {
    auto& group = world.scene.CreateObject("Panel").AddComponent<engine::CanvasGroup>();
    EventChain::Begin(EventLinkList{std::make_shared<FadeCanvasGroupLink>(&group, FadeCanvasGroupLink::FadeOut, 2.0f),
                                    Message("Next")});
    Frames(2);
    engine::Destroy(&group.sceneObject());
    Frames(1);  // freed at the end of this frame
    // The group still existed during that frame's step, so the fade went on as usual. It notices
    // the loss on the next step and then reports that it has finished.
    EXPECT_TRUE(heard.empty());
    Frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"Next"});
}

TEST_F(EventChainTest, AFadeOfNoDurationEndsAtItsFirstStepAndOneWithoutAGroupAtOnce) {
    for (const float direction : {FadeCanvasGroupLink::FadeIn, FadeCanvasGroupLink::FadeOut}) {
        auto& group = world.scene.CreateObject("Panel").AddComponent<engine::CanvasGroup>();
        heard.clear();
        Messenger::RemoveAll();
        EventChain::Begin(
            EventLinkList{std::make_shared<FadeCanvasGroupLink>(&group, direction, 0.0f), Message("Faded")});
        // Even with no duration the end state comes with a frame step, so the result is checked
        // after one frame.
        Frames(1);
        const bool in = direction > 0;
        ExpectLook(group, {in ? 1.0f : 0.0f, in, in}, in ? "in" : "out");
        EXPECT_EQ(heard, std::vector<std::string>{"Faded"});
    }
    heard.clear();
    Messenger::RemoveAll();
    // Without a group there is nothing to step, so the link finishes inside Begin and the message
    // is heard with no frame in between.
    EventChain::Begin(EventLinkList{std::make_shared<FadeCanvasGroupLink>(nullptr, FadeCanvasGroupLink::FadeIn, 1.0f),
                                    Message("Faded")});
    EXPECT_EQ(heard, std::vector<std::string>{"Faded"});
}

TEST_F(EventChainTest, WaitsAndFadesEndWithTheirRunner) {
    engine::SceneObject& object = world.scene.CreateObject("Host");
    auto& group = world.scene.CreateObject("Panel").AddComponent<engine::CanvasGroup>();
    EventChain::Begin(&object,
                      EventLinkList{std::make_shared<FadeCanvasGroupLink>(&group, FadeCanvasGroupLink::FadeIn, 1.0f),
                                    Message("Next")});
    Frames(2);
    engine::Destroy(&object);  // freed at the end of the next frame, after one more step
    Frames(16);
    // Each frame adds 0.125 to this 1 s fade. Two frames before the destroy and one more before
    // the object is freed make 0.375, and alpha then stays there because the fade runs on the
    // destroyed runner.
    EXPECT_FLOAT_EQ(group.alpha, 0.375f);
    // The group itself still exists, but with the runner gone nothing is left to trigger the next
    // link.
    EXPECT_TRUE(heard.empty());
}

}  // namespace
