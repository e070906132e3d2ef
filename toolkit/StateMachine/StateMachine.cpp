// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/StateMachine/StateMachine.h"

#include "engine/base/Log.h"

namespace toolkit {

const std::string& StateMachine::CurrentStateName() const {
    // Static, because the function returns a reference and the empty name must outlive the call.
    static const std::string kNone;
    const IStateMachineState* state = CurrentState.Get();
    return state ? state->GetName() : kNone;
}

StateMachine& StateMachine::Initialize(engine::SceneObject& object, const StateList& states,
                                       std::optional<std::string> initialState) {
    return Attach(object).InitializeEntries(MakeEntries(states), std::move(initialState));
}

StateMachine& StateMachine::Initialize(const StateList& states, std::optional<std::string> initialState) {
    return InitializeEntries(MakeEntries(states), std::move(initialState));
}

StateMachine::Entry StateMachine::MakeEntry(std::shared_ptr<IStateMachineState> state) {
    Entry entry;
    // A shared state can be an engine object as well; it is then also tracked weakly, so it counts
    // as absent once the engine has freed it.
    if (auto* object = dynamic_cast<engine::Object*>(state.get())) {
        entry.object = object;
        entry.isObject = true;
    }
    entry.state = std::move(state);
    return entry;
}

StateMachine::Entry StateMachine::MakeEntry(IStateMachineState* state, engine::Object* object) {
    Entry entry;
    // The scene object owns a behaviour state: share the pointer without taking ownership.
    entry.state = std::shared_ptr<IStateMachineState>(std::shared_ptr<IStateMachineState>(), state);
    entry.object = object;
    entry.isObject = object != nullptr;
    return entry;
}

StateMachine& StateMachine::Attach(engine::SceneObject& object) {
    if (auto* existing = object.GetComponent<StateMachine>()) {
        // If the old state stayed current and shared its name with the new first state, SwitchNow
        // would return early and the new one would never start.
        existing->CurrentState = Entry{};  // dropped without its end function
        return *existing;
    }
    return object.AddComponent<StateMachine>();
}

StateMachine& StateMachine::InitializeEntries(const std::vector<Entry>& entries,
                                              std::optional<std::string> initialState) {
    // This does not end a running state: CurrentState holds its own entry, and a successful switch
    // to another name below runs its end function.
    States.clear();
    const std::string* firstName = nullptr;
    for (const Entry& entry : entries) {
        IStateMachineState* state = entry.Get();
        if (!state) {
            engine::Log::Error("StateMachine on " + sceneObject().name + ": a state in the list is missing");
            continue;
        }
        const std::string& name = state->GetName();
        if (States.contains(name)) {
            engine::Log::Error("StateMachine on " + sceneObject().name + ": two states are named \"" + name +
                               "\"; no state was started");
            return *this;
        }
        auto inserted = States.emplace(name, entry).first;
        // Points at the key inside the map, which later insertions do not move. Missing states
        // were skipped above, so this is the first usable one.
        if (!firstName) firstName = &inserted->first;
        state->SetParent(this);
    }
    if (!initialState && firstName) initialState = *firstName;
    if (initialState) SwitchState(*initialState);
    return *this;
}

void StateMachine::SwitchState(std::optional<std::string_view> nextStateName) {
    if (!nextStateName) return;
    if (switching_) {
        // Taken once the switch in progress is complete; a later request replaces it.
        pendingSwitch_ = std::string(*nextStateName);
        return;
    }
    // The destructor also runs when a state's function throws. Without it switching_ would stay
    // true, and each later request would be stored and not carried out.
    struct Switching {
        StateMachine& machine;
        explicit Switching(StateMachine& m) : machine(m) { machine.switching_ = true; }
        ~Switching() {
            machine.switching_ = false;
            machine.pendingSwitch_.reset();
        }
    } switching(*this);
    SwitchNow(*nextStateName);
    for (int taken = 0; pendingSwitch_; ++taken) {
        const std::string next = std::move(*pendingSwitch_);
        // Moving the string out leaves the optional engaged, so it is cleared before the switch; a
        // request made during that switch fills it again and keeps the loop going.
        pendingSwitch_.reset();
        // Tested before switching: with a limit of 32, taken runs from 0 to 31 for the accepted
        // requests, and the 33rd is logged and dropped.
        if (taken == kMaxQueuedSwitches) {
            engine::Log::Error("StateMachine on " + sceneObject().name + ": its states keep asking for switches; " +
                               "stopped in " + CurrentStateName() + " instead of switching to " + next + ".");
            break;
        }
        SwitchNow(next);
    }
}

void StateMachine::SwitchNow(std::string_view nextStateName) {
    if (CurrentStateName() == nextStateName) return;
    auto it = States.find(nextStateName);
    if (it == States.end() || !it->second.Get()) {
        engine::Log::Info("StateMachine on " + sceneObject().name + " could not switch to " +
                          std::string(nextStateName) + ".");
        return;
    }
    // Copies: the end and start functions may change the map or the current state.
    const Entry next = it->second;
    const Entry previous = CurrentState;
    if (IStateMachineState* old = previous.Get()) {
        // Copied, so the function object survives even if its own call replaces the state's stored
        // functions.
        const StateAction end = old->GetEndFn();
        if (end) end();
    }
    CurrentState = next;
    if (IStateMachineState* entered = next.Get()) {
        const StateAction start = entered->GetStartFn();
        if (start) start();
    }
}

void StateMachine::Update() {
    // Held for the step, so a state that is dropped by its own function stays alive until it returns.
    const Entry checked = CurrentState;
    IStateMachineState* state = checked.Get();
    if (!state) return;
    if (const StateCheck& check = state->GetCheckFn()) {
        if (std::optional<std::string> next = check()) SwitchState(*next);
    }
    // Read again because the check may have caused a switch; a state entered in this step also
    // gets its first update in this step.
    const Entry current = CurrentState;
    if (IStateMachineState* now = current.Get()) {
        if (const StateAction& update = now->GetUpdateFn()) update();
    }
}

}  // namespace toolkit
