// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Messaging/Messenger.h"

namespace toolkit {

// Passes each static call on to one shared LocalMessenger, which is created by whichever call
// comes first.
LocalMessenger& Messenger::Bus() {
    // Never destroyed: listeners may still unsubscribe from static destructors at exit.
    static auto* bus = new LocalMessenger();
    return *bus;
}

void Messenger::On(std::string_view message, Callback callback) { Bus().On(message, std::move(callback)); }
void Messenger::Un(std::string_view message, const Callback& callback) { Bus().Un(message, callback); }
void Messenger::Fire(std::string_view message, const CallbackArgs* args) { Bus().Fire(message, args); }
// Drops the registrations of every listener in the process, not just the caller's. A Fire already
// under way still finishes its own copy of the list.
void Messenger::RemoveAll() { Bus().RemoveAll(); }
void Messenger::RemoveAll(std::string_view message) { Bus().RemoveAll(message); }
std::size_t Messenger::CountOf(std::string_view message) { return Bus().CountOf(message); }
bool Messenger::HasList(std::string_view message) { return Bus().HasList(message); }

}  // namespace toolkit
