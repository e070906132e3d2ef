// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A string-keyed state machine, as a behaviour on a scene object. States are registered by
// their names; buttons and states ask for a switch by name without holding each other.
//
//   auto& machine = StateMachine::Initialize(sceneObject, {menu, play, settings, credits});
//   machine.SwitchState("PlayState");
//
// A switch runs the old state's end function, makes the new state current, then runs its
// start function (so a start function already sees its own CurrentStateName). Every frame the
// step runs the current state's check function, switches when it names a state, then runs the
// update function of the state that is current after that.
//
// A switch asked for from a check or update function (or from outside) runs at once and is
// complete when SwitchState returns. One asked for while a switch is in progress (from an end
// or start function, or anything they call) waits until that switch is complete and is then
// taken like any other; if several are asked for meanwhile, the last one wins. So a state is
// always entered by its start function and left by its end function, strictly alternating,
// and a start function runs to its end as the current state before any switch it asks for.
// States that keep asking (an end function that always asks to come back) are stopped after
// kMaxQueuedSwitches such switches in a row, with an error, in the state last entered.
//
// Plain states (StateMachineState) are shared with the machine's map, which keeps them alive;
// behaviour states (StateMachineStateBehaviour) are given as pointers and held weakly.
#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "toolkit/StateMachine/IStateMachineState.h"

namespace toolkit {

class StateMachine : public engine::Behaviour {
public:
    using StateList = std::vector<std::shared_ptr<IStateMachineState>>;

    // The current state's name; empty without a current state.
    const std::string& CurrentStateName() const;

    // Reuses the machine already on object (dropping its current state without the end
    // function) or attaches a new one, then initializes it. Without initialState the first
    // state of the list starts.
    static StateMachine& Initialize(engine::SceneObject& object, const StateList& states,
                                    std::optional<std::string> initialState = std::nullopt);
    template <class T>
        requires std::derived_from<T, IStateMachineState>
    static StateMachine& Initialize(engine::SceneObject& object, const std::vector<std::shared_ptr<T>>& states,
                                    std::optional<std::string> initialState = std::nullopt) {
        return Attach(object).InitializeEntries(MakeEntries(states), std::move(initialState));
    }
    template <class T>
        requires std::derived_from<T, IStateMachineState> && std::derived_from<T, engine::Object>
    static StateMachine& Initialize(engine::SceneObject& object, const std::vector<T*>& states,
                                    std::optional<std::string> initialState = std::nullopt) {
        return Attach(object).InitializeEntries(MakeEntries(states), std::move(initialState));
    }

    // Empties the map, registers every state under its name, then switches to initialState (or
    // the first state's name). A duplicate name logs an error and starts nothing.
    StateMachine& Initialize(const StateList& states, std::optional<std::string> initialState = std::nullopt);
    template <class T>
        requires std::derived_from<T, IStateMachineState>
    StateMachine& Initialize(const std::vector<std::shared_ptr<T>>& states,
                             std::optional<std::string> initialState = std::nullopt) {
        return InitializeEntries(MakeEntries(states), std::move(initialState));
    }
    template <class T>
        requires std::derived_from<T, IStateMachineState> && std::derived_from<T, engine::Object>
    StateMachine& Initialize(const std::vector<T*>& states, std::optional<std::string> initialState = std::nullopt) {
        return InitializeEntries(MakeEntries(states), std::move(initialState));
    }

    // Nothing for the current name or nullopt; an unknown name logs an info line and changes nothing.
    // During a switch, the request is kept for when it is complete (see above).
    void SwitchState(std::optional<std::string_view> nextStateName);

    // How many switches asked for during switches are taken in a row before the machine stops.
    static constexpr int kMaxQueuedSwitches = 32;

    // The per-frame step.
    void Update() override;

private:
    struct Entry {
        std::shared_ptr<IStateMachineState> state;  // non-owning for behaviour states
        engine::Ref<engine::Object> object;         // liveness of a behaviour state
        bool isObject = false;

        IStateMachineState* Get() const { return isObject && !object ? nullptr : state.get(); }
    };

    static Entry MakeEntry(std::shared_ptr<IStateMachineState> state);
    static Entry MakeEntry(IStateMachineState* state, engine::Object* object);
    template <class T>
    static std::vector<Entry> MakeEntries(const std::vector<std::shared_ptr<T>>& states) {
        std::vector<Entry> entries;
        entries.reserve(states.size());
        for (const auto& s : states) entries.push_back(MakeEntry(std::shared_ptr<IStateMachineState>(s)));
        return entries;
    }
    template <class T>
    static std::vector<Entry> MakeEntries(const std::vector<T*>& states) {
        std::vector<Entry> entries;
        entries.reserve(states.size());
        for (T* s : states) entries.push_back(MakeEntry(s, s));
        return entries;
    }

    static StateMachine& Attach(engine::SceneObject& object);
    StateMachine& InitializeEntries(const std::vector<Entry>& entries, std::optional<std::string> initialState);
    // The switch itself: end of the current state, then start of the next.
    void SwitchNow(std::string_view nextStateName);

    std::map<std::string, Entry, std::less<>> States;
    Entry CurrentState;
    bool switching_ = false;
    std::optional<std::string> pendingSwitch_;
};

}  // namespace toolkit
