// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The touch manager's map from a touch id to its record: a flat list in the order the device
// reported the touches. It holds a few dozen touches at most, so a walk finds an id faster than
// a tree would, and once it has held as many touches as are down, a refresh allocates nothing.
// Iterates like a map: for (auto& [id, touch] : touches).
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "toolkit/Touch/TouchPoint.h"

namespace toolkit {

class TouchPointDictionary {
public:
    using key_type = TouchId;
    using mapped_type = TouchPoint;
    using value_type = std::pair<key_type, TouchPoint>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    TouchPointDictionary() = default;
    explicit TouchPointDictionary(std::size_t capacity) { entries_.reserve(capacity); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    void reserve(std::size_t capacity) { entries_.reserve(capacity); }

    iterator find(key_type id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == id) return it;
        return entries_.end();
    }
    const_iterator find(key_type id) const {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == id) return it;
        return entries_.end();
    }
    bool contains(key_type id) const { return find(id) != end(); }
    // The record under id, or nullptr.
    TouchPoint* Get(key_type id) {
        const auto it = find(id);
        return it == end() ? nullptr : &it->second;
    }
    const TouchPoint* Get(key_type id) const {
        const auto it = find(id);
        return it == end() ? nullptr : &it->second;
    }
    // Adds at the end when absent; replaces in place when present.
    std::pair<iterator, bool> insert_or_assign(key_type id, const TouchPoint& touch) {
        if (const auto it = find(id); it != end()) {
            it->second = touch;
            return {it, false};
        }
        entries_.emplace_back(id, touch);
        return {entries_.end() - 1, true};
    }

private:
    std::vector<value_type> entries_;
};

}  // namespace toolkit
