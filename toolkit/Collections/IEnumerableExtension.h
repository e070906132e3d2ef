#pragma once
// Null-or-empty test for any counted collection (vectors, arrays, maps, strings).
#include <ranges>

namespace toolkit::IEnumerableExtension {

template <std::ranges::sized_range C>
bool IsNullOrEmpty(const C* collection) {
    return !collection || std::ranges::size(*collection) == 0;
}
template <std::ranges::sized_range C>
bool IsNullOrEmpty(const C& collection) {
    return std::ranges::size(collection) == 0;
}

}  // namespace toolkit::IEnumerableExtension
