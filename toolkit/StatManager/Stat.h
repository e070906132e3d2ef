// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A named floating-point value that announces its changes: every write of Value fires CHANGED
// on the stat's own messenger with (Name, new value, new value - old value): a std::string and
// two doubles. It fires also when the value stays (difference 0).
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/Messaging/Callback.h"
#include "toolkit/Messaging/LocalMessenger.h"

namespace toolkit {

class Stat {
public:
    static constexpr std::string_view CHANGED = "CHANGED";

    std::string Name;

    // Sends nothing.
    Stat(std::string name, double value) : Name(std::move(name)), _Value(value) {}

    // Made on first use.
    toolkit::LocalMessenger& LocalMessenger();

    double Value() const { return _Value; }
    void SetValue(double value);

    void On(std::string_view message, Callback callback);
    void Un(std::string_view message, const Callback& callback);

private:
    std::unique_ptr<toolkit::LocalMessenger> _LocalMessenger;
    double _Value;
};

}  // namespace toolkit
