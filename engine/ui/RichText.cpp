// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// Turns marked-up label text into positioned runs in two stages. ParseRichText walks the
// characters once, lets ApplyTag change a Style, and emits spans of one style plus line-break
// spans. LayoutText cuts those spans into words and stretches of spaces, and LineBuilder measures
// them and packs them into lines. Alignment comes last, as a shift of finished lines, because it
// needs their widths and the total height. The pieces in between only point into the spans, so the
// spans must stay put until the layout is done.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};
// Names are matched without regard to case, and values are packed as 0xRRGGBB.
constexpr NamedColor kColors[] = {
    {"aqua", 0x00FFFF},   {"black", 0x000000},     {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},   {"darkblue", 0x0000A0},  {"fuchsia", 0xFF00FF},   {"green", 0x008000},
    {"grey", 0x808080},   {"gray", 0x808080},      {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500}, {"pink", 0xFFC0CB},      {"purple", 0x800080},    {"red", 0xFF0000},
    {"silver", 0xC0C0C0}, {"teal", 0x008080},      {"white", 0xFFFFFF},     {"yellow", 0xFFFF00},
};

// Touches ASCII letters only, so bytes of multi-byte characters pass through unchanged and the
// locale plays no part.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Returns -1 for anything that is not a hex digit. Lowering first lets one range serve both cases:
// 'F' becomes 'f' and gives 15.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The masks drop everything above the low 24 bits. 0xFFA500 gives 255, 165 and 0, so about 1,
// 0.647 and 0.
Color FromRgb(std::uint32_t rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

// Digits only: no sign, space or fraction. The limit of four characters keeps n at 9999 or less,
// so it cannot overflow. size is written only on success.
bool ParseSize(std::string_view value, int& size) {
    if (value.empty() || value.size() > 4) return false;
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n <= 0) return false;
    size = n;
    return true;
}

// Sizes and colours are stacks, so a closing tag brings back the value around it; bold and italic
// need only a depth. Each kind is tracked apart, so "<b><color=red></b>" ends the bold and leaves
// the red open.
struct Style {
    float sizeTagScale = 1;
    std::vector<int> sizes;
    std::vector<Color> colors;
    int bold = 0, italic = 0;
};

// Applies the tag at text[0] == '<' when it is one; returns its length, or 0 to show it as text.
std::size_t ApplyTag(std::string_view text, Style& style) {
    const std::size_t end = text.find('>');
    if (end == std::string_view::npos) return 0;
    // The caller guarantees text[0] is '<', so end is at least 1 and the length cannot wrap below
    // zero.
    const std::string_view tag = text.substr(1, end - 1);
    if (tag.find('<') != std::string_view::npos) return 0;  // "<<b>": the first one is text
    // A closing tag with nothing open yields 0, which makes the caller show it as text. Otherwise
    // the length includes the '>'.
    auto close = [&](auto& stack) {
        if (stack.empty()) return std::size_t{0};
        stack.pop_back();
        return end + 1;
    };
    auto closeCount = [&](int& count) {
        if (count == 0) return std::size_t{0};
        --count;
        return end + 1;
    };
    // The comma operator bumps the depth and then returns the length: for "<b>" end is 2, so 3.
    // Tag names must match in case; "<B>" stays text.
    if (tag == "b") return ++style.bold, end + 1;
    if (tag == "i") return ++style.italic, end + 1;
    if (tag == "/b") return closeCount(style.bold);
    if (tag == "/i") return closeCount(style.italic);
    if (tag == "/size") return close(style.sizes);
    if (tag == "/color") return close(style.colors);
    if (tag.substr(0, 5) == "size=") {
        int size = 0;
        if (!ParseSize(tag.substr(5), size)) return 0;
        // Rounded to a whole size here, before the label's own scale: 15 with a factor of 1.5 is
        // 22.5 and becomes 23. The floor of 1 keeps a small factor from producing size 0.
        style.sizes.push_back(
            std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * style.sizeTagScale))));
        return end + 1;
    }
    if (tag.substr(0, 6) == "color=") {
        Color color;
        // A refused value returns before the push, so the style is unchanged whenever the result
        // is 0.
        if (!ParseTextColor(tag.substr(6), color)) return 0;
        style.colors.push_back(color);
        return end + 1;
    }
    return 0;
}

}  // namespace

