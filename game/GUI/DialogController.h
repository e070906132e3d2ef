// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The information dialog: a text over the screens until the player closes it. Every Show
// makes a new dialog from the "Templates/DialogTemplate" template; closing destroys it.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectTemplate.h"

namespace engine {
class Text;
}

namespace game {

// Sets the wheel step of the scroll view around a dialog's text to about three of the text's
// lines (their average height as laid out now), as a wheel notch scrolls elsewhere.
void ScrollThreeLinesPerWheelStep(engine::Text& dialogText);

class DialogController : public engine::Behaviour {
public:
    // The text is shown as rich text, markup and all; nullptr when the template cannot be made.
    static DialogController* Show(const std::string& text);

    void Awake() override;
    // Bound to the template's close controls.
    void Hide();

private:
    static const engine::ObjectTemplate* DialogTemplate;
    engine::Text* Text = nullptr;
};

}  // namespace game
