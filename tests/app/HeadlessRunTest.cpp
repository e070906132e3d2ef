// Runs the fireworks executable headless, as a user or a script would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status = -1;
    std::string output;  // standard output and standard error together
};

RunResult RunToy(const std::string& arguments) {
    RunResult result;
    const std::string command = std::string(FIREWORKS_EXE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

nlohmann::json LastLineJson(const std::string& output) {
    std::string text = output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return nlohmann::json::parse(text.substr(text.rfind('\n') + 1));
}

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fireworks-app-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Data() const { return " --data-dir " + dir.string(); }
    fs::path dir;
};

TEST_F(HeadlessRunTest, DraggingTheMouseLaunchesSeveralFireworksAndDrawsThem) {
    const fs::path shot = dir / "drag.png";
    const RunResult r = RunToy("--headless --frames 40 --seed 7 --input tests/data/drag-across.txt --stats --screenshot " +
                            shot.string() + Data());
    ASSERT_EQ(r.status, 0) << r.output;
    const auto stats = LastLineJson(r.output);
    EXPECT_EQ(stats["frames"], 40);
    EXPECT_GE(stats["fireworks_launched"].get<int>(), 3);
    EXPECT_GT(stats["particles_alive"].get<int>(), 100);
    EXPECT_EQ(stats["errors"], 0);
    ASSERT_TRUE(fs::exists(shot));
    std::ifstream png(shot, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(HeadlessRunTest, TheSameSeedGivesTheSameRun) {
    const std::string args = "--headless --frames 30 --seed 3 --input tests/data/drag-across.txt --stats" + Data();
    EXPECT_EQ(LastLineJson(RunToy(args).output), LastLineJson(RunToy(args).output));
}

TEST_F(HeadlessRunTest, AMalformedScriptStopsWithStatusTwoNamingTheLine) {
    const fs::path script = dir / "bad.txt";
    std::ofstream(script) << "# fine\n0 touch 1 began 10 10\n3 touch 1 wobble 10 10\n";
    const RunResult r = RunToy("--headless --frames 5 --input " + script.string() + Data());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
}

TEST_F(HeadlessRunTest, BadCommandLinesAreRefusedWithAMessage) {
    for (const char* args : {"--headless", "--headless --frames ten", "--frobnicate", "--size 0x10 --headless --frames 1",
                             "--headless --frames 1 --input /nonexistent/script.txt"}) {
        SCOPED_TRACE(args);
        const RunResult r = RunToy(std::string(args) + Data());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find("fireworks: "), std::string::npos) << r.output;
    }
}

TEST_F(HeadlessRunTest, OddInputNeverCrashesTheToy) {
    const fs::path script = dir / "odd.txt";
    std::ofstream out(script);
    for (int id = 0; id < 20; ++id) out << "0 touch " << id << " began " << id * 60 << " -40\n";
    out << "1 tilt nan 1e38 -inf\n2 focus lost\n3 touch 99 moved 99999 99999\n4 touch 99 ended 5 5\n";
    out.close();
    const RunResult r =
        RunToy("--headless --no-editor --frames 90 --size 1x1 --stats --input " + script.string() + Data());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(LastLineJson(r.output)["fireworks_launched"], 21);
}

TEST_F(HeadlessRunTest, AGarbageSettingsFileIsKeptAsideWithAWarningAndTheToyStarts) {
    const std::string garbage = "\x7f" "ELF, not settings {";
    std::ofstream(dir / "preferences.json", std::ios::binary) << garbage;
    const RunResult r = RunToy("--headless --frames 2" + Data());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("warning: PreferenceStore: the settings file"), std::string::npos) << r.output;
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("preferences-damaged-", 0) == 0) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u) << r.output;
    std::ifstream kept(aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage);
}

}  // namespace
