// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

namespace {
using namespace engine;

// Checks validation, conversion both ways and broken input against literal bytes and code units,
// so the expected values never come from the converter itself.
TEST(Utf8Test, TellsWellFormedTextFromOtherBytes) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {std::string("nul\0inside", 10), true},
        {"über 花火 🎆", true},
        {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF, the last code point
        {"\xff", false},
        {"\xc0\x80", false},          // overlong NUL
        {"\xe0\x80\xaf", false},      // overlong slash
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\xe6\x97", false},          // cut short
        {"\x80", false},              // a lone continuation byte
    };
    // PrintToString escapes unprintable bytes, so a failure message still shows which case broke.
    for (const auto& c : cases) EXPECT_EQ(Utf8::IsValid(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf8Test, ConvertsToUtf16AndBackExactly) {
    using namespace std::literals;
    // The sv suffix carries the length; a plain char pointer would end the text at the NUL, after
    // " a".
    const std::string text(" a\0b über 花火 🎆"sv);
    const std::u16string units = Utf8::ToUtf16(text);
    EXPECT_EQ(units, u" a\0b über 花火 🎆"sv);
    EXPECT_EQ(Utf8::FromUtf16(units), text);
}

TEST(Utf8Test, IllFormedInputBecomesReplacementCharacters) {
    // The literal is split because a hex escape would swallow the following b as another digit.
    // The cut-short pair E6 97 yields one U+FFFD, not two.
    EXPECT_EQ(Utf8::ToUtf16("a\xff" "b\xe6\x97"), u"a\uFFFDb\uFFFD");
    EXPECT_EQ(Utf8::FromUtf16(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}), "a\xef\xbf\xbd" "b\xef\xbf\xbd");
}

}  // namespace
