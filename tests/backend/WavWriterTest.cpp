// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/headless/WavWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The toy refuses a device as --audio-out; the writer itself still sees a disk that fills up.
TEST(WavWriterTest, AFullDiskFailsTheFileWithTheSystemsReason) {
    headless::WavWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open("/dev/full", 48000, error)) << error;  // the header waits in the buffer
    const std::vector<float> second(2 * 48000, 0.25f);
    writer.Write(second.data(), 48000);
    EXPECT_FALSE(writer.Finish(error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
}

}  // namespace
