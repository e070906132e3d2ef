// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What StateMachineState and StateMachineStateBehaviour share: the name, the parent machine,
// the four functions given by the caller, and the fallbacks bound to the overridable
// operations. A state is built either from functions or by overriding CheckFn, UpdateFn,
// StartFn and EndFn; a given function takes precedence over the override.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "toolkit/StateMachine/ClassName.h"
#include "toolkit/StateMachine/IStateMachineState.h"

namespace toolkit {

class StateMachineStateCore : public IStateMachineState {
public:
    void SetName(std::string name) override { Name = std::move(name); }
    const std::string& GetName() const override { return Name; }
    void SetParent(StateMachine* parent) override;
    StateMachine* GetParent() const override;
    const StateAction& GetStartFn() const override { return StartFnStored ? StartFnStored : boundStart_; }
    const StateCheck& GetCheckFn() const override { return CheckFnStored ? CheckFnStored : boundCheck_; }
    const StateAction& GetUpdateFn() const override { return UpdateFnStored ? UpdateFnStored : boundUpdate_; }
    const StateAction& GetEndFn() const override { return EndFnStored ? EndFnStored : boundEnd_; }
    void SwitchState(std::optional<std::string_view> nextStateName) override;

    // T's class name without namespace, the name a default-made state of class T gets.
    template <class T>
    static std::string ClassNameOf() {
        return ClassNameWithoutNamespace(typeid(T));
    }

protected:
    StateMachineStateCore();
    void StoreFunctions(StateCheck check, StateAction update, StateAction start, StateAction end);

    virtual std::optional<std::string> CheckFn() { return std::nullopt; }
    virtual void UpdateFn() {}
    virtual void StartFn() {}
    virtual void EndFn() {}

private:
    engine::Ref<StateMachine> Parent;
    std::string Name;
    StateCheck CheckFnStored;
    StateAction UpdateFnStored;
    StateAction StartFnStored;
    StateAction EndFnStored;
    // Bound once, so the getters can hand out references.
    StateCheck boundCheck_;
    StateAction boundUpdate_;
    StateAction boundStart_;
    StateAction boundEnd_;
};

}  // namespace toolkit
