// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the fireworks executable headless, as a user or a script would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/Sanitizers.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ToyProcess.h"

namespace fs = std::filesystem;

namespace {

using RunResult = testing_support::ToyRun;
using testing_support::RunToy;

// Takes only the last line, so whatever the toy prints earlier does no harm, but the stats must
// come last. A last line that is not JSON makes parse throw, which googletest reports as a failure
// of the calling test.
nlohmann::json LastLineJson(const std::string& output) {
    return nlohmann::json::parse(testing_support::LastLine(output));
}

// Googletest builds a new fixture for each test, so no test sees the settings, scripts or
// screenshots another one left in its folder.
class HeadlessRunTest : public ::testing::Test {
protected:
    // Starts with a space so that it can be appended straight after the last argument of a command
    // line.
    std::string Data() const { return " --data-dir " + dir.string(); }
    testing_support::TempFolder folder;
    // Must stay declared after folder: members are initialised in declaration order, and this one
    // reads folder.Path().
    const fs::path dir = folder.Path();
};

TEST_F(HeadlessRunTest, DraggingTheMouseLaunchesSeveralFireworksAndDrawsThem) {
    const fs::path shot = dir / "drag.png";
    const RunResult r = RunToy("--headless --frames 40 --seed 7 --input tests/data/drag-across.txt --stats --screenshot " +
                            shot.string() + Data());
    // Stops here on a bad status, with the toy's output shown, before the stats are parsed from a
    // line that may not be there.
    ASSERT_EQ(r.status, 0) << r.output;
    const auto stats = LastLineJson(r.output);
    EXPECT_EQ(stats["frames"], 40);
    EXPECT_GE(stats["fireworks_launched"].get<int>(), 3);
    EXPECT_GT(stats["particles_alive"].get<int>(), 100);
    EXPECT_EQ(stats["errors"], 0);
    ASSERT_TRUE(fs::exists(shot));
    std::ifstream png(shot, std::ios::binary);
    // Zeroed, so a file shorter than eight bytes leaves zeros to compare instead of uninitialised
    // memory.
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file opens with the byte 0x89 and then the letters PNG, hence the three characters
    // from index 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(HeadlessRunTest, TheSameSeedGivesTheSameRun) {
    // Each run on a fresh data folder: the first start of a version opens a dialog, later ones do not.
    const std::string args = "--headless --frames 30 --seed 3 --input tests/data/drag-across.txt --stats --data-dir ";
    // The two stats objects are compared whole, so a figure that varied between runs with the same
    // seed, such as a wall-clock time, would break this test if added to the line.
    EXPECT_EQ(LastLineJson(RunToy(args + (dir / "a").string()).output),
              LastLineJson(RunToy(args + (dir / "b").string()).output));
}

TEST_F(HeadlessRunTest, AMalformedScriptStopsWithStatusTwoNamingTheLine) {
    const fs::path script = dir / "bad.txt";
    std::ofstream(script) << "# fine\n0 touch 1 began 10 10\n3 touch 1 wobble 10 10\n";
    const RunResult r = RunToy("--headless --frames 5 --input " + script.string() + Data());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
}

// Events the engine could not take in one frame are refused rather than lost; a refused line is
// shown whole, its control bytes escaped, so that it neither drives the terminal nor looks valid.
TEST_F(HeadlessRunTest, AScriptRefusalNamesTheFrameOrTheLineAndShowsNoRawBytes) {
    std::string crowded;
    // One event more than the 4096 a frame takes, with the whole crowd in frame 3, so the refusal
    // has to name that frame.
    for (int i = 0; i < 4097; ++i) crowded += "3 focus lost\n";
    // The second text is built with its length, 19 bytes, because a plain C string would end at
    // the NUL and leave "0 focus lost", which is a valid line. The bytes are 12 for those words,
    // then the NUL, a space, the escape byte, the three of "[2J" and the newline.
    const struct Case {
        std::string text;
        std::string says;
    } cases[] = {
        {crowded, "fireworks: input script frame 3: 4097 events, more than the 4096 one frame takes"},
        {std::string("0 focus lost\0 \x1b[2J\n", 19),
         "fireworks: input script line 1: expected FRAME focus lost: \"0 focus lost\\x00 \\x1b[2J\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const fs::path script = dir / "script.txt";
        std::ofstream(script, std::ios::binary) << c.text;
        const RunResult r = RunToy("--headless --frames 5 --input " + script.string() + Data());
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // The expected text holds the escape byte spelled out as a backslash, x1b, so a raw one in
        // the output means the line was echoed unescaped.
        EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << r.output;
    }
}

TEST_F(HeadlessRunTest, AClickAtNoInterfaceElementStopsWithStatusTwoNamingTheLine) {
    const fs::path script = dir / "click.txt";
    // The script parses; the mistake can only show once the click looks for its element. Frame 2
    // lies within the five frames run, so the click is reached.
    std::ofstream(script) << "0 touch 1 began 10 10\n2 click Canvas/No Such Button\n";
    const RunResult r = RunToy("--headless --frames 5 --input " + script.string() + Data());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no interface element at \"Canvas/No Such Button\""), std::string::npos) << r.output;
}

