// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The --stats line of a run of the toy that must have succeeded (ToyProcess.h).
#include <gtest/gtest.h>

#include <exception>
#include <nlohmann/json.hpp>

#include "tests/support/ToyProcess.h"

namespace testing_support {

// Its stats; a test failure naming the output, and an empty value, when the run failed or its
// last line is no JSON.
inline nlohmann::json StatsOf(const ToyRun& run) {
    EXPECT_EQ(run.status, 0) << run.output;
    try {
        return nlohmann::json::parse(LastLine(run.output));
    } catch (const std::exception&) {
        ADD_FAILURE() << run.output;
        return {};
    }
}

}  // namespace testing_support
