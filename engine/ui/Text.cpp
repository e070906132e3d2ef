// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Text.h"

#include "engine/platform/ProcessState.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextMeasure.h"

namespace engine {
namespace {
// Works out how tall a label's text is at the current size of its rectangle. preferredHeight
// copies the label's fields into a TextSettings, has LayoutText break the lines, and keeps only
// the resulting height. Nothing is cached, so each call lays the text out again.
class EstimatedMetrics : public FontMetrics {
public:
    float Advance(std::string_view text, int size, bool /*bold*/, bool /*italic*/) override {
        int characters = 0;
        for (const char c : text)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;  // UTF-8 lead bytes
        // Ten characters at size 14 give 70, whatever the letters or the style.
        return 0.5f * static_cast<float>(size) * static_cast<float>(characters);
    }
    float LineHeight(int size) override { return 1.2f * static_cast<float>(size); }
};

EstimatedMetrics g_estimate;
}  // namespace

float Text::preferredHeight() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    TextSettings settings;
    settings.size = fontSize;
    settings.color = color;
    settings.width = rt ? rt->rect().width : 0;
    settings.height = rt ? rt->rect().height : 0;
    settings.alignment = alignment;
    settings.wordWrap = wordWrap;
    settings.richText = richText;
    // Asked on every call, so a height can change once metrics are installed. The fallback is this
    // file's own estimate, narrower than the one in TextMeasure.cpp.
    FontMetrics* installed = TextMeasure::InstalledMetrics();
    return LayoutText(text, settings, installed ? *installed : g_estimate).height;
}

}  // namespace engine
