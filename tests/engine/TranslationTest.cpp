// SPDX-License-Identifier: GPL-3.0-or-later
// The .mo reader, the language codes and the choice of a catalogue: the real catalogues the build
// compiled, files made here byte by byte (either byte order), and damaged ones, which must be
// refused with a reason and never read outside their bytes.
#include "engine/text/Translation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/ProcessState.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Catalogue;
namespace Translation = engine::Translation;

// A path that can't be opened gives an empty string rather than an error, so a catalogue the build
// didn't produce shows up later as a refused parse. Binary mode matters because offsets inside a
// .mo count raw bytes.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string BuiltCatalogue(const std::string& language) {
    return ReadFile(std::filesystem::path(FIREWORKS_LOCALE_DIR) / language / "LC_MESSAGES" / "fireworks.mo");
}

// A .mo file as msgfmt lays it out: the header, the originals' table, the translations' table,
// then the strings, each ended by a NUL.
using Entries = std::vector<std::pair<std::string, std::string>>;
// Entries are written in the order given, without sorting, and nothing is checked, so a test can
// also build files that are wrong on purpose, such as one with a repeated id.
class MoFile {
public:
    explicit MoFile(Entries entries, bool bigEndian = false)
        : entries_(std::move(entries)), bigEndian_(bigEndian) {}

    // The header is seven words, 28 bytes, and each table takes 8 bytes an entry. For the three
    // entries of kEntries the originals' table starts at 28, the translations' at 52 and the
    // strings at 76. The tests that patch single words rely on these positions.
    std::string Bytes() const {
        const auto count = static_cast<std::uint32_t>(entries_.size());
        const std::uint32_t originals = 28, translations = originals + 8 * count;
        // Running offset of the next string, counted from the file's start. It must grow by
        // exactly what is appended to the strings, and it carries on from the first loop into the
        // second: with kEntries the ids sit at 76, 77 and 82, and the first translation at 87.
        std::uint32_t at = translations + 8 * count;
        std::string tables, strings;
        std::string originalTable, translationTable;
        for (const auto& [id, text] : entries_) {
            // The stored length leaves out the closing NUL, while the offset steps over it.
            Word(originalTable, static_cast<std::uint32_t>(id.size()));
            Word(originalTable, at);
            at += static_cast<std::uint32_t>(id.size() + 1);
            strings += id + '\0';
        }
        for (const auto& [id, text] : entries_) {
            Word(translationTable, static_cast<std::uint32_t>(text.size()));
            Word(translationTable, at);
            at += static_cast<std::uint32_t>(text.size() + 1);
            strings += text + '\0';
        }
        std::string bytes;
        // Word by word: the magic number at byte 0, the revision at 4, the count at 8, the two
        // table offsets at 12 and 16, then an empty hash table's size and offset.
        for (std::uint32_t word : {0x950412deu, revision, count, originals, translations, 0u, 0u}) Word(bytes, word);
        return bytes + originalTable + translationTable + strings;
    }

    // Left open to change before Bytes() is called. The major version is in the upper 16 bits, so
    // 2u << 16 claims major version 2.
    std::uint32_t revision = 0;

private:
    // Shifts make the byte order independent of the machine running the test: the magic number
    // comes out as 95 04 12 de in big-endian order and as de 12 04 95 in little-endian.
    void Word(std::string& out, std::uint32_t word) const {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian_ ? 24 - 8 * i : 8 * i;
            out += static_cast<char>((word >> shift) & 0xff);
        }
    }

    Entries entries_;
    bool bigEndian_;
};

// The entry with the empty id is the catalogue's header. The order counts: the damage tests patch
// the table row at 28 + 8 and expect it to be "Back".
const Entries kEntries = {
    {"", "Language: de\nContent-Type: text/plain; charset=UTF-8\n"},
    {"Back", "Zurück"},
    {"Play", "Spielen"},
};

