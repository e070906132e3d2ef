// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Listeners a screen state adds to widgets of the scene, taken off again when the state goes:
// the widgets belong to the scene and the state to the machine's map, and a widget that
// outlives its state must not call into it.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Event.h"

namespace game {

class Subscriptions {
public:
    Subscriptions() = default;
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;
    ~Subscriptions() {
        for (auto& remove : removers_) remove();
    }

    template <class Widget, class... Args>
    void Add(Widget& widget, engine::Event<Args...> Widget::*event, typename engine::Event<Args...>::Listener listener) {
        const auto handle = (widget.*event).Add(std::move(listener));
        removers_.push_back([target = engine::Ref<Widget>(&widget), event, handle] {
            if (Widget* w = target.Get()) (w->*event).Remove(handle);
        });
    }

private:
    std::vector<std::function<void()>> removers_;
};

}  // namespace game
