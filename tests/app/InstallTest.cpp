// SPDX-License-Identifier: GPL-3.0-or-later
// The toy as cmake --install lays it out, run from there the way a menu entry runs it: staged in
// a scratch folder outside the build tree, so that it cannot fall back on the build's assets.
#include <gtest/gtest.h>

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "backend/sdl/TextRenderer.h"
#include "engine/base/Log.h"
#include "engine/platform/ProcessState.h"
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

// A machine-readable (DEP-5) copyright file: its paragraphs, each field's value with the
// continuation lines joined by '\n' (a lone "." an empty line).
using Paragraph = std::map<std::string, std::string>;
std::vector<Paragraph> ParseCopyright(const std::string& text) {
    std::vector<Paragraph> paragraphs(1);
    std::istringstream in(text);
    std::string line, field;
    while (std::getline(in, line)) {
        if (line.empty()) {
            if (!paragraphs.back().empty()) paragraphs.emplace_back();
        } else if (line[0] == ' ' || line[0] == '\t') {
            const std::string rest = line.substr(1);
            paragraphs.back()[field] += "\n" + (rest == "." ? std::string() : rest);
        } else {
            const auto colon = line.find(':');
            field = line.substr(0, colon);
            const auto value = line.find_first_not_of(' ', colon + 1);
            paragraphs.back()[field] = value == std::string::npos ? "" : line.substr(value);
        }
    }
    if (paragraphs.back().empty()) paragraphs.pop_back();
    return paragraphs;
}

// Words separated by single spaces, so that texts wrapped differently compare equal.
std::string Words(const std::string& text) {
    std::string words;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!words.empty() && words.back() != ' ') words += ' ';
        } else {
            words += c;
        }
    }
    if (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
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

TEST_F(InstallTest, TheCopyrightNamesTheLicenceOfEveryInstalledFile) {
    const std::vector<Paragraph> paragraphs = ParseCopyright(Bytes(Usr() / "share/doc/fireworks/copyright"));
    ASSERT_GE(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0].at("Format"), "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    // Each licence's text: the standalone License paragraphs, or a Files paragraph's own.
    std::map<std::string, std::string> texts;
    std::vector<const Paragraph*> files;
    for (const Paragraph& p : paragraphs) {
        if (!p.count("License")) continue;
        const std::string& license = p.at("License");
        const auto newline = license.find('\n');
        if (newline != std::string::npos) texts[license.substr(0, newline)] = license.substr(newline + 1);
        if (p.count("Files")) files.push_back(&p);
    }
    ASSERT_FALSE(files.empty());
    for (const Paragraph* p : files) {
        SCOPED_TRACE(p->at("Files"));
        EXPECT_FALSE(p->count("Copyright") == 0 || p->at("Copyright").empty());
        EXPECT_TRUE(texts.count(p->at("License").substr(0, p->at("License").find('\n'))));
    }

    // Ours: the licence LICENSE holds, the one the metainfo names, pointed to where Debian keeps it.
    ASSERT_EQ(files[0]->at("Files"), "*");
    const std::string ours = files[0]->at("License");
    EXPECT_EQ(ours, "GPL-3.0-or-later");
    EXPECT_EQ(Words(Bytes(fs::path(FIREWORKS_SOURCE_DIR) / "LICENSE")).rfind("GNU GENERAL PUBLIC LICENSE Version 3, ", 0),
              0u);
    EXPECT_NE(texts[ours].find("\"/usr/share/common-licenses/GPL-3\""), std::string::npos) << texts[ours];
    const std::string metainfo = Bytes(Usr() / "share/metainfo" / Join(FIREWORKS_APP_ID, ".metainfo.xml"));
    EXPECT_NE(metainfo.find(Join("<project_license>", ours, "</project_license>")), std::string::npos);

    // Every installed asset falls under the last paragraph matching its source path; one from a
    // source folder that carries a licence of its own is not ours, and the copyright file holds
    // that licence's text.
    int theirs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Assets())) {
        if (entry.is_directory()) continue;
        const fs::path relative = fs::relative(entry.path(), Assets());
        const std::string source = Join("assets/", relative.generic_string());
        SCOPED_TRACE(source);
        const Paragraph* match = nullptr;
        for (const Paragraph* p : files) {
            std::istringstream patterns(p->at("Files"));
            for (std::string pattern; patterns >> pattern;)
                if (fnmatch(pattern.c_str(), source.c_str(), 0) == 0) match = p;
        }
        ASSERT_NE(match, nullptr);
        const fs::path folder = (fs::path(FIREWORKS_SOURCE_DIR) / source).parent_path();
        std::string licenceFile;
        if (fs::is_directory(folder))
            for (const auto& beside : fs::directory_iterator(folder)) {
                const std::string name = beside.path().filename().string();
                if (name == "OFL.txt" || name.rfind("LICENSE", 0) == 0 || name.rfind("COPYING", 0) == 0)
                    licenceFile = beside.path().string();
            }
        if (licenceFile.empty()) continue;
        ++theirs;
        const std::string& license = match->at("License");
        EXPECT_NE(license, ours);
        const std::string text = Words(texts[license]), original = Words(Bytes(licenceFile));
        // All of the licence, less at most the copyright lines its file opens with.
        EXPECT_GT(text.size(), original.size() / 2) << license;
        EXPECT_TRUE(original.size() >= text.size() && original.compare(original.size() - text.size(), text.size(), text) == 0)
            << license << " differs from " << licenceFile;
    }
    EXPECT_GE(theirs, 3);  // the two fonts and their licence
}

TEST_F(InstallTest, TheInstalledToyLoadsItsSoundsAndFontsAndIsHeard) {
    const fs::path shot = out.Path() / "shot.png", sound = out.Path() / "sound.wav";
    const ToyRun r = RunInstalled(Join("--headless --frames 60 --seed 7 --input ",
                                       Quoted(fs::path(FIREWORKS_SOURCE_DIR) / "tests/data/drag-across.txt"),
                                       " --stats --screenshot ", Quoted(shot), " --audio-out ", Quoted(sound)));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("could not"), std::string::npos) << r.output;
    const auto stats = nlohmann::json::parse(testing_support::LastLine(r.output));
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
        EXPECT_EQ(nlohmann::json::parse(testing_support::LastLine(r.output))["language"], code) << r.output;
        EXPECT_EQ(r.output.find("Translation:"), std::string::npos) << r.output;
    }
}

TEST_F(InstallTest, TheInstalledToyReadsTheInstalledFolderAndStopsWithoutOne) {
    // A sound taken out of the installed folder is missed, by its installed path: no other
    // folder (the build's) stands in for it. The buttons' tap is loaded as the menu is built.
    const fs::path removed = Assets() / "Audio" / "Button Tap.wav";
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
