// The toy as cmake --install lays it out, run from there the way a menu entry runs it: staged in
// a scratch folder outside the build tree, so that it cannot fall back on the build's assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "backend/sdl/TextRenderer.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ToyProcess.h"

namespace fs = std::filesystem;

namespace {

using testing_support::RunCommand;
using testing_support::ToyRun;

// The parts one after another: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal added to a
// temporary string.
template <typename... Parts>
std::string Join(const Parts&... parts) {
    std::string joined;
    (joined.append(parts), ...);
    return joined;
}

std::string Quoted(const fs::path& path) { return Join("'", path.string(), "'"); }

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The loudest sample of a 16-bit PCM WAV file as the toy writes it, 0..32768.
int PeakOf(const fs::path& wav) {
    const std::string bytes = Bytes(wav);
    int peak = 0;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                      (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        stage = new testing_support::TempFolder;
        const ToyRun install = RunCommand(Join("DESTDIR=", Quoted(stage->Path()), " ", Quoted(FIREWORKS_CMAKE),
                                               " --install ", Quoted(FIREWORKS_BUILD_DIR), " --prefix /usr"));
        installStatus = install.status;
        installOutput = install.output;
    }
    static void TearDownTestSuite() {
        delete stage;
        stage = nullptr;
    }
    void SetUp() override { ASSERT_EQ(installStatus, 0) << installOutput; }

    static fs::path Usr() { return stage->Path() / "usr"; }
    static fs::path Assets() { return Usr() / "share" / "fireworks"; }

    // The installed program, run from the stage with FIREWORKS_ASSETS as given (unset when empty).
    ToyRun RunInstalled(const std::string& arguments, const std::string& assetsVariable = "") const {
        const std::string variable = assetsVariable.empty()
                                         ? Join("env -u FIREWORKS_ASSETS ")
                                         : Join("env FIREWORKS_ASSETS=", Quoted(assetsVariable), " ");
        return RunCommand(Join("cd ", Quoted(stage->Path()), " && ", variable, Quoted(Usr() / "bin" / "fireworks"),
                               " --data-dir ", Quoted(data.Path()), " ", arguments));
    }

    static testing_support::TempFolder* stage;
    static int installStatus;
    static std::string installOutput;
    testing_support::TempFolder data;
    testing_support::TempFolder out;
};

testing_support::TempFolder* InstallTest::stage = nullptr;
int InstallTest::installStatus = -1;
std::string InstallTest::installOutput;

TEST_F(InstallTest, TheTreeHoldsTheProgramItsAssetsAndItsDesktopFiles) {
    EXPECT_TRUE(fs::is_regular_file(Usr() / "bin" / "fireworks"));
    // Every file of the build's assets folder, the generated sounds among them, with its bytes.
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(FIREWORKS_ASSETS_DIR)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), FIREWORKS_ASSETS_DIR);
        SCOPED_TRACE(relative.string());
        ASSERT_TRUE(fs::is_regular_file(Assets() / relative));
        EXPECT_TRUE(Bytes(Assets() / relative) == Bytes(entry.path()));
    }
    EXPECT_GE(files, 6);  // three sounds, two fonts and the fonts' licence at least
    const std::string id = FIREWORKS_APP_ID;
    std::vector<fs::path> expected = {Join("share/applications/", id, ".desktop"),
                                      Join("share/metainfo/", id, ".metainfo.xml"),
                                      Join("share/icons/hicolor/scalable/apps/", id, ".svg"),
                                      "share/doc/fireworks/copyright"};
    for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256", "512"}) {
        const fs::path icon = Usr() / "share/icons/hicolor" / Join(size, "x", size) / "apps" / Join(id, ".png");
        expected.push_back(fs::relative(icon, Usr()));
        // A PNG of the size its folder names.
        const std::string png = Bytes(icon);
        ASSERT_GE(png.size(), 24u) << icon;
        EXPECT_EQ(png.substr(1, 3), "PNG") << icon;
        const auto width = (static_cast<std::uint8_t>(png[18]) << 8) | static_cast<std::uint8_t>(png[19]);
        EXPECT_EQ(std::to_string(width), size) << icon;
    }
    for (const fs::path& file : expected) EXPECT_TRUE(fs::is_regular_file(Usr() / file)) << file;
    EXPECT_NE(Bytes(Usr() / "share/applications" / Join(id, ".desktop")).find(Join("\nIcon=", id, "\n")),
              std::string::npos);
    // The metainfo's screenshot is one the repository keeps (its web copy goes up beside the home page).
    const std::string metainfo = Bytes(Usr() / "share/metainfo" / Join(id, ".metainfo.xml"));
    const auto end = metainfo.find("</image>"), start = metainfo.rfind("/screenshots/", end);
    ASSERT_TRUE(end != std::string::npos && start != std::string::npos) << metainfo;
    const std::string shot = metainfo.substr(start + 1, end - start - 1);
    EXPECT_TRUE(fs::is_regular_file(fs::path(FIREWORKS_SOURCE_DIR) / "docs" / shot)) << shot;
}

