// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GUI/DialogConfirmController.h"

#include <utility>

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/GUI/DialogController.h"
#include "game/GUI/DialogTemplates.h"
#include "toolkit/Extensions/TransformExtensions.h"
#include "toolkit/UI/CanvasGroupExtension.h"

namespace game {

namespace {
// Gives null for a missing child as well as for a missing component, so callers have one result to
// test.
template <class T>
T* Find(const engine::Transform& root, const char* name) {
    engine::Transform* found = toolkit::TransformExtensions::FindFirstChildByName(root, name);
    return found ? found->sceneObject().GetComponent<T>() : nullptr;
}
}  // namespace

const engine::ObjectTemplate* DialogConfirmController::DialogTemplate = nullptr;

DialogConfirmController* DialogConfirmController::Show(const std::string& text,
                                                       std::function<void()> confirmedCallback,
                                                       std::function<void()> cancelCallback) {
    if (!DialogTemplate) DialogTemplate = engine::Resources::LoadTemplate(kDialogConfirmTemplatePath);
    engine::SceneObject* dialog = engine::Instantiate(DialogTemplate, {0, 0, -2});
    auto* controller = dialog ? dialog->GetComponent<DialogConfirmController>() : nullptr;
    if (!controller) return nullptr;
    if (controller->Text) {
        controller->Text->text = text;
        FitAndScrollToTop(*controller->Text);
        ScrollThreeLinesPerWheelStep(*controller->Text);
    }
    controller->ConfirmedCallback = std::move(confirmedCallback);
    controller->CancelCallback = std::move(cancelCallback);
    controller->SetConfirmEnabled(false);
    return controller;
}

void DialogConfirmController::Awake() {
    const engine::Transform& root = transform();
    Text = Find<engine::Text>(root, "DialogText");
    ConfirmButton = Find<engine::Button>(root, "ConfirmButton");
    if (ConfirmButton) ConfirmButton->onClick.Add([this] { OnClickConfirm(); });
    ConfirmButtonGroup = Find<engine::CanvasGroup>(root, "ConfirmButton");
    CancelButton = Find<engine::Button>(root, "CancelButton");
    if (CancelButton) CancelButton->onClick.Add([this] { OnClickCancel(); });
    CloseButton = Find<engine::Button>(root, "CloseButton");
    if (CloseButton) CloseButton->onClick.Add([this] { OnClickCancel(); });
    Scrollbar = Find<engine::Scrollbar>(root, "Scrollbar Vertical");
    if (Scrollbar) Scrollbar->onValueChanged.Add([this](float value) { OnScroll(value); });
    // Looked up from the label rather than by name, so it is the view that holds the text.
    ScrollView = Text ? Text->sceneObject().GetComponentInParent<engine::ScrollRect>() : nullptr;
}

void DialogConfirmController::LateUpdate() {
    // A text that fits in its view has nothing to scroll: it is all in sight, so read to its end.
    // A view fitted to its text may miss by a float's hair, which no finger can scroll: under
    // half a pixel is the end, as in OnScroll.
    if (ScrollView && !(ScrollView->ScrollRangePixels() >= 0.5f)) SetConfirmEnabled(true);
}

void DialogConfirmController::OnClickConfirm() {
    // Two fingers may lift on two buttons in one frame: only the first answer counts.
    if (sceneObject().IsDestroyRequested()) return;
    // The callback runs before the dialog's destruction is requested; an empty one is skipped
    // because calling an empty std::function throws.
    if (ConfirmedCallback) ConfirmedCallback();
    Hide();
}

void DialogConfirmController::OnClickCancel() {
    // After a Confirm in the same frame, Hide has already asked for destruction, so this answer is
    // dropped.
    if (sceneObject().IsDestroyRequested()) return;
    if (CancelCallback) CancelCallback();
    Hide();
}

// Called directly, it closes the dialog without running either callback.
void DialogConfirmController::Hide() { engine::Destroy(sceneObject()); }

void DialogConfirmController::OnScroll(float scrollPoint) {
    // The view's position comes from its content's place in floats, so a text held at its end
    // may read a hair above 0: what is left under half a pixel is the end.
    const float left = ScrollView ? scrollPoint * ScrollView->ScrollRangePixels() : scrollPoint;
    // With 800 pixels to scroll, 0.0005 leaves 0.4 pixel and unlocks; 0.001 leaves 0.8 and does
    // not.
    if (scrollPoint <= 0 || left < 0.5f) SetConfirmEnabled(true);
}

void DialogConfirmController::SetConfirmEnabled(bool isEnabled) {
    if (ConfirmButton) ConfirmButton->interactable = isEnabled;
    if (ConfirmButtonGroup)
        toolkit::CanvasGroupExtension::SetAlpha(*ConfirmButtonGroup, isEnabled ? 1.0f : 0.5f, isEnabled);
}

}  // namespace game
