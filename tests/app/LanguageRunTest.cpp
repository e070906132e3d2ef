// SPDX-License-Identifier: GPL-3.0-or-later
// The toy's language as a user sets it: --lang, or the desktop's LANG, with the catalogues found
// beside the assets folder; a damaged or missing catalogue leaves the toy in English with one
// warning. (tests/backend/LayoutTest walks every screen in every language and fails on a line
// left in English.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/ToyProcess.h"

namespace fs = std::filesystem;

namespace {

// The desktop's language from LANG alone (the test's own environment may set the others).
std::string WithLang(const std::string& lang) { return "env -u LC_ALL -u LC_MESSAGES LANG=" + lang + " "; }

// Each test runs the real toy as a separate process and judges it by its exit status, its output
// and the JSON line that ends that output. Run supplies all three; OwnTree and PutCatalogue are
// needed only where a test plants catalogues of its own, and OwnTree's path must then be passed
// with --assets.
class LanguageRunTest : public ::testing::Test {
protected:
    struct Result {
        int status;
        std::string output;
        // Null unless the toy exits with 0 and its last line parses, so the loops over cases
        // assert the status before they read a key.
        nlohmann::json stats;
    };
    // The default prefix pins the desktop language to C, so a run gives the same result on a
    // developer's machine set to another language.
    Result Run(const std::string& options, const std::string& prefix = WithLang("C")) {
        const auto r = testing_support::RunToy(
            "--headless --frames 4 --stats --data-dir " + (data.Path()).string() + " " + options, prefix);
        Result result{r.status, r.output, {}};
        if (r.status == 0) {
            // A non-zero exit is a valid result here, as the refusal test expects one, so only a
            // successful run must end in JSON. The catch turns a bad line into a failure that
            // shows the whole output.
            try {
                result.stats = nlohmann::json::parse(testing_support::LastLine(r.output));
            } catch (const std::exception&) {
                ADD_FAILURE() << r.output;
            }
        }
        return result;
    }
    static int Count(const std::string& text, const std::string& what) {
        int count = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
        return count;
    }
    // The build's assets copied into a tree of our own, with a locale folder beside them.
    fs::path OwnTree() {
        const fs::path assets = tree.Path() / "share" / "fireworks";
        // The recursive copy creates the last folder itself but not its parents.
        fs::create_directories(assets.parent_path());
        fs::copy(FIREWORKS_ASSETS_DIR, assets, fs::copy_options::recursive);
        return assets;
    }
    void PutCatalogue(const std::string& code, const std::string& bytes) {
        const fs::path folder = tree.Path() / "share" / "locale" / code / "LC_MESSAGES";
        fs::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a later Run starts the toy.
        std::ofstream(folder / "fireworks.mo", std::ios::binary) << bytes;
    }

    // The test framework builds a new fixture for each test, so runs share these folders only
    // within one test.
    testing_support::TempFolder data, tree;
};

TEST_F(LanguageRunTest, TheLanguageComesFromTheCommandLineElseFromTheDesktop) {
    // Warnings are compared with a plain run, so those that have nothing to do with language
    // cancel out.
    const int baseline = Run("").stats["warnings"];
    // Codes lose their encoding, and ru_RU its region too, while pt_BR keeps its own. The last row
    // writes its prefix by hand because WithLang unsets LC_ALL, which takes precedence over LANG.
    const struct {
        const char* options;
        std::string prefix;
        const char* language;
    } cases[] = {
        {"--lang de", WithLang("C"), "de"},
        {"--lang ru_RU.UTF-8", WithLang("C"), "ru"},
        {"", WithLang("pt_BR.UTF-8"), "pt_BR"},
        {"", WithLang("uk_UA.UTF-8"), "uk"},
        {"--lang en", WithLang("de_DE.UTF-8"), "en"},  // the command line wins
        {"", WithLang("en_GB.UTF-8"), "en"},
        {"", "env LC_ALL=fr_FR.UTF-8 LANG=de_DE.UTF-8 ", "fr"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.options, c.prefix);
        ASSERT_EQ(r.status, 0) << c.options << " " << c.prefix << r.output;
        EXPECT_EQ(r.stats["language"], c.language) << c.options << " " << c.prefix;
        EXPECT_EQ(r.stats["warnings"], baseline) << c.options << " " << c.prefix << r.output;
    }
}

TEST_F(LanguageRunTest, ADamagedOrMissingCatalogueLeavesTheToyInEnglishWithOneWarning) {
    const fs::path assets = OwnTree();
    const std::string inTree = "--assets " + assets.string() + " ";
    const int baseline = Run(inTree).stats["warnings"];
    std::ifstream in(fs::path(FIREWORKS_LOCALE_DIR) / "de" / "LC_MESSAGES" / "fireworks.mo", std::ios::binary);
    const std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half the file keeps a genuine beginning, so this damage differs from the plain garbage
    // below.
    PutCatalogue("de", real.substr(0, real.size() / 2));
    PutCatalogue("ru", "not a catalogue at all");
    // German bytes can stand in for French because the checks read the language code and the
    // warnings, not the translated text.
    PutCatalogue("fr", real);  // a good one in the same tree, for contrast
    const struct {
        const char* label;
        std::string options, prefix;
        const char* language;
        // Counted above the baseline. An unsupported language warns when --lang asks for it, but
        // not when it is merely the desktop's.
        int warnings;
    } cases[] = {
        {"cut in half", inTree + "--lang de", WithLang("C"), "en", 1},
        {"garbage", inTree, WithLang("ru_RU.UTF-8"), "en", 1},
        {"a shipped language without its file", inTree + "--lang it", WithLang("C"), "en", 1},
        {"a language the toy does not speak, asked for", inTree + "--lang ja", WithLang("C"), "en", 1},
        {"a language the toy does not speak, the desktop's", inTree, WithLang("ja_JP.UTF-8"), "en", 0},
        {"a good file", inTree + "--lang fr", WithLang("C"), "fr", 0},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.options, c.prefix);
        ASSERT_EQ(r.status, 0) << c.label << r.output;
        EXPECT_EQ(r.stats["language"], c.language) << c.label;
        EXPECT_EQ(r.stats["warnings"], baseline + c.warnings) << c.label << r.output;
        // The "Translation:" line is expected once whenever the toy ends in English, even without
        // a warning: the ja_JP desktop row has 0 warnings and still expects 1, while the good fr
        // row expects 0.
        EXPECT_EQ(Count(r.output, "Translation:"), c.warnings == 0 && std::string(c.language) != "en" ? 0 : 1)
            << c.label << r.output;
    }
}

TEST_F(LanguageRunTest, ALanguageCodeThatIsNotOneIsRefused) {
    // A code names a folder in the catalogue's path, so one holding a slash could lead elsewhere.
    for (const char* code : {"../../etc", "de/LC_MESSAGES", "''"}) {
        const Result r = Run(std::string("--lang ") + code);
        EXPECT_EQ(r.status, 2) << code << r.output;
        EXPECT_NE(r.output.find("--lang needs a language code"), std::string::npos) << code << r.output;
    }
}

}  // namespace
