// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list of listeners called in the order they were added. Add gives a handle that Remove takes;
// a listener removed while the event is being invoked is not called afterwards, one added then
// waits for the next Invoke. Any change, and another Invoke, may come from inside a listener.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Handle = std::size_t;

    Handle Add(Listener listener) {
        const bool live = static_cast<bool>(listener);
        listeners_.push_back(std::make_unique<Entry>(Entry{++lastHandle_, std::move(listener), live}));
        if (!live) Retire(*listeners_.back());
        return lastHandle_;
    }
    // False when no listener has that handle (already removed, or never added).
    bool Remove(Handle handle) {
        for (auto& entry : listeners_)
            if (entry->handle == handle && entry->live) {
                Retire(*entry);
                return true;
            }
        return false;
    }
    void RemoveAll() {
        for (auto& entry : listeners_) Retire(*entry);
    }
    std::size_t listenerCount() const {
        std::size_t count = 0;
        for (const auto& entry : listeners_) count += entry->live ? 1 : 0;
        return count;
    }

    void Invoke(Args... args) {
        ++depth_;
        // By index and up to the count at the start: listeners may add or remove listeners.
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& entry = *listeners_[i];
            if (entry.live) entry.listener(args...);
        }
        if (--depth_ == 0 && dirty_) Compact();
    }

private:
    // Entries live on the heap and a removed one keeps its function until no Invoke runs, so the
    // listener that is running (and what it captured) survives whatever it does to the list.
    struct Entry {
        Handle handle;
        Listener listener;
        bool live;
    };
    void Retire(Entry& entry) {
        entry.live = false;
        dirty_ = true;
        if (depth_ == 0) Compact();
    }
    void Compact() {
        std::erase_if(listeners_, [](const std::unique_ptr<Entry>& e) { return !e->live; });
        dirty_ = false;
    }
    std::vector<std::unique_ptr<Entry>> listeners_;
    Handle lastHandle_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
