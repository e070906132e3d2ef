// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Escape, and Android's Back (which the SDL backend brings as Escape), as a grown-up means it:
// each press closes the topmost dialog (an information dialog or the grown-ups' gate as its close
// control does, a confirmation as its Cancel does), else leaves Settings or Credits for the menu as their Back
// buttons do. On the menu with no dialog it does nothing; in play nothing either, so a child
// pressing it only gets the firework every key gives there. On the object of the screens' state
// machine.
#include "engine/core/Behaviour.h"

namespace game {

class BackKeyController : public engine::Behaviour {
public:
    void Update() override;

    // The dialog drawn on top is closed as its own close or cancel would; false with none open.
    static bool CloseTopmostDialog();
};

}  // namespace game