// Overwrites the 32-bit little-endian word at a byte offset.
std::string WithWord(std::string bytes, std::size_t at, std::uint32_t word) {
    // The caller must keep at + 4 within the string, since the index isn't checked. The string is
    // a copy, so the original stays whole for the next case.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((word >> (8 * i)) & 0xff);
    return bytes;
}

TEST(CatalogueTest, ReadsTheCataloguesTheBuildCompiled) {
    std::string error;
    const auto de = Catalogue::Parse(BuiltCatalogue("de"), error);
    ASSERT_TRUE(de) << error;
    ASSERT_TRUE(de->Find("Play"));
    EXPECT_EQ(*de->Find("Play"), "Spielen");
    EXPECT_EQ(de->Find("No such text"), nullptr);
    // The newline is part of the match, so a longer code such as de_AT would not pass for de.
    EXPECT_NE(de->Header().find("Language: de\n"), std::string::npos);
    const auto ru = Catalogue::Parse(BuiltCatalogue("ru"), error);
    ASSERT_TRUE(ru) << error;
    EXPECT_EQ(*ru->Find("Settings"), "Настройки");
}

TEST(CatalogueTest, ReadsEitherByteOrderAndTakesThePluralsFirstForm) {
    auto entries = kEntries;
    // The explicit lengths, 8 + 1 + 10 and 9 + 1 + 12, are needed because a string built from the
    // bare literal would end at the NUL between singular and plural.
    entries.emplace_back(std::string("One star\0Many stars", 19), std::string("Ein Stern\0Viele Sterne", 22));
    entries.emplace_back("Untranslated", "");
    for (const bool big : {false, true}) {
        std::string error;
        const auto catalogue = Catalogue::Parse(MoFile(entries, big).Bytes(), error);
        ASSERT_TRUE(catalogue) << big << " " << error;
        // The plural is found under its singular alone. Neither the header nor the entry with an
        // empty translation is listed.
        EXPECT_EQ(catalogue->Entries(), (std::unordered_map<std::string, std::string>{
                                            {"Back", "Zurück"}, {"Play", "Spielen"}, {"One star", "Ein Stern"}}))
            << big;
    }
}

TEST(CatalogueTest, RefusesADamagedFileWithAReason) {
    const std::string good = MoFile(kEntries).Bytes();
    MoFile future(kEntries);
    future.revision = 2u << 16;
    const std::size_t firstString = 28 + 2 * 8 * kEntries.size();
    // Offset 28 + 8 is the length of "Back" in the originals' table, and 4 bytes on is its offset.
    // Length 2 leaves "Ba" followed by a c instead of a NUL. In the wrapping case 0x20 +
    // 0xfffffff0 comes to 0x10 in 32 bits, which looks inside the file unless the sum is done more
    // widely. The literal with \xfc is split because the c after it would be read as another hex
    // digit.
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"only a header's start", good.substr(0, 20)},
        {"no magic number", WithWord(good, 0, 0x12345678)},
        {"a later format", future.Bytes()},
        {"more strings than the file holds", WithWord(good, 8, 0xffffffff)},
        {"the originals' table past the end", WithWord(good, 12, static_cast<std::uint32_t>(good.size()))},
        {"the translations' table past the end", WithWord(good, 16, 0xfffffff0)},
        {"a string's offset past the end", WithWord(good, 28 + 8 + 4, static_cast<std::uint32_t>(good.size()))},
        {"a string's length past the end", WithWord(good, 28 + 8, 0xfffffff0)},
        {"offset and length wrapping round", WithWord(WithWord(good, 28 + 8, 0x20), 28 + 8 + 4, 0xfffffff0)},
        {"a string without its NUL", WithWord(good, 28 + 8, 2)},
        {"a translation that is not UTF-8",
         MoFile(Entries{{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"Back", "Zur\xfc" "ck"}}).Bytes()},
        {"another charset", MoFile(Entries{{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}, {"Back", "Zur"}}).Bytes()},
        {"a repeated text", MoFile(Entries{{"Back", "Zurück"}, {"Back", "Retour"}}).Bytes()},
    };
    ASSERT_GT(good.size(), firstString);
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Catalogue::Parse(c.bytes, error)) << c.label;
        EXPECT_FALSE(error.empty()) << c.label;
    }
}