TEST_F(HeadlessRunTest, BadCommandLinesAreRefusedWithAMessage) {
    // Made so that the --input case below meets a real folder, not a missing path.
    fs::create_directories(dir / "a-folder");
    // Were an empty --data-dir taken as "the default", the run would land in this home, not the user's.
    const std::string home = "HOME=" + dir.string() + " XDG_DATA_HOME=" + (dir / "xdg").string() + " ";
    // Were /dev/zero read to the end, the toy would abort at this limit instead of taking the machine's memory.
    // AddressSanitizer reserves terabytes of address space at start, so under it its own limit on
    // resident memory stands in for the shell's.
    const std::string limit = testing_support::kAddressSanitizer
                                  ? "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=1000\" "
                                  : "ulimit -v 1000000; ";
    // The '' arguments are quoted for the shell, so the toy receives an empty value and not a
    // missing one. A bare --scene does lack its value, being last on the line. The --dt of 0.2501
    // lies just past 0.25, the longest frame time, which a later test runs successfully.
    const std::vector<std::string> cases = {
        "--headless", "--headless --frames ten", "--frobnicate", "--size 0x10 --headless --frames 1",
        "--headless --frames 1 --input /nonexistent/script.txt",
        "--headless --frames 1 --input " + (dir / "a-folder").string(),
        "--headless --frames 1 --input /dev/zero",
        "--headless --frames 1 --input ''",
        "--headless --frames 1 --screenshot ''",
        "--headless --frames 1 --audio-out ''",
        "--headless --frames 1 --data-dir ''",
        "--headless --frames 1 --assets ''",
        "--headless --frames 1 --dt 0.2501", "--headless --frames 1 --dt 1", "--headless --frames 1 --dt 0",
        "--headless --frames 1 --dt -0.1", "--headless --frames 1 --dt inf", "--headless --frames 1 --dt nan",
        "--headless --frames 1 --scene", "--headless --frames 1 --scene menu",
        "--headless --frames 1 --spark-budget 0", "--headless --frames 1 --spark-budget lots",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        // The case's own options come last, so that they win over the safe --data-dir.
        const RunResult r = RunToy(Data() + " " + args, limit + home);
        // These tests expect 2 when the toy refuses its options or script, and 1 when a run fails
        // to write something.
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find("fireworks: "), std::string::npos) << r.output;
    }
    // The test never creates this folder, so finding it would mean that one of the runs had put
    // its data under XDG_DATA_HOME.
    EXPECT_FALSE(fs::exists(dir / "xdg"));
}

TEST_F(HeadlessRunTest, TheGallerySceneRunsItsShowAndTakesClicksOnItsButtons) {
    const fs::path script = dir / "gallery.txt";
    // Each path must name an element present in its own frame, since a click that finds none ends
    // the run with status 2. The status 0 below therefore also shows that the message box was
    // there by frame 40.
    std::ofstream(script) << "30 click Canvas/Effects/PopupButton\n40 click Canvas/MessageBox/Button\n";
    const fs::path shot = dir / "gallery.png";
    const RunResult r = RunToy("--headless --frames 120 --scene gallery --stats --input " + script.string() +
                               " --screenshot " + shot.string() + Data());
    ASSERT_EQ(r.status, 0) << r.output;
    const auto stats = LastLineJson(r.output);
    EXPECT_EQ(stats["warnings"], 0) << r.output;
    EXPECT_EQ(stats["errors"], 0) << r.output;
    EXPECT_TRUE(fs::exists(shot));
}