// color is written only when the result is true. A value starting with '#' is never looked up by
// name.
bool ParseTextColor(std::string_view value, Color& color) {
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Eight hex digits fill the 32 bits exactly, so the length check above also rules out
        // overflow.
        std::uint32_t v = 0;
        for (char c : hex) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        // With eight digits the lowest byte is alpha: "#FF000080" splits into 0xFF0000 and 0x80,
        // an alpha of 128/255, about 0.5. Six digits are opaque.
        color = hex.size() == 6 ? FromRgb(v) : FromRgb(v >> 8, static_cast<float>(v & 0xFF) / 255.0f);
        return true;
    }
    for (const NamedColor& named : kColors) {
        if (EqualsIgnoringCase(named.name, value)) {
            color = FromRgb(named.rgb);
            return true;
        }
    }
    return false;
}

std::vector<TextSpan> ParseRichText(std::string_view text, int size, Color color, bool richText,
                                    float sizeTagScale) {
    std::vector<TextSpan> spans;
    Style style;
    // Zero, negative and NaN factors all fail the comparison and count as 1.
    style.sizeTagScale = sizeTagScale > 0 ? sizeTagScale : 1;
    // The innermost open tag decides; with none open, the label's own size and colour apply.
    auto current = [&] {
        TextSpan s;
        s.size = style.sizes.empty() ? size : style.sizes.back();
        s.color = style.colors.empty() ? color : style.colors.back();
        s.bold = style.bold > 0;
        s.italic = style.italic > 0;
        return s;
    };
    // Extends the last span when the style is the same, so a tag pair around nothing leaves no
    // seam: "a<b></b>c" is one span "ac". A line break is never extended.
    auto append = [&](std::string_view piece) {
        TextSpan s = current();
        if (!spans.empty() && !spans.back().lineBreak && spans.back().size == s.size && spans.back().color == s.color &&
            spans.back().bold == s.bold && spans.back().italic == s.italic) {
            spans.back().text += piece;
            return;
        }
        s.text = piece;
        spans.push_back(std::move(s));
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            // The break carries the style in force, because its size gives an empty line its
            // height.
            TextSpan s = current();
            s.lineBreak = true;
            spans.push_back(std::move(s));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (c == '<' && richText) {
            if (const std::size_t n = ApplyTag(text.substr(i), style)) {
                i += n;
                continue;
            }
        }
        // Starting one past i takes a '<' that was refused as a tag along as text. Without that
        // the loop would stay on it forever.
        std::size_t j = i + 1;
        while (j < text.size() && text[j] != '\n' && text[j] != '\r' && !(richText && text[j] == '<')) ++j;
        append(text.substr(i, j - i));
        i = j;
    }
    return spans;
}

namespace {

// A view into span->text, so it is valid only while the span vector is neither changed nor
// destroyed.
struct Piece {
    std::string_view text;
    const TextSpan* span;
};

// Holds one open line. Add appends to it, and End fixes its height, stacks it under the earlier
// lines and opens the next; a line not ended never reaches the layout.
class LineBuilder {
public:
    LineBuilder(const TextSettings& settings, FontMetrics& metrics, TextLayout& layout)
        : settings_(settings), metrics_(metrics), layout_(layout) {}

    // Whole pixels, at least 1. Measuring and the finished runs both go through this, so they
    // agree on the size.
    int Scaled(int size) const {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * settings_.scale)));
    }
    float Width(const Piece& p) {
        return metrics_.Advance(p.text, Scaled(p.span->size), p.span->bold, p.span->italic);
    }
    bool empty() const { return line_.runs.empty(); }
    float x() const { return line_.width; }

    // width is the piece's own measured width, used only when it starts a new run.
    void Add(const Piece& p, float width) {
        const TextSpan& s = *p.span;
        const int size = Scaled(s.size);
        if (!line_.runs.empty()) {
            TextRun& last = line_.runs.back();
            // Compares the scaled size, so different sizes can share a run: at scale 0.5, 13 and
            // 14 both round to 7.
            if (last.size == size && last.color == s.color && last.bold == s.bold && last.italic == s.italic) {
                last.text += p.text;
                // Measured whole again, so kerning across the join counts.
                last.width = metrics_.Advance(last.text, size, s.bold, s.italic);
                // Set from the run's start instead of added to, since the joined text may measure
                // differently from the sum of its parts.
                line_.width = last.x + last.width;
                return;
            }
        }
        TextRun run;
        run.text = p.text;
        run.x = line_.width;
        run.width = width;
        run.size = size;
        run.color = s.color;
        run.bold = s.bold;
        run.italic = s.italic;
        line_.runs.push_back(std::move(run));
        line_.width += width;
    }
    // emptySize: the size of the break that ends an empty line, which sets its height.
    void End(int emptySize) {
        float height = line_.runs.empty() ? metrics_.LineHeight(Scaled(emptySize)) : 0;
        for (const TextRun& r : line_.runs) height = std::max(height, metrics_.LineHeight(r.size));
        line_.height = height;
        line_.y = layout_.height;
        for (TextRun& r : line_.runs) r.y = line_.y + height - metrics_.LineHeight(r.size);
        layout_.height += height;
        layout_.lines.push_back(std::move(line_));
        // The moved-from line has no dependable contents, so the next one starts from a fresh
        // object at width 0.
        line_ = TextLine{};
    }

