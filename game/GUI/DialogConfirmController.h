// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The confirmation dialog: a long text to be scrolled to its end before Confirm works, with
// Cancel and a close control that act alike. Every Show makes a new dialog from the
// "Templates/DialogConfirmTemplate" template; any answer runs its callback (when there is
// one) and destroys the dialog.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectTemplate.h"

namespace engine {
class Button;
class CanvasGroup;
class Scrollbar;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

class DialogConfirmController : public engine::Behaviour {
public:
    // Either callback may be empty. nullptr when the template cannot be made.
    static DialogConfirmController* Show(const std::string& text, std::function<void()> confirmedCallback,
                                         std::function<void()> cancelCallback);

    void Awake() override;
    void LateUpdate() override;

    void OnClickConfirm();
    void OnClickCancel();
    void Hide();
    // The scrollbar's position, 1 at the top of the text to 0 at its end.
    void OnScroll(float scrollPoint);

private:
    void SetConfirmEnabled(bool isEnabled);

    static const engine::ObjectTemplate* DialogTemplate;
    engine::Text* Text = nullptr;
    engine::Button* ConfirmButton = nullptr;
    engine::CanvasGroup* ConfirmButtonGroup = nullptr;
    engine::Button* CancelButton = nullptr;
    engine::Button* CloseButton = nullptr;
    engine::Scrollbar* Scrollbar = nullptr;
    engine::ScrollRect* ScrollView = nullptr;
    std::function<void()> ConfirmedCallback;
    std::function<void()> CancelCallback;
};

}  // namespace game
