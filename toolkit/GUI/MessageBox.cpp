// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/GUI/MessageBox.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"

namespace toolkit {

engine::Ref<MessageBox> MessageBox::Self;

namespace {
// Null both when the path leads to no object and when the object has no such component.
template <class T>
T* ComponentAt(const engine::SceneObject& root, const char* path) {
    const engine::SceneObject* object = root.Find(path);
    return object ? object->GetComponent<T>() : nullptr;
}
}  // namespace

void MessageBox::Awake() {
    Self = this;
    Group = GetComponent<engine::CanvasGroup>();
    PanelImage = GetComponent<engine::Image>();
    Text = ComponentAt<engine::Text>(sceneObject(), "Text");
    Button = ComponentAt<engine::Button>(sceneObject(), "Button");
    ButtonImage = ComponentAt<engine::Image>(sceneObject(), "Button");
    ButtonText = ComponentAt<engine::Text>(sceneObject(), "Button/Text");
    // Has to follow the lookup of Group, without which SetVisible does nothing.
    SetVisible(false);
}

MessageBox* MessageBox::Required(const char* operation) {
    MessageBox* box = Self.Get();
    // Without a box in the scene there is nothing to fill; saying so beats a crash.
    if (!box) engine::Log::Warning(std::string("MessageBox: ") + operation + " needs a message box in the scene");
    return box;
}

void MessageBox::Style(engine::Color panelColor, engine::Color panelTextColor, engine::Color buttonColor,
                       engine::Color buttonTextColor) {
    MessageBox* box = Required("Style");
    if (!box) return;
    if (box->PanelImage) box->PanelImage->color = panelColor;
    if (box->Text) box->Text->color = panelTextColor;
    if (box->ButtonImage) box->ButtonImage->color = buttonColor;
    if (box->ButtonText) box->ButtonText->color = buttonTextColor;
}

void MessageBox::Show(const std::string& message, const std::string& buttontext, MessageBoxCallback callback) {
    MessageBox* box = Required("Show");
    if (!box) return;
    if (box->Text) box->Text->text = message;
    if (box->ButtonText) box->ButtonText->text = buttontext;
    if (engine::Button* button = box->Button.Get()) {
        // Clears the earlier handler first, otherwise one click would also run the callbacks of
        // former messages.
        button->onClick.RemoveAll();
        engine::Ref<MessageBox> self = box;
        button->onClick.Add([self, callback = std::move(callback)] {
            // No callback counts as true. The box is tested only after the callback has run,
            // because the callback may itself have led to its destruction.
            const bool hide = !callback || callback();
            if (hide && self) self->SetVisible(false);
        });
    }
    box->SetVisible(true);
}

// Hides by the canvas group and leaves the object in place; alpha alone would leave an unseen box
// still catching clicks.
void MessageBox::SetVisible(bool isVisible) {
    engine::CanvasGroup* group = Group.Get();
    if (!group) return;
    group->alpha = isVisible ? 1.0f : 0.0f;
    group->blocksRaycasts = isVisible;
    group->interactable = isVisible;
}

}  // namespace toolkit
