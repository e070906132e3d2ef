// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A control that calls its onClick listeners when clicked (down and up over it) while it and
// every group above it are interactable. Its target image (its own Image unless set) shows
// the state by tint (Selectable).
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Event<> onClick;

    void OnPointerClick(const PointerEventData& data) override;
};

}  // namespace engine
