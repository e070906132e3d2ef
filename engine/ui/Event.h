#pragma once
// A list of listeners called in the order they were added. Add gives a handle that Remove takes;
// a listener removed while the event is being invoked is not called afterwards, one added then
// waits for the next Invoke.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Handle = std::size_t;

    Handle Add(Listener listener) {
        listeners_.push_back({++lastHandle_, std::move(listener)});
        return lastHandle_;
    }
    // False when no listener has that handle (already removed, or never added).
    bool Remove(Handle handle) {
        for (auto& entry : listeners_)
            if (entry.handle == handle && entry.listener) {
                entry.listener = nullptr;
                dirty_ = true;
                if (depth_ == 0) Compact();
                return true;
            }
        return false;
    }
    void RemoveAll() {
        for (auto& entry : listeners_) entry.listener = nullptr;
        dirty_ = true;
        if (depth_ == 0) Compact();
    }
    std::size_t listenerCount() const {
        std::size_t count = 0;
        for (const auto& entry : listeners_) count += entry.listener ? 1 : 0;
        return count;
    }

    void Invoke(Args... args) {
        ++depth_;
        // By index and up to the count at the start: listeners may add or remove listeners.
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i)
            if (listeners_[i].listener) listeners_[i].listener(args...);
        if (--depth_ == 0 && dirty_) Compact();
    }

private:
    struct Entry {
        Handle handle;
        Listener listener;
    };
    void Compact() {
        std::erase_if(listeners_, [](const Entry& e) { return !e.listener; });
        dirty_ = false;
    }
    std::vector<Entry> listeners_;
    Handle lastHandle_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
