// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Anything that contributes stats to a StatManager.
#include <memory>
#include <vector>

#include "toolkit/StatManager/Stat.h"

namespace toolkit {

class StatManager;

class StatProvider {
public:
    virtual ~StatProvider() = default;

    // A persistent provider is asked once, by the manager's constructor, and shares the stats
    // it returns with the manager; a transient one is asked again at every recalculation.
    virtual std::vector<std::shared_ptr<Stat>> GetStats() = 0;
    // The manager a transient provider feeds (persistent providers are not told).
    virtual void ConnectReference(StatManager& statManager) = 0;
};

}  // namespace toolkit
