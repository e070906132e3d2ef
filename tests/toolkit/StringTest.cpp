// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "toolkit/Extensions/RichTextExtension.h"
#include "toolkit/Extensions/StringExtensions.h"

using engine::Log;
using engine::LogLevel;
using namespace toolkit;

namespace {
// Pins down the toolkit's string helpers: hex colour parsing, empty checks, splitting, placeholder
// formatting and rich text tags. Table tests run many inputs through one helper and stream the
// input or the resulting message into a failure, so a failing row can be told from its neighbours.
// The colour and split helpers report bad input through one global log, so their tests clear it
// first and then inspect its entries. Formatting faults arrive as exceptions instead.
void ExpectColor(const engine::Color& actual, const engine::Color& expected, const std::string& code) {
    EXPECT_FLOAT_EQ(actual.r, expected.r) << code;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << code;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << code;
    EXPECT_FLOAT_EQ(actual.a, expected.a) << code;
}
}  // namespace

TEST(StringExtensions, HexAsColorReadsCodesWithAndWithoutHashAndAlpha) {
    struct Case {
        std::string code;
        engine::Color expected;
    };
    // The pair 80 is 128, so green is 128 / 255, about 0.502. A code without an alpha pair gets
    // alpha 1.
    const engine::Color orange{1, 128 / 255.0f, 0, 1};
    const Case cases[] = {
        {"#FF8000", orange},
        {"FF8000", orange},
        {"#ff8000", orange},
        {"#FF800080", {1, 128 / 255.0f, 0, 128 / 255.0f}},
        {"#FF800080FFFF", {1, 128 / 255.0f, 0, 128 / 255.0f}},  // past the eighth digit is ignored
        {"00000000", {0, 0, 0, 0}},
    };
    // The log is static and may hold entries from earlier tests. Emptied here, it proves after the
    // loop that no row logged anything.
    Log::Clear();
    for (const Case& c : cases) ExpectColor(StringExtensions::HexAsColor(c.code), c.expected, c.code);
    EXPECT_TRUE(Log::Entries().empty());
}

TEST(StringExtensions, HexAsColorFailuresLogAndGiveWhite) {
    // Too short for a pair, a seventh digit that starts an alpha pair running past the end,
    // non-hex characters, a "#" that is not at the front.
    for (std::string code : {"#FF80", "#FF8000A", "FF8000A", "#GG8000", "FF#800", "", "#"}) {
        // Cleared for each code, so that exactly one entry can be demanded and entry 0 belongs to
        // this code.
        Log::Clear();
        ExpectColor(StringExtensions::HexAsColor(code), engine::Color::white(), code);
        // Has to be an ASSERT, because the next line reads entry 0 and needs it to exist.
        ASSERT_EQ(Log::Entries().size(), 1u) << code;
        const auto& entry = Log::Entries()[0];
        EXPECT_EQ(entry.level, LogLevel::Error);
        // A backward search starting at position 0 can match only at index 0, which makes this a
        // starts-with test.
        EXPECT_EQ(entry.message.rfind("Failed to parse: " + code + "\nError:", 0), 0u) << entry.message;
        EXPECT_GT(entry.message.size(), ("Failed to parse: " + code + "\nError:").size()) << "no description";
    }
}

TEST(StringExtensions, IsNullOrEmpty) {
    const std::string empty, text = "x";
    // Null and a pointer to an empty string both count as empty. A single space counts as content,
    // so no trimming happens here.
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(nullptr));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(&empty));
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(&text));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(""));
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(" "));
}