// The sky alone: a tap bursts at once and is heard, with no splash, menu or dialog over it.
TEST_F(HeadlessRunTest, TheSkySceneIsTheFireworksWithNoScreensOverThem) {
    const fs::path script = dir / "tap.txt";
    std::ofstream(script) << "0 touch 0 began 640 360\n1 touch 0 ended 640 360\n";
    const fs::path sound = dir / "sky.wav";
    const RunResult r = RunToy("--headless --frames 30 --scene sky --stats --input " + script.string() +
                               " --audio-out " + sound.string() + Data());
    ASSERT_EQ(r.status, 0) << r.output;
    const auto stats = LastLineJson(r.output);
    EXPECT_EQ(stats["fireworks_launched"], 1) << r.output;
    EXPECT_EQ(stats["state"], "") << r.output;
    EXPECT_EQ(stats["dialogs_open"], 0) << r.output;
    EXPECT_EQ(stats["warnings"], 0) << r.output;
    // The WAV header takes 44 bytes, so a larger file holds at least some samples.
    EXPECT_GT(fs::file_size(sound), 44u);
}

// A storm thinned to a budget, as the software renderer's window thins it.
TEST_F(HeadlessRunTest, ASparkBudgetThinsTheStorm) {
    const fs::path script = dir / "storm.txt";
    {
        // The inner block closes the stream before the toy reads the script. Ten touches begin in
        // frame 0 at x 100 and move 25 to the right per frame, reaching x 1075 in frame 39; their
        // heights run from 36 to 684 in steps of 72.
        std::ofstream out(script);
        for (int frame = 0; frame < 40; ++frame)
            for (int f = 0; f < 10; ++f)
                out << frame << " touch " << f << (frame == 0 ? " began " : " moved ") << 100 + 25 * frame << " "
                    << 36 + 72 * f << "\n";
    }
    // Seed, script and frame count are the same in each call, so the budget option alone can
    // account for a difference. An empty string runs without that option.
    auto peak = [&](const std::string& budget) {
        const RunResult r = RunToy("--headless --frames 40 --scene sky --seed 3 --stats --input " + script.string() +
                                   budget + Data());
        EXPECT_EQ(r.status, 0) << r.output;
        return LastLineJson(r.output)["particles_alive"].get<int>();
    };
    // Both figures are the particles alive as the stats line gives them.
    const int free = peak(""), thinned = peak(" --spark-budget 3000");
    EXPECT_GT(free, 4500);  // well over the budget without one
    // The bound is relative to the run without a budget, not to the 3000 itself: with 6000
    // particles there, the thinned run must stay under 4000.
    EXPECT_LT(thinned, free * 2 / 3);
}

TEST_F(HeadlessRunTest, InADevelopmentRunTheKeyPSavesAScreenshotInTheDataFolder) {
    const fs::path script = dir / "p.txt";
    std::ofstream(script) << "3 key P down\n4 key P up\n";
    // Reads the folder afresh on each call, so it can be asked again after each run. The rfind
    // from position 0 tests for a prefix.
    auto shots = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind("ScreenShot", 0) == 0) found.push_back(entry.path());
        return found;
    };
    // The run without --dev goes first: both share the data folder, and the single file found
    // later can then only come from the second run.
    RunResult r = RunToy("--headless --frames 6 --input " + script.string() + Data());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(shots().empty());
    r = RunToy("--headless --frames 6 --dev --input " + script.string() + Data());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<fs::path> found = shots();
    ASSERT_EQ(found.size(), 1u) << r.output;
    EXPECT_EQ(found[0].extension(), ".png");
    EXPECT_GT(fs::file_size(found[0]), 1000u);
    EXPECT_NE(r.output.find("Screenshot saved: " + found[0].filename().string()), std::string::npos) << r.output;
}

TEST_F(HeadlessRunTest, AFrameTimeUpToTheEnginesLimitIsKeptInFull) {
    const RunResult r = RunToy("--headless --frames 4 --dt 0.25 --stats" + Data());
    ASSERT_EQ(r.status, 0) << r.output;
    // Four frames of 0.25 make exactly 1.0, and both numbers are exact in binary, so a plain
    // equality holds. A frame cut short would leave the sum below 1.
    EXPECT_EQ(LastLineJson(r.output)["game_time"].get<double>(), 1.0);
}

