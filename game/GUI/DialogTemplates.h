// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialogs' templates: each a canvas of its own above the screens' panels, with a dim
// backdrop that keeps pointers from what lies behind, a glass panel sized to the screen, the
// text in a scroll view, and the buttons (see DialogController, DialogConfirmController).
namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace game {

inline constexpr const char* kDialogTemplatePath = "Templates/DialogTemplate";
inline constexpr const char* kDialogConfirmTemplatePath = "Templates/DialogConfirmTemplate";
// Above the screens' canvas (order 0).
inline constexpr int kDialogSortingOrder = 10;

// Registers both templates with the engine's resources, once: later calls change nothing, so
// a template the dialogs hold stays the registered one.
void RegisterDialogTemplates();
void BuildDialogTemplate(engine::SceneObject& root);
void BuildDialogConfirmTemplate(engine::SceneObject& root);
// Sizes a dialog's scroll view content to its new text and shows the text from its top, so a
// dialog is right before its first frame.
void FitAndScrollToTop(engine::Text& dialogText);

}  // namespace game
