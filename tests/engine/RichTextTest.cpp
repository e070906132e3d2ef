// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Every code point as wide as half its size (bold: 0.8 of it); lines 1.5 sizes apart.
class FakeMetrics : public engine::FontMetrics {
public:
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a letter of two bytes
    // counts once. At size 10 a character is 5 wide, or 8 in bold, which is why the text after a
    // bold B starts at x = 8. Italic changes nothing.
    float Advance(std::string_view text, int size, bool bold, bool) override {
        int points = 0;
        for (char c : text)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++points;
        return static_cast<float>(points) * static_cast<float>(size) * (bold ? 0.8f : 0.5f);
    }
    // Size 10 gives 15 and size 20 gives 30. In the case with "Big" at 20 and "small" at 10, the
    // line is 30 high and the small run starts at 30 - 15 = 15, so both share the bottom.
    float LineHeight(int size) override { return static_cast<float>(size) * 1.5f; }
};

// Rounding brings a component made from a byte back to that byte: 128 / 255 gives 128 again,
// printed as 80. Plain truncation could end up one too low.
int Byte(float v) { return static_cast<int>(std::lround(v * 255.0f)); }

// "text@x,y/size#RRGGBBAA" plus " b" and " i", runs joined by " | ", lines by " / ".
std::string Describe(const engine::TextLayout& layout) {
    std::string out;
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
        if (l) out += " / ";
        const engine::TextLine& line = layout.lines[l];
        // A line without runs is still written out, since it takes up height: in
        // "a\n<size=20>\n</size>b" the first line is 15 high and the empty one 30, which puts b at
        // 45.
        if (line.runs.empty()) out += "(empty)";
        for (std::size_t r = 0; r < line.runs.size(); ++r) {
            const engine::TextRun& run = line.runs[r];
            // Only the numbers go through the buffer, and the run's text is appended separately,
            // so long text cannot be cut off here.
            char buffer[96];
            // The %g format drops trailing zeros, so the expected strings can say 0 and 22.5.
            std::snprintf(buffer, sizeof buffer, "@%g,%g/%d#%02X%02X%02X%02X", static_cast<double>(run.x),
                          static_cast<double>(run.y), run.size, Byte(run.color.r), Byte(run.color.g),
                          Byte(run.color.b), Byte(run.color.a));
            if (r) out += " | ";
            out += run.text + buffer;
            if (run.bold) out += " b";
            if (run.italic) out += " i";
        }
    }
    return out;
}

// Fields with defaults come last, so a case can stop after the expected text. The fields are
// filled by position: a case that sets the scale must also spell out the ones before it.
struct LayoutCase {
    const char* name;
    const char* text;
    std::string expected;
    float width = 100;
    engine::TextAnchor alignment = engine::TextAnchor::UpperLeft;
    bool wordWrap = true, richText = true;
    float scale = 1;
};

class RichTextLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RichTextLayoutTest, LaysOutRunsAndLines) {
    const LayoutCase& c = GetParam();
    engine::TextSettings settings;
    settings.size = 10;
    // The width is an inclusive limit. At size 10, 20 characters take exactly 100 and stay on one
    // line, while 21 take 105 and wrap at the space.
    settings.width = c.width;
    // The height matters for the vertical alignments: one line in the middle starts at (60 - 15) /
    // 2 = 22.5, and two lines at the bottom start at 60 - 30 = 30. Sideways each line is placed by
    // its own width, so at the right "ab" starts at 90 and "abcd" at 80.
    settings.height = 60;
    settings.alignment = c.alignment;
    settings.wordWrap = c.wordWrap;
    // With rich text off, tags are laid out as ordinary characters. With it on, the same happens
    // to malformed tags and to closing tags that have nothing to close.
    settings.richText = c.richText;
    // The scale multiplies sizes from tags as well as the base size. At scale 2 a tagged 20
    // becomes 40 and the plain 10 becomes 20, so the second run starts at x = 20 and y = 60 - 30 =
    // 30.
    settings.scale = c.scale;
    FakeMetrics metrics;
    EXPECT_EQ(Describe(engine::LayoutText(c.text, settings, metrics)), c.expected);
}