// The settings are saved as the run ends; the figures come after that and count what it said.
TEST_F(HeadlessRunTest, TheStatsLineComesAfterTheLastSaveAndCountsItsError) {
    // A regular file stands where the data folder's parent should be, so the folder cannot be
    // created, whatever rights the user running the test has.
    std::ofstream(dir / "a-file") << "x";
    const RunResult r = RunToy("--headless --frames 4 --stats --data-dir " + (dir / "a-file" / "data").string());
    EXPECT_EQ(r.status, 1) << r.output;
    const auto failed = r.output.find("error: PreferenceStore: could not save the settings");
    ASSERT_NE(failed, std::string::npos) << r.output;
    const auto stats = LastLineJson(r.output);
    EXPECT_EQ(stats["errors"], 1) << r.output;
    // The last brace in the output belongs to the stats line, so the error message must come
    // before it.
    EXPECT_LT(failed, r.output.rfind('{'));
}

// (A full disk is tried on the screenshot's and the sound's writers themselves, with /dev/full.)
TEST_F(HeadlessRunTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const std::string path = (dir / "no-such-folder" / "shot.png").string();
    const RunResult r =
        RunToy("--headless --frames 10 --seed 1 --input tests/data/drag-across.txt --screenshot " + path + Data());
    // A missing parent folder is found only when the file is written, so this is a failed run with
    // status 1, not a refusal with status 2.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("fireworks: could not write the screenshot " + path), std::string::npos) << r.output;
}

// A FIFO would hold the run until something reads it; a folder or a device would fail it only
// at the end. Each is refused before the run, as --input refuses what is no regular file.
TEST_F(HeadlessRunTest, AnOutputFileThatIsNoRegularFileIsRefusedBeforeTheRun) {
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir / "a-folder");
    const struct Case {
        std::string option, path;
        const char* is;
    } cases[] = {
        {"--screenshot", fifo.string(), "a FIFO"},
        {"--audio-out", fifo.string(), "a FIFO"},
        {"--screenshot", (dir / "a-folder").string(), "a folder"},
        {"--audio-out", (dir / "a-folder").string(), "a folder"},
        {"--audio-out", "/dev/full", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " " + c.path);
        // A toy that waits on the FIFO is stopped and fails the case.
        const RunResult r = RunToy("--headless --frames 2 " + c.option + " " + c.path + Data(), "timeout 60 ");
        // When timeout has to stop the toy it returns 124, so a run stuck on the FIFO cannot pass
        // for a refusal.
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("fireworks: " + c.option + " needs a regular file or a new path, and \"" + c.path +
                                "\" is " + c.is),
                  std::string::npos)
            << r.output;
    }
    // A refusal must leave the paths as they were: the FIFO not replaced by a regular file, and
    // nothing written into the folder.
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_empty(dir / "a-folder"));
}

// A window run has no use for the headless run's options, nor a headless run for --software:
// each is refused with a message rather than quietly doing nothing.
TEST_F(HeadlessRunTest, AnOptionTheRunCannotUseIsRefusedNamingIt) {
    const fs::path script = dir / "script.txt";
    // A valid script, so that a refusal can only be about the option and not about the file's
    // contents.
    std::ofstream(script) << "0 focus lost\n";
    const struct Case {
        std::string args;
        const char* option;
    } cases[] = {
        {"--stats", "--stats"},
        {"--input " + script.string(), "--input"},
        {"--screenshot " + (dir / "shot.png").string(), "--screenshot"},
        {"--audio-out " + (dir / "sound.wav").string(), "--audio-out"},
        {"--dt 0.1", "--dt"},
        {"--spark-budget 100", "--spark-budget"},
        {"--seed 2 --stats --input " + script.string(), "--stats"},  // the first one named
        {"--headless --software", "--software"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // With a display at hand the window would open and run its two frames.
        const RunResult r = RunToy("--frames 2 " + c.args + Data(), "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 ");
        EXPECT_EQ(r.status, 2) << r.output;
        // The rfind from position 0 demands that the message opens the output. The expected text
        // stops before the mode's name, because the last case needs a different mode from the
        // others.
        EXPECT_EQ(r.output.rfind(std::string("fireworks: ") + c.option + " works only in ", 0), 0u) << r.output;
    }
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
    EXPECT_FALSE(fs::exists(dir / "sound.wav"));
}

// Builds the value byte by byte, so the machine's own byte order does not matter. The bytes 80 BB
// 00 00 give 0x80 + 0xBB00 = 48000; without the cast to unsigned char, 0x80 could be sign-extended
// and spoil the upper bits. The caller makes sure that four bytes are there.
std::uint32_t Le32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}
// The two zero bytes added at the end let Le32 read four bytes even when the field is the last two
// of the string; the mask then drops the upper half.
std::uint32_t Le16(const std::string& b, std::size_t at) { return Le32(b + std::string(2, '\0'), at) & 0xFFFF; }

