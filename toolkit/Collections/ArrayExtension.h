// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Random pick and swap on fixed-size arrays (std::array and built-in arrays).
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/base/Random.h"

namespace toolkit::ArrayExtension {

// T{} when the array has no elements (no draw).
template <class T, std::size_t N>
T RandomElement(const std::array<T, N>& array) {
    if constexpr (N == 0) {
        return T{};
    } else {
        return array[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(N)))];
    }
}
template <class T, std::size_t N>
T RandomElement(const T (&array)[N]) {
    return array[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(N)))];
}

// As ListExtension::Swap: an index outside the array throws std::out_of_range and changes nothing.
template <class T, std::size_t N>
void Swap(std::array<T, N>& array, int index1, int index2) {
    T saved = array.at(static_cast<std::size_t>(index1));
    array.at(static_cast<std::size_t>(index1)) = array.at(static_cast<std::size_t>(index2));
    array.at(static_cast<std::size_t>(index2)) = std::move(saved);
}
template <class T, std::size_t N>
void Swap(T (&array)[N], int index1, int index2) {
    const auto i = static_cast<std::size_t>(index1);
    const auto j = static_cast<std::size_t>(index2);
    if (i >= N || j >= N)
        throw std::out_of_range("ArrayExtension::Swap: index " + std::to_string(i >= N ? index1 : index2) +
                                " is outside an array of " + std::to_string(N));
    T saved = std::move(array[i]);
    array[i] = std::move(array[j]);
    array[j] = std::move(saved);
}

}  // namespace toolkit::ArrayExtension
