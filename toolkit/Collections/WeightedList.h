// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Items with float weights and a running total, for weighted random picks.
//
// Items and Weights are shared lists: the constructor from two lists adopts the caller's lists
// themselves, so later changes through either side are seen by both (TotalWeight is only
// recomputed by the constructors, and adjusted by Add and Remove). Copying a WeightedList copies
// the lists; the copies share nothing.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "toolkit/Collections/DictionaryExtensions.h"

namespace toolkit {

template <class T>
class WeightedList {
public:
    std::shared_ptr<std::vector<T>> Items;
    std::shared_ptr<std::vector<float>> Weights;
    float TotalWeight = 0;

    WeightedList() : Items(std::make_shared<std::vector<T>>()), Weights(std::make_shared<std::vector<float>>()) {}

    WeightedList(const WeightedList& list)
        : WeightedList(std::make_shared<std::vector<T>>(*list.Items),
                       std::make_shared<std::vector<float>>(*list.Weights)) {}

    WeightedList& operator=(const WeightedList& list) {
        if (this == &list) return *this;
        Items = std::make_shared<std::vector<T>>(*list.Items);
        Weights = std::make_shared<std::vector<float>>(*list.Weights);
        CalculateTotalWeight();
        return *this;
    }

    // Keys become the items and values the weights, in the map's iteration order.
    template <DictionaryExtensions::Dictionary M>
        requires std::is_same_v<typename M::key_type, T>
    explicit WeightedList(const M& items) : WeightedList() {
        for (const auto& [item, weight] : items) {
            Items->push_back(item);
            Weights->push_back(static_cast<float>(weight));
        }
        CalculateTotalWeight();
    }

    // Adopts the two lists (no copy); their lengths are not compared. A null list starts empty.
    WeightedList(std::shared_ptr<std::vector<T>> items, std::shared_ptr<std::vector<float>> weights)
        : Items(items ? std::move(items) : std::make_shared<std::vector<T>>()),
          Weights(weights ? std::move(weights) : std::make_shared<std::vector<float>>()) {
        CalculateTotalWeight();
    }

    // Duplicates are allowed.
    void Add(const T& item, float weight) {
        Items->push_back(item);
        Weights->push_back(weight);
        TotalWeight += weight;
    }

    // Removes the first equal item and its weight; false (and no change) when there is none.
    bool Remove(const T& item) {
        const auto it = std::find(Items->begin(), Items->end(), item);
        if (it == Items->end()) return false;
        const auto index = static_cast<std::size_t>(it - Items->begin());
        const float weight = Weights->at(index);
        Items->erase(it);
        TotalWeight -= weight;
        Weights->erase(Weights->begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }

    // A random index by weight; -1 silently for no weights, -1 with an info line when the draw
    // lands on no weight (all weights 0, or a draw of exactly the total).
    int RandomIndexByWeight() const {
        if (Weights->empty()) return -1;
        const float r = engine::Random::Range(0.0f, TotalWeight);
        float sum = 0;
        for (std::size_t i = 0; i < Weights->size(); ++i) {
            if (r < sum + (*Weights)[i]) return static_cast<int>(i);
            sum += (*Weights)[i];
        }
        engine::Log::Info("WeightedList:RandomIndexByWeight failed to pick item by weight.");
        return -1;
    }

    // T{} when no index was picked. Items shorter than Weights throws std::out_of_range.
    T RandomByWeight() const {
        const int index = RandomIndexByWeight();
        return index == -1 ? T{} : Items->at(static_cast<std::size_t>(index));
    }

private:
    void CalculateTotalWeight() {
        TotalWeight = 0;
        for (float weight : *Weights) TotalWeight += weight;
    }
};

}  // namespace toolkit
