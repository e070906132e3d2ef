// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Touch/TouchPoint.h"

#include "engine/core/Time.h"
#include "toolkit/Extensions/StringExtensions.h"

namespace toolkit {

// Computes a touch's age on the game clock and formats its record as text, with the phase spelled
// out by a switch.
float TouchPoint::Duration() const { return static_cast<float>(engine::Time::time()) - TouchStartTime; }

std::string TouchPoint::ToString() const {
    return StringExtensions::FormatWith("{0}: ({1},{2}) {3}", ID, Position.x, Position.y, PhaseName(Phase));
}

const char* PhaseName(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began: return "Began";
        case engine::TouchPhase::Moved: return "Moved";
        case engine::TouchPhase::Stationary: return "Stationary";
        case engine::TouchPhase::Ended: return "Ended";
        case engine::TouchPhase::Canceled: return "Canceled";
    }
    // A value that none of the cases names gives empty text, so ToString then ends with the space
    // after the bracket.
    return "";
}

}  // namespace toolkit