TEST_F(InstallTest, TheInstalledToyLoadsItsSoundsAndFontsAndIsHeard) {
    const fs::path shot = out.Path() / "shot.png", sound = out.Path() / "sound.wav";
    const ToyRun r = RunInstalled(Join("--headless --frames 60 --seed 7 --input ",
                                       Quoted(fs::path(FIREWORKS_SOURCE_DIR) / "tests/data/drag-across.txt"),
                                       " --stats --screenshot ", Quoted(shot), " --audio-out ", Quoted(sound)));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("could not"), std::string::npos) << r.output;
    std::string last = r.output;
    while (!last.empty() && last.back() == '\n') last.pop_back();
    const auto stats = nlohmann::json::parse(last.substr(last.rfind('\n') + 1));
    // The desktop has no screen-lock bridge and says so; any other warning is something missing.
    std::size_t others = 0;
    for (std::size_t at = r.output.find("warning: "); at != std::string::npos; at = r.output.find("warning: ", at + 1))
        if (r.output.compare(at, 28, "warning: AndroidScreenLock: ") != 0) ++others;
    EXPECT_EQ(others, 0u) << r.output;
    EXPECT_EQ(stats["errors"], 0) << r.output;
    // What's New opened over the menu: its text resource loaded from the install.
    EXPECT_EQ(stats["state"], "MenuState");
    EXPECT_EQ(stats["dialogs_open"], 1);
    EXPECT_GT(stats["fireworks_launched"].get<int>(), 0);
    EXPECT_EQ(Bytes(shot).substr(1, 3), "PNG");
    EXPECT_GT(PeakOf(sound), 1000) << "the bangs are missing from the run's sound";

    // The toy's text code opens the installed fonts, regular and bold.
    engine::ResetProcessState();
    {
        sdlbackend::TtfFontMetrics metrics(Assets().string());
        EXPECT_GT(metrics.Advance("Fireworks", 24, false, false), 0.0f);
        EXPECT_GT(metrics.Advance("Fireworks", 24, true, false), 0.0f);
    }
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
}

TEST_F(InstallTest, TheInstalledToySpeaksItsLanguagesFromShareLocale) {
    std::istringstream codes(FIREWORKS_LANGUAGES);
    int languages = 0;
    for (std::string code; codes >> code; ++languages) {
        const fs::path built = fs::path(FIREWORKS_LOCALE_DIR) / code / "LC_MESSAGES" / "fireworks.mo";
        const fs::path installed = Usr() / "share" / "locale" / code / "LC_MESSAGES" / "fireworks.mo";
        ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
        EXPECT_TRUE(Bytes(installed) == Bytes(built)) << code;
    }
    EXPECT_EQ(languages, 10);
    for (const char* code : {"de", "pt_BR", "uk"}) {
        const ToyRun r = RunInstalled(Join("--headless --frames 2 --stats --lang ", code));
        ASSERT_EQ(r.status, 0) << r.output;
        std::string last = r.output;
        while (!last.empty() && last.back() == '\n') last.pop_back();
        EXPECT_EQ(nlohmann::json::parse(last.substr(last.rfind('\n') + 1))["language"], code) << r.output;
        EXPECT_EQ(r.output.find("Translation:"), std::string::npos) << r.output;
    }
}

TEST_F(InstallTest, TheInstalledToyReadsTheInstalledFolderAndStopsWithoutOne) {
    // A sound taken out of the installed folder is missed, by its installed path: no other
    // folder (the build's) stands in for it.
    const fs::path removed = Assets() / "Audio" / "Firework Explode Immediate.wav";
    const std::string kept = Bytes(removed);
    fs::remove(removed);
    ToyRun r = RunInstalled("--headless --frames 2");
    std::ofstream(removed, std::ios::binary) << kept;
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(removed.string()), std::string::npos) << r.output;

    // Without the folder the toy stops at once and says where it looked; the variable or the
    // option names another, and a named folder that is not there is not replaced by the default.
    const fs::path aside = stage->Path() / "moved-assets";
    fs::rename(Assets(), aside);
    struct Case {
        const char* what;
        std::string arguments, variable;
        int status;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"none", "", "", 1,
         Join("fireworks: no assets folder (the sounds, fonts and texts); looked in: ", Assets().string())},
        {"the variable", "", aside.string(), 0, ""},
        {"the option", Join("--assets ", Quoted(aside)), "", 0, ""},
        {"the option over the variable", Join("--assets ", Quoted(aside)), "/nowhere", 0, ""},
        {"a variable naming nothing", "", "/nowhere", 1, "looked in: /nowhere."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r = RunInstalled(Join("--headless --frames 2 --stats ", c.arguments), c.variable);
        EXPECT_EQ(r.status, c.status) << r.output;
        if (!c.said.empty()) {
            EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
        }
        if (c.status == 0) {
            EXPECT_EQ(r.output.find("could not"), std::string::npos) << r.output;
        }
    }
    fs::rename(aside, Assets());
}

}  // namespace
