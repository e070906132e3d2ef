// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameStates/MenuState.h"

#include "engine/platform/Application.h"
#include "engine/assets/Resources.h"
#include "engine/text/Translation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/GUI/DialogController.h"
#include "game/GUI/GrownUpGate.h"
#include "game/GameStates/SceneLookup.h"
#include "game/GameStates/ScenePaths.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/WebAddresses.h"
#include "toolkit/UI/CanvasGroupExtension.h"

namespace game {

// Shows the menu panel on entry, hides it on exit and answers the panel's two buttons. The
// constructor loads the release notes and subscribes the buttons once. StartFn runs on each entry
// and, when the stored version is not the running one, opens the notes through the same handler as
// the button.
MenuState::MenuState() {
    Group = FindRequired<engine::CanvasGroup>("MenuState", ScenePaths::kMenuPanel);
    if (Group) toolkit::CanvasGroupExtension::SetVisible(*Group, false, true);
    WhatsNewText = engine::Resources::LoadText(ScenePaths::kWhatsNewTextPath);
    if (auto* button = FindRequired<engine::Button>("MenuState", ScenePaths::kWhatsNewButton))
        subscriptions_.Add(*button, &engine::Button::onClick, [this] { OnClickWhatsNew(); });
    if (auto* button = FindRequired<engine::Button>("MenuState", ScenePaths::kPrivacyPolicyButton))
        subscriptions_.Add(*button, &engine::Button::onClick, [this] { OnClickPrivacyPolicy(); });
}

void MenuState::StartFn() {
    if (Group) toolkit::CanvasGroupExtension::SetVisible(*Group, true, true);
    const std::string& version = engine::Application::version();
    // Coming back from another screen finds the versions equal and stops here, with the panel
    // already shown. The test is for any difference, so going back to an older version opens the
    // notes too.
    if (SettingsManager::LastVersionRan() == version) return;
    // Written before the dialog opens, so it opens once per version.
    SettingsManager::SetLastVersionRan(version);
    OnClickWhatsNew();
}

void MenuState::EndFn() {
    if (Group) toolkit::CanvasGroupExtension::SetVisible(*Group, false, true);
}

// With WhatsNewText null the dialog still opens, with an empty text. The translation is asked for
// at each opening.
void MenuState::OnClickWhatsNew() { DialogController::Show(WhatsNewText ? engine::Tr(*WhatsNewText) : std::string()); }

// A link out of the toy waits behind the grown-ups' gate.
void MenuState::OnClickPrivacyPolicy() { GrownUpGate::Show(WebAddresses::kPrivacyPolicy); }

}  // namespace game
