// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Null-or-empty test for any counted collection (vectors, arrays, maps, strings).
#include <iterator>

namespace toolkit::IEnumerableExtension {

// A collection that can be walked and knows its size. Plain std::size rather than the ranges
// library, which the browser build's standard library lacks.
template <class C>
concept Counted = requires(const C& collection) {
    std::begin(collection);
    std::end(collection);
    std::size(collection);
};

template <Counted C>
bool IsNullOrEmpty(const C* collection) {
    return !collection || std::size(*collection) == 0;
}
template <Counted C>
bool IsNullOrEmpty(const C& collection) {
    return std::size(collection) == 0;
}

}  // namespace toolkit::IEnumerableExtension
