// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads with a default, add-or-replace writes and random picks on dictionaries: any map with
// key_type, mapped_type, find and insert_or_assign (std::map, std::unordered_map). "Enumeration
// order" is the map's own iteration order.
#include <concepts>
#include <vector>

#include "toolkit/Collections/ListExtension.h"

namespace toolkit::DictionaryExtensions {

template <class M>
concept Dictionary = requires(M m, const typename M::key_type& k, const typename M::mapped_type& v) {
    m.find(k);
    m.insert_or_assign(k, v);
    m.begin()->second;
};

// The stored value, or defaultValue when the key is absent; never adds the key.
template <Dictionary M>
typename M::mapped_type Get(const M& dictionary, const typename M::key_type& key,
                            typename M::mapped_type defaultValue = typename M::mapped_type{}) {
    const auto it = dictionary.find(key);
    return it == dictionary.end() ? defaultValue : it->second;
}

// Adds the key when absent, replaces its value when present.
template <Dictionary M>
void Set(M& dictionary, const typename M::key_type& key, typename M::mapped_type value) {
    dictionary.insert_or_assign(key, std::move(value));
}

// A random value; the default value for an empty dictionary (no draw).
template <Dictionary M>
typename M::mapped_type RandomElement(const M& dictionary) {
    if (dictionary.empty()) return typename M::mapped_type{};
    std::vector<typename M::mapped_type> values;
    values.reserve(dictionary.size());
    for (const auto& entry : dictionary) values.push_back(entry.second);
    return ListExtension::RandomElement(values);
}

// The value of the first key in iteration order; defaultValue for an empty dictionary.
template <Dictionary M>
typename M::mapped_type First(const M& dictionary,
                              typename M::mapped_type defaultValue = typename M::mapped_type{}) {
    if (dictionary.empty()) return defaultValue;
    return Get(dictionary, dictionary.begin()->first, std::move(defaultValue));
}

}  // namespace toolkit::DictionaryExtensions
