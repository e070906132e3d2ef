#pragma once
// The information dialog: a text over the screens until the player closes it. Every Show
// makes a new dialog from the "Templates/DialogTemplate" template; closing destroys it.
#include <string>

#include "engine/Behaviour.h"
#include "engine/ObjectTemplate.h"

namespace engine {
class Text;
}

namespace game {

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