TEST(StringExtensions, SplitAndTrimKeepsEmptyPieces) {
    using List = std::vector<std::string>;
    struct Case {
        std::string text;
        char separator;
        List expected;
    };
    // In the first row the pieces " a ", " b ", "" and " c " trim to four entries. Text made of
    // spaces still gives one empty piece, since trimming never removes a piece.
    const Case cases[] = {
        {" a , b ,, c ", ',', {"a", "b", "", "c"}},
        {"a,b,", ',', {"a", "b", ""}},
        {"   ", ',', {""}},
        {"\ta\r\n;b", ';', {"a", "b"}},
        {"x,y", ';', {"x,y"}},
        {"\xC2\xA0name\xE3\x80\x80", ',', {"name"}},  // Unicode spaces trim too
        {"caf\xC3\xA9 ", ',', {"caf\xC3\xA9"}},      // a letter is never cut
    };
    Log::Clear();
    for (const Case& c : cases) EXPECT_EQ(StringExtensions::SplitAndTrim(c.text, c.separator), c.expected) << c.text;
    EXPECT_TRUE(Log::Entries().empty());
}

TEST(StringExtensions, SplitAndTrimOfEmptyOrNullLogsAndGivesEmptyList) {
    Log::Clear();
    // Empty or null text yields no pieces at all, unlike a string of spaces. The two calls
    // together leave two Info entries.
    EXPECT_TRUE(StringExtensions::SplitAndTrim("").empty());
    EXPECT_TRUE(StringExtensions::SplitAndTrim(static_cast<const std::string*>(nullptr)).empty());
    EXPECT_EQ(Log::Count(LogLevel::Info), 2u);
    EXPECT_TRUE(Log::Contains("StringExtensions.SplitAndTrim: String was empty!", LogLevel::Info));
}