using engine::TextAnchor;
// Sizes 10 (5 a character, lines 15 high) unless tagged; the rectangle 100 x 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextLayoutTest,
    ::testing::Values(
        LayoutCase{"Plain", "Hello", "Hello@0,0/10#FFFFFFFF"},
        LayoutCase{"SizeSharesTheLineBottom", "<size=20>Big</size>small",
                   "Big@0,0/20#FFFFFFFF | small@30,15/10#FFFFFFFF"},
        LayoutCase{"Scaled", "<size=20>a</size>b", "a@0,0/40#FFFFFFFF | b@20,30/20#FFFFFFFF", 100, TextAnchor::UpperLeft,
                   true, true, 2},
        LayoutCase{"ColoursByNameAndCode", "<color=red>R</color><color=#00FF0080>G</color><color=Orange>O</color>",
                   "R@0,0/10#FF0000FF | G@5,0/10#00FF0080 | O@10,0/10#FFA500FF"},
        LayoutCase{"BoldAndItalic", "<b>B</b><i>I</i>x", "B@0,0/10#FFFFFFFF b | I@8,0/10#FFFFFFFF i | x@13,0/10#FFFFFFFF"},
        LayoutCase{"Nested", "<b><color=blue>x<i>y</i></color>z</b>w",
                   "x@0,0/10#0000FFFF b | y@8,0/10#0000FFFF b i | z@16,0/10#FFFFFFFF b | w@24,0/10#FFFFFFFF"},
        LayoutCase{"LineBreaksCrLfOnce", "a\r\nb\rc\nd",
                   "a@0,0/10#FFFFFFFF / b@0,15/10#FFFFFFFF / c@0,30/10#FFFFFFFF / d@0,45/10#FFFFFFFF"},
        LayoutCase{"EmptyLineTakesItsBreaksSize", "a\n<size=20>\n</size>b",
                   "a@0,0/10#FFFFFFFF / (empty) / b@0,45/10#FFFFFFFF"},
        LayoutCase{"WrapsAtTheSpaceBeyondTheWidth", "aaaaaaaaaa bbbbbbbbbb",
                   "aaaaaaaaaa@0,0/10#FFFFFFFF / bbbbbbbbbb@0,15/10#FFFFFFFF"},
        LayoutCase{"ExactlyTheWidthFits", "aaaaaaaaa bbbbbbbbbb", "aaaaaaaaa bbbbbbbbbb@0,0/10#FFFFFFFF"},
        LayoutCase{"AWordWiderThanTheLineGetsItsOwn", "a bbbbbbbbbbbbbbbbbbbbbbbbb c",
                   "a@0,0/10#FFFFFFFF / bbbbbbbbbbbbbbbbbbbbbbbbb@0,15/10#FFFFFFFF / c@0,30/10#FFFFFFFF"},
        LayoutCase{"NoWrapKeepsOneLine", "aaaaaaaaaa bbbbbbbbbb", "aaaaaaaaaa bbbbbbbbbb@0,0/10#FFFFFFFF", 100,
                   TextAnchor::UpperLeft, false},
        LayoutCase{"AWordAcrossTagsWrapsWhole", "aaaaaaaaaaaaaaa Fire<color=red>works</color>",
                   "aaaaaaaaaaaaaaa@0,0/10#FFFFFFFF / Fire@0,15/10#FFFFFFFF | works@20,15/10#FF0000FF"},
        LayoutCase{"MiddleCenter", "ab", "ab@45,22.5/10#FFFFFFFF", 100, TextAnchor::MiddleCenter},
        LayoutCase{"LowerRight", "ab\nabcd", "ab@90,30/10#FFFFFFFF / abcd@80,45/10#FFFFFFFF", 100, TextAnchor::LowerRight},
        LayoutCase{"UpperCenterPerLine", "ab\nabcd", "ab@45,0/10#FFFFFFFF / abcd@40,15/10#FFFFFFFF", 100,
                   TextAnchor::UpperCenter},
        LayoutCase{"MalformedTagsAsWritten", "<size=x>a<colour=red>b</i><color=nope><size=0><color=#12345>c<b",
                   "<size=x>a<colour=red>b</i><color=nope><size=0><color=#12345>c<b@0,0/10#FFFFFFFF", 400},
        LayoutCase{"ClosingNothingIsText", "</size></color><b>x</b></b>",
                   "</size></color>@0,0/10#FFFFFFFF | x@75,0/10#FFFFFFFF b | </b>@83,0/10#FFFFFFFF", 400},
        LayoutCase{"ALoneAngleBracketBeforeATag", "1 < 2 <b>c</b>", "1 < 2 @0,0/10#FFFFFFFF | c@30,0/10#FFFFFFFF b"},
        LayoutCase{"RichTextOffShowsTags", "<b>x</b>", "<b>x</b>@0,0/10#FFFFFFFF", 100, TextAnchor::UpperLeft, true,
                   false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RichTextColorTest, NamesAnyCaseAndHexCodes) {
    struct Case {
        const char* value;
        bool ok;
        engine::Color color;
    };
    // The hex pair 80 is 128, so the named grey and an alpha of 80 share this value.
    const float half = 128.0f / 255.0f;
    // The refused values include a digit that is not hex, a code of seven digits, a lone # and a
    // word that merely begins with a colour's name.
    for (const Case& c : {Case{"grey", true, {half, half, half, 1}}, Case{"GRAY", true, {half, half, half, 1}},
                          Case{"yellow", true, {1, 1, 0, 1}}, Case{"#ff000080", true, {1, 0, 0, half}},
                          Case{"#00FFff", true, {0, 1, 1, 1}}, Case{"#GG0000", false, {}}, Case{"#1234567", false, {}},
                          Case{"#", false, {}}, Case{"", false, {}}, Case{"reddish", false, {}}}) {
        // No expected colour has a component of 0.25, so a parser that reports success without
        // setting the colour fails the comparison.
        engine::Color color{0.25f, 0.25f, 0.25f, 0.25f};
        EXPECT_EQ(engine::ParseTextColor(c.value, color), c.ok) << c.value;
        // For a refused value only the result is checked, not what the colour then holds.
        if (c.ok) {
            EXPECT_EQ(color, c.color) << c.value;
        }
    }
}

}  // namespace

