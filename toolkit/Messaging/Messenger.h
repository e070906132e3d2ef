// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process-wide message bus: the same operations and rules as LocalMessenger, on one bus
// that is created on first use and survives scene loads. It does not know its listeners'
// lifetimes, so a listener unsubscribes itself (typically in OnDestroy). Tests empty it with
// RemoveAll() between cases.
#include <string_view>

#include "toolkit/Messaging/Callback.h"
#include "toolkit/Messaging/LocalMessenger.h"

namespace toolkit {

class Messenger {
public:
    Messenger() = delete;

    static void On(std::string_view message, Callback callback);
    static void Un(std::string_view message, const Callback& callback);
    static void Fire(std::string_view message, const CallbackArgs* args = nullptr);
    static void Fire(std::string_view message, const CallbackArgs& args) { Fire(message, &args); }
    static void RemoveAll();
    static void RemoveAll(std::string_view message);

    static std::size_t CountOf(std::string_view message);
    static bool HasList(std::string_view message);

private:
    static LocalMessenger& Bus();
};

}  // namespace toolkit