TEST_F(HeadlessRunTest, TheRunsSoundIsAWavFileAsLongAsItsFrames) {
    // The default frame time, one that gives no whole number of samples, and the longest one
    // allowed.
    const struct {
        int frames;
        std::string dt;
    } cases[] = {{120, ""}, {37, "0.0173"}, {4, "0.25"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        const fs::path wav = dir / "sound.wav";
        const RunResult r = RunToy("--headless --frames " + std::to_string(c.frames) +
                                   (c.dt.empty() ? "" : " --dt " + c.dt) + " --seed 2 --input tests/data/drag-across.txt"
                                   " --audio-out " + wav.string() + Data());
        ASSERT_EQ(r.status, 0) << r.output;
        std::ifstream in(wav, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // An assertion, because the fixed offsets read below all lie within these first 44 bytes.
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        // The RIFF size leaves out the 8 bytes of the tag and of the size field itself; the data
        // size further down likewise leaves out the 44 bytes before the samples.
        EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(Le16(bytes, 20), 1u);  // integer PCM
        EXPECT_EQ(Le16(bytes, 22), 2u);
        EXPECT_EQ(Le32(bytes, 24), 48000u);
        EXPECT_EQ(Le16(bytes, 34), 16u);
        EXPECT_EQ(bytes.substr(36, 4), "data");
        EXPECT_EQ(Le32(bytes, 40), bytes.size() - 44);
        // Worked out in float and then widened, which gives a value slightly different from the
        // double 1.0 / 60.0.
        const double dt = c.dt.empty() ? 1.0f / 60.0f : std::stof(c.dt);
        // Two channels of 16 bits make 4 bytes per sample frame. For 37 frames of 0.0173 s the
        // product is about 30724.8, so the tolerance of one allows for rounding either way.
        EXPECT_NEAR(static_cast<double>(bytes.size() - 44) / 4, c.frames * dt * 48000, 1.0);
    }
}

TEST_F(HeadlessRunTest, ASoundFileThatCannotBeWrittenFailsTheRun) {
    const std::string path = (dir / "no-such-folder" / "sound.wav").string();
    const RunResult r = RunToy("--headless --frames 30 --audio-out " + path + Data());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("fireworks: could not write the sound file " + path), std::string::npos) << r.output;
}

TEST_F(HeadlessRunTest, OddInputNeverCrashesTheToy) {
    const fs::path script = dir / "odd.txt";
    std::ofstream out(script);
    // Begins twenty touches above the top edge, and all but the first lie beyond the right edge of
    // the 1x1 window too.
    for (int id = 0; id < 20; ++id) out << "0 touch " << id << " began " << id * 60 << " -40\n";
    out << "1 tilt nan 1e38 -inf\n2 focus lost\n3 touch 99 moved 99999 99999\n4 touch 99 ended 5 5\n";
    // This stream is a named variable that lives until the test ends, so it has to be closed by
    // hand for the toy to see the whole script.
    out.close();
    const RunResult r =
        RunToy("--headless --no-editor --frames 90 --size 1x1 --stats --input " + script.string() + Data());
    ASSERT_EQ(r.status, 0) << r.output;
    // Twenty touches begin in frame 0. The only other touch in the script is 99, which moves and
    // ends without having begun, and one more launch is expected.
    EXPECT_EQ(LastLineJson(r.output)["fireworks_launched"], 21);
}

TEST_F(HeadlessRunTest, AGarbageSettingsFileIsKeptAsideWithAWarningAndTheToyStarts) {
    // The literal is split because a hex escape takes as many hex digits as follow, and the E of
    // ELF would be read as part of it.
    const std::string garbage = "\x7f" "ELF, not settings {";
    std::ofstream(dir / "preferences.json", std::ios::binary) << garbage;
    const RunResult r = RunToy("--headless --frames 2" + Data());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("warning: PreferenceStore: the settings file"), std::string::npos) << r.output;
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("preferences-damaged-", 0) == 0) aside.push_back(entry.path());
    // Exactly one copy may be set aside, and the assertion also guards the aside[0] below.
    ASSERT_EQ(aside.size(), 1u) << r.output;
    std::ifstream kept(aside[0], std::ios::binary);
    // The copy must match byte for byte, so the user's damaged file is still there to be
    // recovered.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage);
}

}  // namespace
