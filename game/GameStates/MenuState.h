// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu: the screen the app starts in and the hub between the others. Entering it shows its
// panel and, the first time a version runs (the stored last version differs from the running
// one, the empty string of a fresh install included), writes the version and opens the What's
// New dialog. Its own buttons open What's New again and the privacy page (behind the grown-ups'
// gate); the screens it leads
// to are reached through state buttons in the scene.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameStates/Subscriptions.h"
#include "toolkit/StateMachine/StateMachineState.h"

namespace game {

class MenuState : public toolkit::StateMachineState {
public:
    MenuState();

    void OnClickWhatsNew();
    void OnClickPrivacyPolicy();

protected:
    void StartFn() override;
    void EndFn() override;

private:
    engine::Ref<engine::CanvasGroup> Group;
    const std::string* WhatsNewText = nullptr;
    Subscriptions subscriptions_;
};

}  // namespace game