// Cut anywhere, a real catalogue is refused (its last string loses its NUL at least); with one
// byte changed anywhere it is read or refused, never read past its end (the sanitizer build
// would stop on that).
TEST(CatalogueTest, ACutOrGarbledCatalogueIsRefusedOrReadWithinItsBytes) {
    const std::string real = BuiltCatalogue("de");
    // Without this a missing or tiny file would let the loop below pass having tested next to
    // nothing.
    ASSERT_GT(real.size(), 1000u);
    for (std::size_t length = 0; length < real.size(); ++length) {
        std::string error;
        // A copy of exactly that length, so that reading past it is a fault the sanitizer sees.
        const std::string cut = real.substr(0, length);
        EXPECT_FALSE(Catalogue::Parse(cut, error)) << length;
    }
    const std::string small = MoFile(kEntries).Bytes();
    for (std::size_t at = 0; at < small.size(); ++at) {
        // The ends of the byte range and both sides of the ASCII limit. Where the byte already had
        // that value the file is unchanged and is simply read.
        for (const int value : {0x00, 0x7f, 0x80, 0xff}) {
            std::string garbled = small;
            garbled[at] = static_cast<char>(value);
            std::string error;
            if (const auto catalogue = Catalogue::Parse(garbled, error)) {
                for (const auto& [id, text] : catalogue->Entries()) EXPECT_LE(id.size() + text.size(), small.size());
            } else {
                EXPECT_FALSE(error.empty()) << at;
            }
        }
    }
}

// Candidates go from the full code to the bare language, with the encoding and the @ modifier
// dropped. A code becomes a folder name under the locale folder, so a locale holding path parts
// must give none at all.
TEST(TranslationTest, ALocaleNamesTheCodesToLookFor) {
    const struct {
        const char* locale;
        std::vector<std::string> codes;
    } cases[] = {
        {"de_DE.UTF-8", {"de_DE", "de"}},
        {"pt_BR", {"pt_BR", "pt"}},
        {"pt-br", {"pt_BR", "pt"}},  // a browser's way
        {"sr_RS@latin", {"sr_RS", "sr"}},
        {"ru", {"ru"}},
        {"C", {}},
        {"POSIX", {}},
        {"C.UTF-8", {}},
        {"", {}},
        {"../../etc", {}},
        {"de/../x", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Translation::Candidates(c.locale), c.codes) << c.locale;
    // The C locale has no candidates yet counts as English, so the two functions have to be asked
    // separately.
    EXPECT_TRUE(Translation::IsEnglish("en_GB.UTF-8"));
    EXPECT_TRUE(Translation::IsEnglish("C.UTF-8"));
    EXPECT_FALSE(Translation::IsEnglish("de_DE"));
}

// A variable that is set but empty counts as unset, as the second case shows, and with none set
// the result is an empty string.
TEST(TranslationTest, TheDesktopsLanguageIsLcAllThenLcMessagesThenLang) {
    const struct {
        std::map<std::string, std::string> environment;
        const char* locale;
    } cases[] = {
        {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "ru_RU"}}, "fr_FR.UTF-8"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "de_DE"}, {"LANG", "ru_RU"}}, "de_DE"},
        {{{"LANG", "ru_RU.UTF-8"}}, "ru_RU.UTF-8"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        // Stands in for the real environment and, like getenv, returns null for an unknown name.
        // The pointer belongs to the case's map, which outlives the call.
        auto getenv = [&](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(Translation::SystemLocale(getenv), c.locale);
    }
}

// The language in use is process-wide, so it is reset before and after each test; otherwise one
// test's choice would still translate texts in the next.
class ChooseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessState();
        engine::Log::SetEcho(false);
    }
    void TearDown() override { engine::ResetProcessState(); }

    void Put(const std::string& code, const std::string& bytes) {
        const auto folder = locale.Path() / code / "LC_MESSAGES";
        std::filesystem::create_directories(folder);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before a test looks for it.
        std::ofstream(folder / "fireworks.mo", std::ios::binary) << bytes;
    }
    static std::size_t Warnings() { return engine::Log::Count(engine::LogLevel::Warning); }

    testing_support::TempFolder locale;
};

