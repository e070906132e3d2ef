// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "toolkit/StateMachine/StateMachine.h"
#include "toolkit/StateMachine/StateMachineState.h"
#include "toolkit/StateMachine/StateMachineStateBehaviour.h"

using toolkit::StateAction;
using toolkit::StateCheck;
using toolkit::StateMachine;
using toolkit::StateMachineState;
using toolkit::StateMachineStateBehaviour;
using Strings = std::vector<std::string>;

namespace {
namespace screens {

// Left empty because the tests need just its class name, which serves as the default state name
// without the enclosing namespaces.
class PlayState : public StateMachineState {};

// Built by overriding; the test sets what the check answers next.
class CountingState : public StateMachineState {
public:
    int starts = 0;
    int updates = 0;
    int ends = 0;
    // Holds one pending answer. Empty means the check asks for no switch.
    std::optional<std::string> answer;

protected:
    // Hands the answer out once and resets it, so a single assignment causes a single request and
    // later frames stay put.
    std::optional<std::string> CheckFn() override { return std::exchange(answer, std::nullopt); }
    void UpdateFn() override { ++updates; }
    void StartFn() override { ++starts; }
    void EndFn() override { ++ends; }
};

// Given a start function and overriding StartFn as well: the given one wins.
class BothWaysState : public StateMachineState {
public:
    // Supplies a start function but leaves check and update empty, so starting should use the
    // given function while updating falls back to the override.
    explicit BothWaysState(StateAction start) : StateMachineState("BothWays", {}, {}, std::move(start)) {}
    bool overrideStarted = false;
    bool overrideUpdated = false;

protected:
    void StartFn() override { overrideStarted = true; }
    void UpdateFn() override { overrideUpdated = true; }
};

}  // namespace screens

class StateMachineTest : public ::testing::Test {
protected:
    // The log is shared between tests, and several of them count its entries, so leftovers would
    // spoil those counts.
    void SetUp() override { engine::Log::Clear(); }

    // Looks the machine up on each call because the first start function runs inside `Initialize`,
    // before the test has the returned reference.
    std::string Current() const {
        auto* machine = host.GetComponent<StateMachine>();
        return machine ? machine->CurrentStateName() : "<no machine>";
    }
    // A state that writes each of its functions to the journal, with the current name at that moment.
    std::shared_ptr<StateMachineState> Recorded(const std::string& name, StateCheck check = {}) {
        // The functions capture the fixture and write to its journal, so they must not run after
        // the fixture is gone. The name is captured by value since the argument may be a
        // temporary.
        return std::make_shared<StateMachineState>(
            name, std::move(check), [this, name] { journal.push_back(name + ".update"); },
            [this, name] { journal.push_back(name + ".start@" + Current()); },
            [this, name] { journal.push_back(name + ".end@" + Current()); });
    }
    // Like Recorded, with an action after the journal line of the start or the end function.
    std::shared_ptr<StateMachineState> Acting(const std::string& name, StateAction afterStart,
                                              StateAction afterEnd = {}, StateCheck check = {}) {
        return std::make_shared<StateMachineState>(
            name, std::move(check), [this, name] { journal.push_back(name + ".update"); },
            [this, name, afterStart] {
                // The line is written before the action, so a switch made by the action appears
                // after it in the journal.
                journal.push_back(name + ".start@" + Current());
                if (afterStart) afterStart();
            },
            [this, name, afterEnd] {
                journal.push_back(name + ".end@" + Current());
                if (afterEnd) afterEnd();
            });
    }
    // Dereferences without a check, so it may be called just while the host has a machine, as from
    // inside a state function.
    StateMachine& Machine() { return *host.GetComponent<StateMachine>(); }
    // Every start comes while no state is entered and every end leaves the state last started.
    ::testing::AssertionResult StartsAndEndsAlternate() const {
        // An empty string stands for no state entered, which works as long as recorded states have
        // non-empty names.
        std::string entered;
        for (const std::string& line : journal) {
            const std::string name = line.substr(0, line.find('.'));
            // "Play.start@Play" gives the name "Play" and the word "start". An update line has no
            // '@', so the computed length becomes huge and `substr` stops at the end of the line,
            // giving "update", which both branches below ignore.
            const std::string what = line.substr(line.find('.') + 1, line.find('@') - line.find('.') - 1);
            if (what == "start") {
                if (!entered.empty()) return ::testing::AssertionFailure() << line << " while in " << entered;
                entered = name;
            } else if (what == "end") {
                if (entered != name) return ::testing::AssertionFailure() << line << " while in \"" << entered << '"';
                entered.clear();
            }
        }
        return ::testing::AssertionSuccess();
    }
    std::size_t InfoLines(const std::string& text) const {
        std::size_t n = 0;
        // Adds the comparison result, 1 or 0. The whole message must match, not a part of it.
        for (const auto& e : engine::Log::Entries()) n += e.level == engine::LogLevel::Info && e.message == text;
        return n;
    }

