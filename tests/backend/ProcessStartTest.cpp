// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/ProcessStart.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The fields after the name of a real line, the start time (the 22nd field) being 1196609.
constexpr const char* kAfterName =
    " R 828 828 32413 0 -1 4194304 101 0 0 0 0 0 0 0 20 0 1 0 1196609 3133440 394 18446744073709551615 0 0";

TEST(ProcessStart, TheStartTimeIsReadAfterTheNameWhateverTheNameHolds) {
    const struct {
        std::string line;
        std::optional<unsigned long long> ticks;
    } cases[] = {
        {std::string("830 (cat)") + kAfterName, 1196609},
        // A name may hold spaces and parentheses: the fields start after the last one.
        {std::string("831 (a b) R) 9 (x)") + kAfterName, 1196609},
        {std::string("832 ()") + kAfterName, 1196609},
        // Cut before the start time, or no name at all.
        {"833 (cat) R 828 828 32413 0 -1 4194304 101 0 0 0 0 0 0 0 20 0 1 0", std::nullopt},
        {"", std::nullopt},
        {std::string("834 cat") + kAfterName, std::nullopt},
        // A start time that is no number.
        {"835 (cat) R 828 828 32413 0 -1 4194304 101 0 0 0 0 0 0 0 20 0 1 0 11966x9 3133440", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(sdlbackend::StartTicksOfStatLine(c.line), c.ticks);
    }
}

}  // namespace
