// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/StatManager/Stat.h"

namespace toolkit {

toolkit::LocalMessenger& Stat::LocalMessenger() {
    if (!_LocalMessenger) _LocalMessenger = std::make_unique<toolkit::LocalMessenger>();
    return *_LocalMessenger;
}

void Stat::SetValue(double value) {
    const double old = _Value;
    // Stored before the message goes out, so a listener that calls Value() already reads the new
    // number.
    _Value = value;
    LocalMessenger().Fire(CHANGED, CallbackArgs{Name, value, value - old});
}

void Stat::On(std::string_view message, Callback callback) { LocalMessenger().On(message, std::move(callback)); }

void Stat::Un(std::string_view message, const Callback& callback) { LocalMessenger().Un(message, callback); }

}  // namespace toolkit
