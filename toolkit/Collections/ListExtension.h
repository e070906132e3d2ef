// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Random picks, shuffles and small edits on lists (std::vector). Every draw goes through
// engine::Random; nothing here seeds it.
//
// Shuffle, RandomElement, RandomElementExcept, Swap, RandomIndexByWeight and TotalWeights take a
// list that exists; First, RemoveFirst and RemoveLast also accept a null list (a pointer).
#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/base/Random.h"

namespace toolkit::ListExtension {

namespace detail {
// "Null" for the element kinds that can be: pointers, smart pointers, weak refs, optionals.
template <class T>
bool IsNull(const T& value) {
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) return value == nullptr;
    else return false;
}
template <class T>
bool IsNull(const std::shared_ptr<T>& value) { return value == nullptr; }
template <class T>
bool IsNull(const engine::Ref<T>& value) { return !value; }
template <class T>
bool IsNull(const std::optional<T>& value) { return !value.has_value(); }

inline int Count(std::size_t size) { return static_cast<int>(size); }
}  // namespace detail

// Exchanges the two elements; an index outside the list throws std::out_of_range and changes nothing.
template <class T>
void Swap(std::vector<T>& list, int index1, int index2) {
    T saved = list.at(static_cast<std::size_t>(index1));
    list.at(static_cast<std::size_t>(index1)) = list.at(static_cast<std::size_t>(index2));
    list.at(static_cast<std::size_t>(index2)) = std::move(saved);
}

// In-place Fisher-Yates from the back; lists of 0 or 1 element draw nothing.
template <class T>
void Shuffle(std::vector<T>& list) {
    int n = detail::Count(list.size());
    while (n > 1) {
        const int k = engine::Random::Range(0, n);
        --n;
        Swap(list, k, n);
    }
}

// T{} when the list is empty (no draw).
template <class T>
T RandomElement(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(engine::Random::Range(0, detail::Count(list.size())))];
}

// A random element after one occurrence of excludedElement is taken out of a copy; later
// occurrences can still be picked. A null excludedElement excludes nothing.
template <class T>
T RandomElementExcept(const std::vector<T>& list, const T& excludedElement) {
    if (list.empty()) return T{};
    std::vector<T> copy = list;
    if (!detail::IsNull(excludedElement)) {
        auto it = std::find(copy.begin(), copy.end(), excludedElement);
        if (it != copy.end()) copy.erase(it);
    }
    return RandomElement(copy);
}

// Sum of the weights in list order, from 0.
float TotalWeights(const std::vector<float>& weightsList);

// A random index chosen by weight, or -1 when the list is empty or no index qualifies (a draw of
// exactly the total, all weights 0, or a given total above the real sum). totalWeight -1 means
// "add them up"; any other value is used as it is.
int RandomIndexByWeight(const std::vector<float>& weightsList, float totalWeight = -1);

// T{} when the list is null or empty.
template <class T>
T First(const std::vector<T>* list) {
    if (!list || list->empty()) return T{};
    return list->front();
}
template <class T>
T First(const std::vector<T>& list) { return First(&list); }

// Nothing happens when the list is null or empty.
template <class T>
void RemoveFirst(std::vector<T>* list) {
    if (!list || list->empty()) return;
    list->erase(list->begin());
}
template <class T>
void RemoveFirst(std::vector<T>& list) { RemoveFirst(&list); }

template <class T>
void RemoveLast(std::vector<T>* list) {
    if (!list || list->empty()) return;
    list->pop_back();
}
template <class T>
void RemoveLast(std::vector<T>& list) { RemoveLast(&list); }

}  // namespace toolkit::ListExtension
