// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Collections/ListExtension.h"

namespace toolkit::ListExtension {

// Adds up weights and picks an index by walking their running sum until it passes a random draw.
float TotalWeights(const std::vector<float>& weightsList) {
    float total = 0;
    for (float weight : weightsList) total += weight;
    return total;
}

int RandomIndexByWeight(const std::vector<float>& weightsList, float totalWeight) {
    if (weightsList.empty()) return -1;
    if (totalWeight == -1) totalWeight = TotalWeights(weightsList);
    // With weights 1, 0, 3 the total is 4: a draw of 0.5 gives index 0, a draw of 1 gives index 2.
    const float r = engine::Random::Range(0.0f, totalWeight);
    float sum = 0;
    for (std::size_t i = 0; i < weightsList.size(); ++i) {
        // Strict: a weight of 0 is never picked.
        if (r < sum + weightsList[i]) return static_cast<int>(i);
        sum += weightsList[i];
    }
    return -1;
}

}  // namespace toolkit::ListExtension
