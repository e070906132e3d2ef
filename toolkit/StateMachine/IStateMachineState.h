// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the state machine needs of a state. States are addressed by name; each contributes a
// start function (on entry), an end function (on leaving), an update function (every frame
// while current) and a check function (every frame before the update; it names the state to
// switch to, or returns nullopt to stay).
//
// The getters return references to functions the state keeps; they stay valid as long as the
// state does, so the machine's per-frame step calls them without copying (and so without
// allocating).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

class StateMachine;

using StateAction = std::function<void()>;
// nullopt: stay. Any string, the empty one included, asks for a switch to that name.
using StateCheck = std::function<std::optional<std::string>()>;

class IStateMachineState {
public:
    virtual ~IStateMachineState() = default;
    IStateMachineState(const IStateMachineState&) = delete;
    IStateMachineState& operator=(const IStateMachineState&) = delete;

    virtual void SetName(std::string name) = 0;
    virtual const std::string& GetName() const = 0;
    virtual void SetParent(StateMachine* parent) = 0;
    // The machine it is registered with; nullptr before registration or once the machine is gone.
    virtual StateMachine* GetParent() const = 0;
    virtual const StateAction& GetStartFn() const = 0;
    virtual const StateCheck& GetCheckFn() const = 0;
    virtual const StateAction& GetUpdateFn() const = 0;
    virtual const StateAction& GetEndFn() const = 0;
    // Asks the parent machine for a switch; ignored without a live parent.
    virtual void SwitchState(std::optional<std::string_view> nextStateName) = 0;

protected:
    IStateMachineState() = default;
};

}  // namespace toolkit