private:
    const TextSettings& settings_;
    FontMetrics& metrics_;
    TextLayout& layout_;
    TextLine line_;
};

}  // namespace

TextLayout LayoutText(std::string_view text, const TextSettings& settings, FontMetrics& metrics) {
    TextLayout layout;
    const std::vector<TextSpan> spans = ParseRichText(text, settings.size, settings.color, settings.richText, settings.sizeTagScale);
    LineBuilder line(settings, metrics, layout);
    // A word may cross spans ("Fire<color=red>works"); it is placed whole, after the spaces before it.
    std::vector<Piece> spaces, word;
    // Places the pending spaces and word together, as the wrap decision needs the width of both.
    // With no word pending the spaces are kept, so they can gather across spans.
    auto flushWord = [&] {
        if (word.empty()) return;
        float spaceWidth = 0, wordWidth = 0;
        for (const Piece& p : spaces) spaceWidth += line.Width(p);
        for (const Piece& p : word) wordWidth += line.Width(p);
        // At x 60 with a space of 5, a word of 40 passes a width of 100 and wraps. On an empty
        // line wrapping would gain nothing, so the word is placed there and may overflow.
        if (settings.wordWrap && !line.empty() && line.x() + spaceWidth + wordWidth > settings.width) {
            line.End(word.front().span->size);
            spaces.clear();  // a wrapped line starts at its word
        }
        for (const Piece& p : spaces) line.Add(p, line.Width(p));
        for (const Piece& p : word) line.Add(p, line.Width(p));
        spaces.clear();
        word.clear();
    };
    // Gives the final line its height when it is empty, as after a closing "\n" or for empty text.
    int lastSize = settings.size;
    for (const TextSpan& span : spans) {
        lastSize = span.size;
        if (span.lineBreak) {
            flushWord();
            for (const Piece& p : spaces) line.Add(p, line.Width(p));  // trailing spaces stay on their line
            spaces.clear();
            line.End(span.size);
            continue;
        }
        const std::string_view s = span.text;
        std::size_t i = 0;
        while (i < s.size()) {
            // Only ' ' separates words; a tab or other blank is part of a word.
            const bool space = s[i] == ' ';
            std::size_t j = i;
            while (j < s.size() && (s[j] == ' ') == space) ++j;
            if (space) {
                // A space ends the word before it. The end of a span does not, which is how a word
                // continues into the next style.
                flushWord();
                spaces.push_back({s.substr(i, j - i), &span});
            } else {
                word.push_back({s.substr(i, j - i), &span});
            }
            i = j;
        }
    }
    flushWord();
    for (const Piece& p : spaces) line.Add(p, line.Width(p));
    // Runs unconditionally, so even empty text gives one line and "a\n" gives two.
    line.End(lastSize);

    // Relies on TextAnchor being declared row by row, three to a row: MiddleRight is 5, so column
    // 2 and row 1.
    const int column = static_cast<int>(settings.alignment) % 3, row = static_cast<int>(settings.alignment) / 3;
    // Text taller than the rectangle makes this negative, so middle alignment spills equally above
    // and below.
    const float dy = row == 0 ? 0 : (row == 1 ? (settings.height - layout.height) / 2 : settings.height - layout.height);
    for (TextLine& l : layout.lines) {
        // Each line shifts by its own width, which includes trailing spaces kept before a break.
        const float dx = column == 0 ? 0 : (column == 1 ? (settings.width - l.width) / 2 : settings.width - l.width);
        l.y += dy;
        for (TextRun& r : l.runs) {
            r.x += dx;
            r.y += dy;
        }
    }
    return layout;
}

}  // namespace engine
