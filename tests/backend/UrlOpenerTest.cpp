// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/UrlOpener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/base/Log.h"
#include "tests/support/TempFolder.h"

namespace {

// Checks how a request to open a web address reaches an opener and how failure comes back. The
// first test wraps a fake opener in UrlHandler, installs it as the application's handler and reads
// the outcome from the shared log; the second calls the SDL opener directly and reads its error
// string.
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // The warning counts below are exact, so entries left by an earlier test would break them.
        engine::Log::Clear();
    }
    // The installed handler refers to locals of the test body, which are gone by now, so it must
    // not outlive the test.
    void TearDown() override { engine::Application::SetOpenURLHandler(nullptr); }
};

TEST_F(UrlOpenerTest, TheOpenerGetsTheAddressAndAFailureIsOneWarningWithItsReason) {
    std::vector<std::string> asked;
    bool works = true;
    engine::Application::SetOpenURLHandler(sdlbackend::UrlHandler([&](const std::string& url, std::string& error) {
        asked.push_back(url);
        if (!works) error = "no browser here";
        return works;
    }));
    engine::Application::OpenURL("https://example.org/a");
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
    works = false;
    engine::Application::OpenURL("https://example.org/b");
    // One entry per call, in order: the failed address is not tried again.
    EXPECT_EQ(asked, (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));
    ASSERT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(engine::Log::Contains("cannot open https://example.org/b in a browser: no browser here",
                                      engine::LogLevel::Warning));
    EXPECT_FALSE(engine::Log::Contains("would open"));
}

// SDL starts xdg-open without waiting for it and would call that a success.
TEST_F(UrlOpenerTest, WithNoXdgOpenOnThePathSdlsOpenerSaysItCouldNot) {
    testing_support::TempFolder empty;
    const char* oldPath = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = oldPath ? oldPath : "";
    setenv("PATH", empty.String().c_str(), 1);
    std::string error;
    const bool opened = sdlbackend::OpenUrlWithSdl("https://example.org/", error);
    setenv("PATH", kept.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_NE(error.find("xdg-open"), std::string::npos) << error;
}

}  // namespace
