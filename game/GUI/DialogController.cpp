// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GUI/DialogController.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasure.h"
#include "game/GUI/DialogTemplates.h"
#include "toolkit/Extensions/TransformExtensions.h"

namespace game {

// Shows a text dialog by instantiating a cached template, filling in the label that Awake found,
// then fitting the view and setting its wheel step from the laid-out text.
const engine::ObjectTemplate* DialogController::DialogTemplate = nullptr;

DialogController* DialogController::Show(const std::string& text) {
    // A failed load leaves the pointer null, so the next Show tries again.
    if (!DialogTemplate) DialogTemplate = engine::Resources::LoadTemplate(kDialogTemplatePath);
    engine::SceneObject* dialog = engine::Instantiate(DialogTemplate, {0, 0, -2});
    auto* controller = dialog ? dialog->GetComponent<DialogController>() : nullptr;
    if (!controller || !controller->Text) return controller;
    controller->Text->text = text;
    // Fitting comes first because it can resize the panel, and the wheel step is measured at the
    // label's width.
    FitAndScrollToTop(*controller->Text);
    ScrollThreeLinesPerWheelStep(*controller->Text);
    return controller;
}

void ScrollThreeLinesPerWheelStep(engine::Text& dialogText) {
    constexpr float kLinesPerStep = 3;
    auto* view = dialogText.sceneObject().GetComponentInParent<engine::ScrollRect>();
    const auto* rect = dialogText.GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::Of(dialogText.sceneObject());
    if (!view || !rect || !canvas) return;
    const float scale = canvas->scaleFactor();
    const engine::TextLayout layout = engine::TextMeasure::Layout(dialogText, rect->rect().width, scale);
    // Without lines or a positive height the view keeps its sensitivity, and the division below
    // never meets zero.
    if (layout.lines.empty() || !(layout.height > 0)) return;
    // Dividing by scale turns the measured height into canvas units: 10 lines, 900 high at scale
    // 2, give 3 * 900 / 2 / 10 = 135.
    view->scrollSensitivity = kLinesPerStep * layout.height / scale / static_cast<float>(layout.lines.size());
}

void DialogController::Awake() {
    if (engine::Transform* label = toolkit::TransformExtensions::FindFirstChildByName(transform(), "DialogText"))
        Text = label->sceneObject().GetComponent<engine::Text>();
}

// Destroys the whole dialog, this controller included, so a pointer from Show must not be used
// afterwards.
void DialogController::Hide() { engine::Destroy(sceneObject()); }

}  // namespace game
