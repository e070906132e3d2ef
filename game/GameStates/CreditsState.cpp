// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameStates/CreditsState.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/GUI/GrownUpGate.h"
#include "game/GameStates/SceneLookup.h"
#include "game/GameStates/ScenePaths.h"
#include "game/Settings/WebAddresses.h"
#include "toolkit/UI/CanvasGroupExtension.h"

namespace game {

// Keeps the credits panel hidden until the screen is entered and hides it again when it is left.
// The constructor subscribes the two buttons once, and each click hands its own address to the
// grown-ups' gate. A panel or button the scene lacks is logged by FindRequired and skipped, and
// the rest still works.
CreditsState::CreditsState() {
    Group = FindRequired<engine::CanvasGroup>("CreditsState", ScenePaths::kCreditsPanel);
    // All the screens are built before the first one is entered, so a panel left visible here
    // could lie over the menu.
    if (Group) toolkit::CanvasGroupExtension::SetVisible(*Group, false, true);
    if (auto* button = FindRequired<engine::Button>("CreditsState", ScenePaths::kMerrowbellButton))
        subscriptions_.Add(*button, &engine::Button::onClick, [this] { OnClickMerrowbell(); });
    if (auto* button = FindRequired<engine::Button>("CreditsState", ScenePaths::kDandlewickButton))
        subscriptions_.Add(*button, &engine::Button::onClick, [this] { OnClickDandlewickButton(); });
}

void CreditsState::StartFn() {
    if (Group) toolkit::CanvasGroupExtension::SetVisible(*Group, true, true);
}

void CreditsState::EndFn() {
    if (Group) toolkit::CanvasGroupExtension::SetVisible(*Group, false, true);
}

// Links out of the toy wait behind the grown-ups' gate.
void CreditsState::OnClickMerrowbell() { GrownUpGate::Show(WebAddresses::kMerrowbellChannel); }

void CreditsState::OnClickDandlewickButton() { GrownUpGate::Show(WebAddresses::kDandlewickChannel); }

}  // namespace game
