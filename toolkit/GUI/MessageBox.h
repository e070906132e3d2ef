// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One modal box with a text and a single button, placed on its panel in a scene (a canvas group
// and an image on the panel, a label on the child "Text", a button with an image on the child
// "Button" and its label on "Button/Text"). The last box made is the one Show fills; it starts
// hidden. Its button hides it, unless the caller's callback answers false.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace toolkit {

// True: hide the box.
using MessageBoxCallback = std::function<bool()>;

class MessageBox : public engine::Behaviour {
public:
    static void Style(engine::Color panelColor, engine::Color panelTextColor, engine::Color buttonColor,
                      engine::Color buttonTextColor);
    // Replaces what the button did before: a callback given to an earlier Show is never called again.
    static void Show(const std::string& message, const std::string& buttontext, MessageBoxCallback callback = {});

    void Awake() override;

private:
    // A box that is needed and missing: a warning, and nothing happens.
    static MessageBox* Required(const char* operation);
    void SetVisible(bool isVisible);

    static engine::Ref<MessageBox> Self;
    engine::Ref<engine::CanvasGroup> Group;
    engine::Ref<engine::Image> PanelImage;
    engine::Ref<engine::Text> Text;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Image> ButtonImage;
    engine::Ref<engine::Text> ButtonText;
};

}  // namespace toolkit
