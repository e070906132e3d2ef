// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Touches from the touch screen: every finger the device reports this frame, in its order.
#include "toolkit/Touch/TouchInputType.h"

namespace toolkit {

class TouchTouchType : public TouchInputType {
public:
    bool IsThereATouch() override;
    void UpdateTouches(TouchPointDictionary& Touches, const TouchPointDictionary& LastTouches) override;
};

}  // namespace toolkit
