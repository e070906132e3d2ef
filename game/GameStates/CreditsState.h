// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The credits screen: its panel and two buttons, each opening one of our video channels in the
// browser once the grown-ups' gate is passed. It is left through its state button.
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameStates/Subscriptions.h"
#include "toolkit/StateMachine/StateMachineState.h"

namespace game {

class CreditsState : public toolkit::StateMachineState {
public:
    CreditsState();

protected:
    void StartFn() override;
    void EndFn() override;

private:
    void OnClickMerrowbell();
    void OnClickDandlewickButton();

    engine::Ref<engine::CanvasGroup> Group;
    Subscriptions subscriptions_;
};

}  // namespace game
