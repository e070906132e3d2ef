// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ToggleSprite that is one tab of a group: a click on its button shows its own panel solid
// and turns it on, and hides the panels of the other tabs and turns them off. The group is
// linked before the first frame, in both directions, by whichever tab starts first, so a tab
// listed by another that it does not list itself still hides and is hidden by it. The primary
// tab clicks itself before its first frame.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "toolkit/GUI/Buttons/ToggleSprite.h"

namespace toolkit {

class TabButton : public ToggleSprite {
public:
    // The other tab buttons of the group.
    std::vector<engine::Ref<engine::SceneObject>> TabButtonGroup;
    // The panel of this tab; it carries a canvas group.
    engine::Ref<engine::SceneObject> TabPanel;
    bool IsPrimary = false;

    void Awake() override;
    void Start() override;

    void OnClick();
    void SetPanelVisible(bool isVisible);

private:
    void RegisterOtherTabButtons();

    std::vector<engine::Ref<TabButton>> LinkedButtons;
    engine::Ref<engine::CanvasGroup> TabPanelGroup;
};

}  // namespace toolkit
