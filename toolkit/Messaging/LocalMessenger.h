// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A string-keyed publish/subscribe bus as an ordinary object, so that one owner (a stat, a
// keeper) can have listeners of its own. Messenger is the same bus, process-wide.
//
//   bus.On("Gold.CHANGED", Callback(this, &Hud::OnGold));
//   bus.Fire("Gold.CHANGED", CallbackArgs{42});
//   bus.Un("Gold.CHANGED", Callback(this, &Hud::OnGold));   // a fresh callback removes it
//
// Message names are case-sensitive and matched exactly. Fire calls a copy of the message's
// list, so listeners added or removed during a firing take effect from the next firing; a
// firing from inside a listener runs to its end before the outer one goes on. An exception
// thrown by a listener leaves Fire at once. Main thread only.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Messaging/Callback.h"

namespace toolkit {

class LocalMessenger {
public:
    LocalMessenger() = default;
    // Listeners belong to one bus: no copies; a move hands them over.
    LocalMessenger(const LocalMessenger&) = delete;
    LocalMessenger& operator=(const LocalMessenger&) = delete;
    LocalMessenger(LocalMessenger&&) = default;
    LocalMessenger& operator=(LocalMessenger&&) = default;

    // Appends, without a check for duplicates.
    void On(std::string_view message, Callback callback);
    // Removes the first registration equal to callback; an emptied list stays.
    void Un(std::string_view message, const Callback& callback);
    // args may be nullptr (no arguments); every listener gets the same pointer.
    void Fire(std::string_view message, const CallbackArgs* args = nullptr);
    void Fire(std::string_view message, const CallbackArgs& args) { Fire(message, &args); }
    void RemoveAll();
    void RemoveAll(std::string_view message);

    // Registrations of one message (0 when it has no list); for tests and diagnostics.
    std::size_t CountOf(std::string_view message) const;
    bool HasList(std::string_view message) const;

private:
    std::map<std::string, std::vector<Callback>, std::less<>> Listeners;
};

}  // namespace toolkit
