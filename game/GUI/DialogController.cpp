/*
 * Makes a dialog from its template, puts the text in and destroys it on Hide. Show writes to the
 * label straight away, so Awake must have found it by the time Instantiate returns.
 */
#include "game/GUI/DialogController.h"

#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "game/GUI/DialogTemplates.h"
#include "toolkit/Extensions/TransformExtensions.h"

namespace game {

const engine::ObjectTemplate* DialogController::DialogTemplate = nullptr;

DialogController* DialogController::Show(const std::string& text) {
    if (!DialogTemplate) DialogTemplate = engine::Resources::LoadTemplate(kDialogTemplatePath);
    engine::SceneObject* dialog = engine::Instantiate(DialogTemplate, {0, 0, -2});
    auto* controller = dialog ? dialog->GetComponent<DialogController>() : nullptr;
    // No controller gives null, but a controller without a label is still returned, with no text
    // set.
    if (!controller || !controller->Text) return controller;
    controller->Text->text = text;
    // Comes after the new text is set, because the fitted height depends on it.
    FitAndScrollToTop(*controller->Text);
    return controller;
}

void DialogController::Awake() {
    if (engine::Transform* label = toolkit::TransformExtensions::FindFirstChildByName(transform(), "DialogText"))
        Text = label->sceneObject().GetComponent<engine::Text>();
}

void DialogController::Hide() { engine::Destroy(sceneObject()); }

}  // namespace game
