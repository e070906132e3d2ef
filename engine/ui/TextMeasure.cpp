// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/TextMeasure.h"

#include <utility>

#include "engine/ui/Text.h"

namespace engine {
namespace {

// Wider and taller than the toy's face at every size, so an estimate errs towards room.
class EstimatedMetrics : public FontMetrics {
public:
    float Advance(std::string_view text, int size, bool bold, bool /*italic*/) override {
        std::size_t count = 0;
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts once.
        for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;  // code points
        // Ten characters at size 20 give 116 in regular and 124 in bold.
        return static_cast<float>(count) * static_cast<float>(size) * (bold ? 0.62f : 0.58f);
    }
    float LineHeight(int size) override { return static_cast<float>(size) * 1.7f; }
};

// The holder is built on first use, so it does not depend on the order in which static objects of
// different files are initialised.
std::shared_ptr<FontMetrics>& Installed() {
    static std::shared_ptr<FontMetrics> metrics;
    return metrics;
}

}  // namespace

void TextMeasure::SetMetrics(std::shared_ptr<FontMetrics> metrics) { Installed() = std::move(metrics); }

// The caller gets no share in the ownership: a later SetMetrics may destroy the object behind this
// pointer.
FontMetrics* TextMeasure::InstalledMetrics() { return Installed().get(); }

FontMetrics& TextMeasure::Metrics() {
    static EstimatedMetrics estimate;
    if (FontMetrics* installed = Installed().get()) return *installed;
    return estimate;
}

float TextMeasure::PreferredHeight(const Text& text, float width, float scale) {
    // Written as a negation so that NaN is rejected along with zero and negatives, before the
    // division below.
    if (!(scale > 0)) return 0;
    return Layout(text, width, scale).height / scale;
}

TextLayout TextMeasure::Layout(const Text& text, float width, float scale) {
    if (text.text.empty() || !(width > 0) || !(scale > 0)) return {};
    TextSettings settings;
    settings.size = text.fontSize;
    settings.color = text.color;
    settings.scale = scale;
    // The width goes over in pixels: 100 units at scale 2 wrap at 200, and PreferredHeight divides
    // the height back.
    settings.width = width * scale;
    settings.alignment = TextAnchor::UpperLeft;
    settings.wordWrap = text.wordWrap;
    settings.richText = text.richText;
    settings.sizeTagScale = text.sizeTagScale;
    return LayoutText(text.text, settings, Metrics());
}

}  // namespace engine