TEST(StringExtensions, FormatWithPlaceholdersAndSpecifiers) {
    using StringExtensions::FormatWith;
    EXPECT_EQ(FormatWith("{0:N2} KB", 0.0009765625f), "0.00 KB");
    EXPECT_EQ(FormatWith("{0:N2} KB", 1234.5678), "1,234.57 KB");
    EXPECT_EQ(FormatWith("{0:N2}", 0.125), "0.13");  // half away from zero
    EXPECT_EQ(FormatWith("{0:N2}", 2.675), "2.67");  // the exact value is below the half
    EXPECT_EQ(FormatWith("{0:N0}", 1234567.5), "1,234,568");
    EXPECT_EQ(FormatWith("{0:N0}", -999.5), "-1,000");
    // A value that rounds to zero drops its minus sign.
    EXPECT_EQ(FormatWith("{0:N2}", -0.001), "0.00");
    EXPECT_EQ(FormatWith("{0:N0}", 1000000), "1,000,000");
    EXPECT_EQ(FormatWith("{0:N}", -1234), "-1,234.00");
    // The smallest 64-bit integer has no positive counterpart in its own type, so its digits can't
    // be obtained by simply negating it.
    EXPECT_EQ(FormatWith("{0:N0}", std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
    EXPECT_EQ(FormatWith("{0:F3}", 1.0005), "1.000");  // 1.0005 is stored a little below
    EXPECT_EQ(FormatWith("{0:F1}", 99.96), "100.0");
    // D4 pads 42 with zeros to four digits, and the case of the X sets the case of the hex digits.
    // The std::uint8_t is formatted as a number, not as a character.
    EXPECT_EQ(FormatWith("{0:D4}|{1:X}|{2:x2}", 42, 255, std::uint8_t{10}), "0042|FF|0a");
    // A negative int shows its 32-bit two's complement, hence eight digits.
    EXPECT_EQ(FormatWith("{0:X}", -1), "FFFFFFFF");
    EXPECT_EQ(FormatWith("{1} {0} {1}", "a", "b"), "b a b");
    // Doubled braces stand for literal ones, so the format reads as "{{", "{0}", "}}".
    EXPECT_EQ(FormatWith("{{{0}}}", 5), "{5}");
    // The number after the comma is a minimum width: positive aligns right, negative aligns left.
    EXPECT_EQ(FormatWith("[{0,4}][{0,-4}]", 7), "[   7][7   ]");
    EXPECT_EQ(FormatWith("no placeholders"), "no placeholders");
}

TEST(StringExtensions, FormatWithDefaultTextOfEachKind) {
    using StringExtensions::FormatWith;
    // Typed, so that the argument arrives as a C string. It and the empty optional both format as
    // nothing, which is why the result ends in two bars.
    const char* nullText = nullptr;
    EXPECT_EQ(FormatWith("{0}|{1}|{2}|{3}|{4}", true, false, 'c', nullText, std::optional<int>{}), "True|False|c||");
    // Widened to double, 0.1f is about 0.100000001, so a float has to be printed with float
    // precision to give 0.1.
    EXPECT_EQ(FormatWith("{0}|{1}|{2}|{3}", 0.1f, 0.1, 2.5, -3.0f), "0.1|0.1|2.5|-3");
    EXPECT_EQ(FormatWith("{0}|{1}|{2}|{3}", 1e15, 1e-5, 0.0001, 123456.0), "1E+15|1E-05|0.0001|123456");
    EXPECT_EQ(FormatWith("{0}", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(FormatWith("{0:N2}", "text"), "text");  // text ignores the specifier
}

TEST(StringExtensions, FormatWithMismatchRaisesAClearError) {
    using StringExtensions::FormatWith;
    struct Case {
        std::string format;
        std::string fault;
        // Chooses 1.5 instead of 1 as the argument, for specifiers that whole numbers accept.
        bool decimalArgument = false;
    };
    const Case cases[] = {
        {"{1}", "the placeholder {1} has no argument (1 given)"},
        {"{0", "unmatched '{'"},
        {"a}b", "unmatched '}'"},
        {"{x}", "without an index"},
        {"{0,}", "without a width"},
        {"{0:P}", "'P' is not supported"},
        {"{0:0.00}", "'0.00' is not supported"},
        {"{0:D2}", "'D2' is not supported", true},
        {"{0:X}", "'X' is not supported", true},
    };
    for (const Case& c : cases) {
        try {
            if (c.decimalArgument) FormatWith(c.format, 1.5);
            else FormatWith(c.format, 1);
            // Reached only when no exception came. The failure is not fatal, so the remaining rows
            // still run.
            ADD_FAILURE() << "no error for " << c.format;
        } catch (const FormatError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
            EXPECT_NE(message.find("\"" + c.format + "\""), std::string::npos) << message;
        }
    }
}

TEST(StringExtensions, FormatWithNullFormatGivesNull) {
    const std::string* none = nullptr;
    const std::string format = "{0}!";
    // A null format gives an empty optional, not an exception or an empty string, so callers can
    // tell "no format" from "formatted to nothing".
    EXPECT_EQ(StringExtensions::FormatWith(none, 1), std::nullopt);
    EXPECT_EQ(StringExtensions::FormatWith(none), std::nullopt);  // not even checked
    EXPECT_EQ(StringExtensions::FormatWith(&format, 1), "1!");
}

TEST(RichTextExtension, WrapsTextInTags) {
    using namespace RichTextExtension;
    EXPECT_EQ(Color("Hi", "red"), "<color=red>Hi</color>");
    EXPECT_EQ(Color("Hi", "#FF8000"), "<color=#FF8000>Hi</color>");
    EXPECT_EQ(Size("{0}", 10), "<size=10>{0}</size>");  // the text is never read as a format
    EXPECT_EQ(Italics("a"), "<i>a</i>");
    EXPECT_EQ(Bold("a"), "<b>a</b>");
    EXPECT_EQ(NewLine("a"), "a\n");
    EXPECT_EQ(NL(""), "\n");
    // The calls work from the inside out: the size tags close first, then both line breaks land
    // behind the closing tag.
    EXPECT_EQ(NL(NL(Size("Fireworks Show", 10))), "<size=10>Fireworks Show</size>\n\n");
    EXPECT_EQ(Bold(Color("x", "blue")), "<b><color=blue>x</color></b>");
}