    // The world has to be declared first: the scene and the host below are references obtained
    // from it while the fixture is being built.
    engine::World world;
    engine::Scene& scene = world.CreateScene("Test");
    engine::SceneObject& host = scene.CreateObject("GamePlayScene");
    Strings journal;
};

TEST_F(StateMachineTest, EndRunsBeforeTheSwitchAndStartAfterItSoStartSeesItsOwnName) {
    auto& machine = StateMachine::Initialize(host, {Recorded("Menu"), Recorded("Play")});
    // The current name is already set when the start function runs, for the first state as well as
    // after a switch.
    EXPECT_EQ(journal, Strings{"Menu.start@Menu"});
    EXPECT_EQ(machine.CurrentStateName(), "Menu");

    machine.SwitchState("Play");
    EXPECT_EQ(journal, (Strings{"Menu.start@Menu", "Menu.end@Menu", "Play.start@Play"}));
}

TEST_F(StateMachineTest, SwitchesThatChangeNothing) {
    auto& machine = StateMachine::Initialize(host, {Recorded("Menu"), Recorded("Play")});
    journal.clear();
    machine.SwitchState("Menu");  // the current one: neither end nor start
    machine.SwitchState(std::nullopt);
    machine.SwitchState("Nowhere");
    machine.SwitchState("menu");  // ordinal comparison
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(machine.CurrentStateName(), "Menu");
    EXPECT_EQ(InfoLines("StateMachine on GamePlayScene could not switch to Nowhere."), 1u);
    EXPECT_EQ(InfoLines("StateMachine on GamePlayScene could not switch to menu."), 1u);
    // Two entries in total, one for each unknown name, so switching to the current state or to
    // nothing stays silent.
    EXPECT_EQ(engine::Log::Entries().size(), 2u);
}

TEST_F(StateMachineTest, ACheckThatSwitchesRunsTheNewStartAndUpdateInThatSameFrame) {
    bool leave = false;
    StateMachine::Initialize(
        host, {Recorded("Menu", [&]() -> std::optional<std::string> {
                   // The lambda spells out its return type because a string literal and
                   // `std::nullopt` would not deduce to a common one.
                   if (leave) return "Play";
                   return std::nullopt;
               }),
               Recorded("Play")});
    world.Step(0.1f);
    // The check comes first in a frame, and since it asks for nothing, Menu gets its update.
    EXPECT_EQ(journal, (Strings{"Menu.start@Menu", "Menu.update"}));

    journal.clear();
    leave = true;
    world.Step(0.1f);
    // Menu is left before its own update is reached, so it has no "Menu.update" here, and the new
    // state does not wait for the next frame.
    EXPECT_EQ(journal, (Strings{"Menu.end@Menu", "Play.start@Play", "Play.update"}));
}

TEST_F(StateMachineTest, ChecksThatKeepTheStateAndTheEmptyNameThatIsReportedEveryFrame) {
    struct Case {
        const char* what;
        std::optional<std::string> answer;
        // An empty name is a request for a state that does not exist, while `std::nullopt` is no
        // request at all. That is why just the former is logged.
        std::size_t infoLinesPerFrame;
    };
    const std::vector<Case> cases = {
        {"none", std::nullopt, 0},
        {"own name", "Menu", 0},
        {"empty name", "", 1},
    };
    for (const auto& c : cases) {
        engine::Log::Clear();
        journal.clear();
        // All rounds use the same host, so its machine is set up anew each time. Menu's start line
        // belongs to this round because the journal was cleared before it.
        auto& machine = StateMachine::Initialize(host, {Recorded("Menu", [&] { return c.answer; }), Recorded("Play")});
        machine.Update();
        machine.Update();
        EXPECT_EQ(journal, (Strings{"Menu.start@Menu", "Menu.update", "Menu.update"})) << c.what;
        EXPECT_EQ(InfoLines("StateMachine on GamePlayScene could not switch to ."), 2 * c.infoLinesPerFrame)
            << c.what;
    }
}

TEST_F(StateMachineTest, ASwitchFromInsideAStateFunctionIsCompleteBeforeItContinues) {
    std::string seenAfterSwitch;
    // Given a name and no functions, so it adds nothing to the journal.
    auto menu = std::make_shared<StateMachineState>("Menu");
    auto play = Recorded("Play");
    auto* menuRaw = menu.get();
    // This is the update function, since the check before it is empty. A switch made during an
    // update is carried out at once, unlike one made inside a start or end function.
    auto button = std::make_shared<StateMachineState>("Button", StateCheck{}, [&] {
        // Menu is registered but is not the current state. Its request still reaches the shared
        // machine through its parent.
        menuRaw->SwitchState("Play");  // through a state, not the machine
        seenAfterSwitch = Current();
    });
    auto& machine = StateMachine::Initialize(host, {button, menu, play});
    machine.Update();
    EXPECT_EQ(seenAfterSwitch, "Play");
    // There is no "Play.update": the update of this frame had already gone to Button when the
    // switch happened.
    EXPECT_EQ(journal, Strings{"Play.start@Play"});
}

TEST_F(StateMachineTest, ASwitchAskedForByAnEndFunctionIsTakenOnceTheSwitchIsComplete) {
    bool once = true;
    auto menu = Acting("Menu", {}, [&] {
        // The guard lets just the first leaving ask for Settings, so a later return to Menu would
        // not be redirected.
        if (std::exchange(once, false)) Machine().SwitchState("Settings");
    });
    auto& machine = StateMachine::Initialize(host, {menu, Recorded("Play"), Recorded("Settings")});
    machine.SwitchState("Play");
    // The request made while Menu ends is queued. Play is still entered in full, and then left
    // again for Settings, before `SwitchState` returns.
    EXPECT_EQ(journal, (Strings{"Menu.start@Menu", "Menu.end@Menu", "Play.start@Play", "Play.end@Play",
                                "Settings.start@Settings"}));
    EXPECT_EQ(machine.CurrentStateName(), "Settings");
}

TEST_F(StateMachineTest, AStartFunctionThatSwitchesRunsToItsEndAsTheCurrentStateFirst) {
    bool leave = false;
    auto menu = Recorded("Menu", [&]() -> std::optional<std::string> {
        if (leave) return "Play";
        return std::nullopt;
    });
    // Declared before it is assigned because the action refers to the state it belongs to. The
    // capture is by reference, so the pointer is filled by the time the start function runs.
    std::shared_ptr<StateMachineState> play;
    play = Acting("Play", [&] {
        play->SwitchState("Settings");  // a passing state, through its own parent
        // Shows that the queued switch has not happened yet: the current name is still Play after
        // the request.
        journal.push_back("Play.after@" + Current());
    });
    StateMachine::Initialize(host, {menu, play, Recorded("Settings")});
    journal.clear();
    leave = true;
    world.Step(0.1f);
    // The whole chain takes place within one frame, and the update goes to Settings, the state
    // reached last. Play is entered and left without an update.
    EXPECT_EQ(journal, (Strings{"Menu.end@Menu", "Play.start@Play", "Play.after@Play", "Play.end@Play",
                                "Settings.start@Settings", "Settings.update"}));
}

TEST_F(StateMachineTest, OfSwitchesAskedForDuringASwitchTheLastOneWins) {
    bool once = true;
    auto menu = Acting("Menu", {}, [&] {
        if (std::exchange(once, false)) Machine().SwitchState("Credits");
    });
    auto play = Acting("Play", [&] {
        Machine().SwitchState("Settings");
        // The queue keeps one request: Settings has replaced the Credits asked for by Menu's end,
        // and an empty request leaves Settings in place.
        Machine().SwitchState(std::nullopt);  // asks for nothing, so changes nothing
    });
    auto& machine = StateMachine::Initialize(host, {menu, play, Recorded("Settings"), Recorded("Credits")});
    journal.clear();
    machine.SwitchState("Play");
    // Credits does not appear at all, so a replaced request is dropped rather than run later.
    EXPECT_EQ(journal,
              (Strings{"Menu.end@Menu", "Play.start@Play", "Play.end@Play", "Settings.start@Settings"}));
}

TEST_F(StateMachineTest, AnEndFunctionThatAlwaysSwitchesSendsEveryLeavingThroughItsState) {
    auto menu = Acting("Menu", {}, [&] { Machine().SwitchState("Settings"); });
    auto& machine = StateMachine::Initialize(host, {menu, Recorded("Play"), Recorded("Settings")});
    // Two rounds show that no request survives from the first. Going to Play ends in Settings
    // because leaving Menu asks for it, while leaving Settings asks for nothing, so the way back
    // to Menu is direct.
    for (int round = 0; round < 2; ++round) {
        machine.SwitchState("Play");
        EXPECT_EQ(machine.CurrentStateName(), "Settings");
        machine.SwitchState("Menu");
        EXPECT_EQ(machine.CurrentStateName(), "Menu");
    }
    EXPECT_EQ(journal, (Strings{"Menu.start@Menu", "Menu.end@Menu", "Play.start@Play", "Play.end@Play",
                                "Settings.start@Settings", "Settings.end@Settings", "Menu.start@Menu",
                                "Menu.end@Menu", "Play.start@Play", "Play.end@Play", "Settings.start@Settings",
                                "Settings.end@Settings", "Menu.start@Menu"}));
    EXPECT_TRUE(StartsAndEndsAlternate());
    // One queued switch per call stays within the limit, so no error is logged.
    EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(StateMachineTest, StatesThatAlwaysAskToComeBackAreStoppedAfterABoundedNumberOfSwitches) {
    bool clinging = true;
    // The end function asks for its own state again. Leaving Menu for Play queues Menu, leaving
    // Play for Menu queues Play, and so on without a natural end. The name is copied, but
    // `clinging` is captured by reference so the test can turn it off later.
    auto clinger = [&](const char* name) {
        return Acting(name, {}, [&, name] {
            if (clinging) Machine().SwitchState(name);
        });
    };
    auto& machine = StateMachine::Initialize(host, {clinger("Menu"), clinger("Play"), Recorded("Settings")});
    machine.SwitchState("Play");
    // The first switch and then the bounded number of queued ones, each an end and a start.
    EXPECT_EQ(journal.size(), 1 + 2 * (1 + static_cast<std::size_t>(StateMachine::kMaxQueuedSwitches)));
    EXPECT_TRUE(StartsAndEndsAlternate());
    // The last line is the start of the current state, so the limit takes effect between switches
    // and leaves no state half entered.
    EXPECT_EQ(journal.back(), machine.CurrentStateName() + ".start@" + machine.CurrentStateName());
    std::size_t errors = 0;
    for (const auto& e : engine::Log::Entries()) errors += e.level == engine::LogLevel::Error;
    // Reaching the limit is reported once, not for each switch in the chain.
    EXPECT_EQ(errors, 1u);

    // Nothing is left over: the next switch is an ordinary one.
    const std::string stopped = machine.CurrentStateName();
    // Must be off before the next switch, or the end function of the stopped state would queue
    // itself again.
    clinging = false;
    journal.clear();
    machine.SwitchState("Settings");
    EXPECT_EQ(journal, (Strings{stopped + ".end@" + stopped, "Settings.start@Settings"}));
}

TEST_F(StateMachineTest, InitializeStartsTheFirstStateOrTheNamedOneOrNone) {
    auto& first = StateMachine::Initialize(host, {Recorded("A"), Recorded("B")});
    EXPECT_EQ(first.CurrentStateName(), "A");

    // The third argument picks the starting state; without it the first in the list starts.
    auto& named = StateMachine::Initialize(host, {Recorded("A"), Recorded("B")}, "B");
    EXPECT_EQ(named.CurrentStateName(), "B");

    engine::Log::Clear();
    auto& other = scene.CreateObject("Empty");
    auto& empty = StateMachine::Initialize(other, StateMachine::StateList{});
    EXPECT_EQ(empty.CurrentStateName(), "");
    // The current name is empty as well, so this counts as a switch to the current state. With
    // Menu as the current state, the same empty name is reported as unknown.
    empty.SwitchState("");  // equals the empty current name: nothing
    // Updating without a current state must do nothing and log nothing.
    empty.Update();
    EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(StateMachineTest, TheStaticFormReusesTheMachineAndDropsTheOldStateWithoutItsEnd) {
    auto& machine = StateMachine::Initialize(host, {Recorded("A"), Recorded("B")}, "B");
    journal.clear();
    auto& again = StateMachine::Initialize(host, {Recorded("C"), Recorded("D")});
    // A host keeps a single machine, so references from an earlier `Initialize` now see the new
    // states.
    EXPECT_EQ(&again, &machine);
    EXPECT_EQ(host.GetComponents<StateMachine>().size(), 1u);
    EXPECT_EQ(journal, Strings{"C.start@C"});  // no "B.end"

    // States are replaced, not merged, so the old A is unknown and C stays current.
    again.SwitchState("A");  // the old map is gone
    EXPECT_EQ(again.CurrentStateName(), "C");
    EXPECT_EQ(InfoLines("StateMachine on GamePlayScene could not switch to A."), 1u);
}

TEST_F(StateMachineTest, DuplicateNamesFailInitializeWithoutStartingAnyState) {
    // The duplicate is reported in the log instead of thrown, and the caller still gets a machine,
    // one with no current state. Even the first A is not started.
    auto& machine = StateMachine::Initialize(host, {Recorded("A"), Recorded("B"), Recorded("A")});
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(machine.CurrentStateName(), "");
    EXPECT_TRUE(engine::Log::Contains("two states are named \"A\"", engine::LogLevel::Error));
}

TEST_F(StateMachineTest, DefaultMadeStatesAreNamedAfterTheirClassAndClassNameOfAgrees) {
    auto play = std::make_shared<screens::PlayState>();
    EXPECT_EQ(play->GetName(), "PlayState");
    EXPECT_EQ(StateMachineState::ClassNameOf<screens::PlayState>(), "PlayState");
    EXPECT_EQ(StateMachineStateBehaviour::ClassNameOf<StateMachine>(), "StateMachine");

    // A name given later takes the place of the class-based default.
    play->SetName("Renamed");
    EXPECT_EQ(play->GetName(), "Renamed");

    // A list of a derived state type is accepted as it is, without converting its pointers first.
    auto& machine = StateMachine::Initialize(host, std::vector<std::shared_ptr<screens::PlayState>>{
                                                       std::make_shared<screens::PlayState>()});
    EXPECT_EQ(machine.CurrentStateName(), StateMachineState::ClassNameOf<screens::PlayState>());
}

TEST_F(StateMachineTest, OverridesRunWhenNoFunctionIsGivenAndAGivenFunctionWins) {
    auto counting = std::make_shared<screens::CountingState>();
    bool givenStarted = false;
    auto both = std::make_shared<screens::BothWaysState>([&] { givenStarted = true; });
    auto& machine = StateMachine::Initialize(host, {counting, both});
    EXPECT_EQ(counting->starts, 1);
    machine.Update();
    EXPECT_EQ(counting->updates, 1);

    // Taken at the next update. The check runs before the update, so Counting is left with its
    // update count still at 1.
    counting->answer = "BothWays";
    machine.Update();
    EXPECT_EQ(counting->ends, 1);
    EXPECT_EQ(counting->updates, 1);
    EXPECT_TRUE(givenStarted);
    EXPECT_FALSE(both->overrideStarted);
    // No update function was given, so the override runs, and in the same `Update` call that made
    // the switch.
    EXPECT_TRUE(both->overrideUpdated);
    // The casts give the two different classes one pointer type for the list. The loop checks that
    // all four functions are set, whether they came from the constructor or from overriding.
    for (const auto* state : {static_cast<toolkit::IStateMachineState*>(counting.get()),
                              static_cast<toolkit::IStateMachineState*>(both.get())}) {
        EXPECT_TRUE(state->GetStartFn() && state->GetCheckFn() && state->GetUpdateFn() && state->GetEndFn());
        EXPECT_EQ(state->GetParent(), &machine);
    }
}

TEST_F(StateMachineTest, TheMachineKeepsItsStatesAliveAndStatesIgnoreSwitchesWithoutALiveMachine) {
    // Watches the state without keeping it alive, so it shows whether the machine holds a
    // reference of its own.
    std::weak_ptr<StateMachineState> watched;
    {
        // The local pointer ends with this block, which leaves the machine as the owner being
        // tested.
        auto a = Recorded("A");
        watched = a;
        StateMachine::Initialize(host, {a, Recorded("B")});
    }
    ASSERT_FALSE(watched.expired());

    auto loose = Recorded("Loose");
    // Without a parent there is nothing to pass the request to, so it is ignored rather than
    // failing.
    loose->SwitchState("B");  // never registered
    EXPECT_EQ(loose->GetParent(), nullptr);

    // Takes a strong reference so the state outlives the machine and can be used after the machine
    // is destroyed.
    auto state = watched.lock();
    engine::Destroy(host.GetComponent<StateMachine>());
    // Steps the world once so that the destruction has been carried out before the parent is read.
    world.Step(0.1f);
    EXPECT_EQ(state->GetParent(), nullptr);
    journal.clear();
    // B was registered with the destroyed machine, yet neither an end nor a start runs.
    state->SwitchState("B");
    EXPECT_TRUE(journal.empty());
}

TEST_F(StateMachineTest, BehaviourStatesAreSetUpAfterCreationAndCountAsAbsentOnceFreed) {
    auto& menu = host.AddComponent<StateMachineStateBehaviour>();
    auto& panel = host.CreateChild("Panel");
    auto& play = panel.AddComponent<StateMachineStateBehaviour>();
    // Components are created without arguments, so the name is empty until `Setup` is called,
    // which has to happen before the machine is initialized with them.
    EXPECT_EQ(menu.GetName(), "");
    int menuUpdates = 0;
    menu.Setup("Menu", {}, [&] { ++menuUpdates; });
    play.Setup("Play");

    // The list holds plain pointers: the components belong to their scene objects, and the machine
    // does not keep them alive as it does shared states.
    auto& machine = StateMachine::Initialize(host, std::vector<StateMachineStateBehaviour*>{&menu, &play});
    EXPECT_EQ(machine.CurrentStateName(), "Menu");
    world.Step(0.1f);
    EXPECT_EQ(menuUpdates, 1);

    // Frees the Play component together with its object while the machine still lists it.
    engine::Destroy(panel);
    world.Step(0.1f);
    machine.SwitchState("Play");
    // The freed state is handled like an unknown name: Menu is not ended and the failed switch is
    // logged.
    EXPECT_EQ(machine.CurrentStateName(), "Menu");
    EXPECT_EQ(InfoLines("StateMachine on GamePlayScene could not switch to Play."), 1u);
}

}  // namespace