// The cases share one process without a reset between them, so each choice must also replace the
// one before, including going from German back to English. The file for pt is used although the
// list of shipped languages names only pt_BR.
TEST_F(ChooseTest, TheFirstLanguageWithACatalogueIsUsedAndEnglishEndsTheSearch) {
    Put("de", BuiltCatalogue("de"));
    Put("pt", MoFile(Entries{{"", "Language: pt\n"}, {"Play", "Jogar"}}).Bytes());
    const struct {
        std::vector<std::string> wanted;
        const char* language;
        const char* play;
    } cases[] = {
        {{"de_DE.UTF-8"}, "de", "Spielen"},
        {{"pt_BR"}, "pt", "Jogar"},          // no pt_BR here: its language
        {{"fr_FR", "de"}, "de", "Spielen"},  // the page's second choice
        {{"en_US", "de"}, "en", "Play"},     // English first: the source text
        {{}, "en", "Play"},
    };
    for (const auto& c : cases) {
        const auto choice = Translation::ChooseAndUse(c.wanted, locale.String(), {"de", "fr", "pt_BR"}, false);
        EXPECT_EQ(choice.language, c.language);
        EXPECT_EQ(Translation::Language(), c.language);
        EXPECT_EQ(engine::Tr("Play"), c.play) << c.language;
    }
    // Counted over the whole loop: passing over fr, which is listed but has no file here, is no
    // warning when a later choice is found.
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(ChooseTest, ADamagedOrMissingCatalogueFallsBackToEnglishWithOneWarning) {
    Put("de", BuiltCatalogue("de").substr(0, 500));
    std::filesystem::create_directories(locale.Path() / "fr" / "LC_MESSAGES" / "fireworks.mo");  // a folder
    Put("ru", "garbage");
    // The flag says whether the language was asked for by name. It decides the two ja cases: an
    // unknown language warns when asked for and stays quiet when it is only the system's. A listed
    // language whose file is missing warns even without the flag.
    const struct {
        const char* label;
        std::string wanted;
        bool explicitly;
        std::size_t warnings;
    } cases[] = {
        {"cut short", "de", false, 1},
        {"a folder in its place", "fr", false, 1},
        {"not a catalogue", "ru", true, 1},
        {"a shipped language with no file", "it", false, 1},
        {"asked for by name, not spoken", "ja", true, 1},
        {"the system's, not spoken", "ja_JP.UTF-8", false, 0},
    };
    for (const auto& c : cases) {
        // Both the count and the search for the message look at the whole log, so an earlier
        // case's lines would spoil them.
        engine::Log::Clear();
        const auto choice = Translation::ChooseAndUse({c.wanted}, locale.String(), {"de", "fr", "it", "ru"}, c.explicitly);
        EXPECT_EQ(choice.language, "en") << c.label;
        EXPECT_EQ(engine::Tr("Play"), "Play") << c.label;
        EXPECT_EQ(Warnings(), c.warnings) << c.label;
        // Either wording will do, but one must be logged in every case, including the one that
        // expects no warning.
        EXPECT_TRUE(engine::Log::Contains("the toy speaks English") || engine::Log::Contains("it speaks English"))
            << c.label;
    }
}

TEST_F(ChooseTest, AResetPutsEnglishBack) {
    Put("de", BuiltCatalogue("de"));
    Translation::ChooseAndUse({"de"}, locale.String(), {}, true);
    // Makes sure there is a language to undo; otherwise the checks after the reset would pass
    // without it doing anything.
    ASSERT_EQ(engine::Tr("Play"), "Spielen");
    engine::ResetProcessState();
    EXPECT_EQ(Translation::Language(), "en");
    EXPECT_EQ(engine::Tr("Play"), "Play");
}

}  // namespace