namespace {

TEST(RichTextSizeTagScaleTest, MultipliesOnlyTheSizesOfTagsRoundedAndAtLeastOne) {
    const struct {
        float tagScale;
        // With 5.5 the tagged 10 becomes 55 and the 7 becomes 38.5, rounded to 39. With 0.01 both
        // would round to 0 and are held at 1. The untagged p keeps 20 throughout.
        int title, body, plain;
    } cases[] = {{1, 10, 7, 20}, {5.5f, 55, 39, 20}, {0.01f, 1, 1, 20}};
    for (const auto& c : cases) {
        const auto spans =
            engine::ParseRichText("<size=10>T</size>\n<size=7>b</size>p", 20, engine::Color::white(), true, c.tagScale);
        // The four spans are T, the line break, b and p. The break has a span of its own, so the
        // sizes are read at 0, 2 and 3.
        ASSERT_EQ(spans.size(), 4u) << c.tagScale;
        EXPECT_EQ(spans[0].size, c.title) << c.tagScale;
        EXPECT_TRUE(spans[1].lineBreak);
        EXPECT_EQ(spans[2].size, c.body) << c.tagScale;
        EXPECT_EQ(spans[3].size, c.plain) << c.tagScale;
    }
    // Laid out, the scaled tag's size is then scaled with the canvas like any other.
    FakeMetrics metrics;
    engine::TextSettings settings;
    settings.size = 20;
    settings.scale = 2;
    // Wide enough for the enlarged T, which takes 110 / 2 = 55, to stay well within one line.
    settings.width = 1000;
    settings.sizeTagScale = 5.5f;
    const engine::TextLayout layout = engine::LayoutText("<size=10>T</size>", settings, metrics);
    ASSERT_EQ(layout.lines.size(), 1u);
    // Both factors apply in turn: 10 * 5.5 = 55 from the tag scale, then 55 * 2 = 110 from the
    // canvas scale. The base size of 20 plays no part, because the tag replaces it.
    EXPECT_EQ(layout.lines[0].runs[0].size, 110);
}

}  // namespace
