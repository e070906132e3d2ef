// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/GUI/Buttons/TabButton.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "toolkit/UI/CanvasGroupExtension.h"

namespace toolkit {

void TabButton::Awake() {
    ToggleSprite::Awake();
    if (engine::SceneObject* panel = TabPanel.Get()) TabPanelGroup = panel->GetComponent<engine::CanvasGroup>();
    if (auto* button = GetComponent<engine::Button>()) {
        // The listener holds a Ref and checks it at each click, doing nothing if the tab can no
        // longer be reached.
        const engine::Ref<TabButton> self = this;
        button->onClick.Add([self] {
            if (TabButton* tab = self.Get()) tab->OnClick();
        });
    }
}

void TabButton::Start() {
    // Linking comes first because OnClick switches off only the tabs linked so far.
    RegisterOtherTabButtons();
    if (IsPrimary) OnClick();
}

void TabButton::RegisterOtherTabButtons() {
    for (const engine::Ref<engine::SceneObject>& object : TabButtonGroup) {
        TabButton* other = object ? object->GetComponent<TabButton>() : nullptr;
        // Skips a tab already linked, as happens when the other side listed this one and started
        // earlier.
        if (!other || std::find(LinkedButtons.begin(), LinkedButtons.end(), other) != LinkedButtons.end()) continue;
        LinkedButtons.emplace_back(other);
        other->LinkedButtons.emplace_back(this);
    }
}

void TabButton::OnClick() {
    for (const engine::Ref<TabButton>& linked : LinkedButtons) {
        TabButton* other = linked.Get();
        if (!other) continue;
        if (engine::CanvasGroup* panel = other->TabPanelGroup.Get())
            CanvasGroupExtension::SetVisible(*panel, false, true);
        other->SetIsOn(false);
    }
    // Showing its own panel last keeps it open even if the tab is listed in its own group.
    SetPanelVisible(true);
}

void TabButton::SetPanelVisible(bool isVisible) {
    if (engine::CanvasGroup* panel = TabPanelGroup.Get()) CanvasGroupExtension::SetVisible(*panel, isVisible, true);
    SetIsOn(isVisible);
}

}  // namespace toolkit
