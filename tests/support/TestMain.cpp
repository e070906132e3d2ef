// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/base/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log; echoing every expected warning only buries real failures.
    engine::Log::SetEcho(false);
    return RUN_ALL_TESTS();
}
