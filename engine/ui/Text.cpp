#include "engine/ui/Text.h"

#include "engine/ProcessState.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"

namespace engine {
namespace {
class EstimatedMetrics : public FontMetrics {
public:
    float Advance(std::string_view text, int size, bool /*bold*/, bool /*italic*/) override {
        int characters = 0;
        for (const char c : text)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;  // UTF-8 lead bytes
        return 0.5f * static_cast<float>(size) * static_cast<float>(characters);
    }
    float LineHeight(int size) override { return 1.2f * static_cast<float>(size); }
};

EstimatedMetrics g_estimate;
FontMetrics* g_metrics = nullptr;
}  // namespace

void Text::SetLayoutMetrics(FontMetrics* metrics) { g_metrics = metrics; }
FontMetrics& Text::LayoutMetrics() { return g_metrics ? *g_metrics : g_estimate; }
void detail::ResetTextMetrics() { g_metrics = nullptr; }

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
    return LayoutText(text, settings, LayoutMetrics()).height;
}

}  // namespace engine
