// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rich text for labels, parsed and laid out without a font library: the measuring is asked of a
// FontMetrics, so the layout is the same on every backend and testable with a fake one.
//
// Tags: <size=N> (N > 0), <color=NAME> or <color=#RRGGBB> / <color=#RRGGBBAA>, <b>, <i>, each
// closed by its </...>, nested freely. A tag that is unknown, malformed, or closes nothing is
// shown as written. "\n", "\r" and "\r\n" each break the line once.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // The advance in pixels of a piece of text (no line breaks) at a pixel size and style.
    virtual float Advance(std::string_view text, int size, bool bold, bool italic) = 0;
    // The distance between the tops of two lines of one size.
    virtual float LineHeight(int size) = 0;
};

struct TextRun {
    std::string text;
    float x = 0, y = 0;  // its box's top left, from the rectangle's top left, y down
    float width = 0;
    int size = 0;
    Color color;
    bool bold = false, italic = false;
};

struct TextLine {
    std::vector<TextRun> runs;
    float y = 0, width = 0, height = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float height = 0;  // of all the lines together
};

struct TextSettings {
    int size = 14;  // before scale
    Color color = Color::white();
    float scale = 1;  // sizes (the label's and its tags') are multiplied by it, then rounded
    float width = 0, height = 0;  // the rectangle, in pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;
    bool richText = true;
    float sizeTagScale = 1;  // a <size=N> tag's N is multiplied by it (before scale)
};

// A stretch of text in one style, or a line break (text empty, lineBreak set).
struct TextSpan {
    std::string text;
    int size = 0;
    Color color;
    bool bold = false, italic = false;
    bool lineBreak = false;
};

// Tags applied (or, with richText false, kept as text) and line breaks split out; sizes unscaled,
// but a size tag's times sizeTagScale (rounded, at least 1).
std::vector<TextSpan> ParseRichText(std::string_view text, int size, Color color, bool richText = true,
                                    float sizeTagScale = 1);

// Lines wrapped at spaces against the width (a word wider than a whole line gets a line of its
// own and overflows), runs of one style merged, lines placed by the alignment. Runs of a line
// share its bottom, so a bigger size rises above the smaller ones.
TextLayout LayoutText(std::string_view text, const TextSettings& settings, FontMetrics& metrics);

// A colour by name (the common ones, any case) or #RRGGBB / #RRGGBBAA; false when it is neither.
bool ParseTextColor(std::string_view value, Color& color);

}  // namespace engine
