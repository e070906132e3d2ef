// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GUI/TextFitController.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasure.h"

namespace game {
namespace {

// Every run that shows ink lies inside the box (half a pixel each way, as rounding leaves it).
bool Fits(const engine::TextLayout& layout, float width, float height) {
    for (const engine::TextLine& line : layout.lines) {
        for (const engine::TextRun& run : line.runs) {
            // A run of spaces alone draws nothing, so blanks hanging past the right edge do not
            // make the label shrink.
            if (run.text.find_first_not_of(' ') == std::string::npos) continue;
            if (run.x < -0.5f || run.x + run.width > width + 0.5f || line.y < -0.5f ||
                line.y + line.height > height + 0.5f)
                return false;
        }
    }
    return true;
}

}  // namespace

void TextFitController::Awake() {
    // Fit overwrites fontSize, so the starting size is kept here; without it a label once shrunk
    // could not grow back. A size set before Awake wins.
    if (designSize == 0)
        if (const auto* text = GetComponent<engine::Text>()) designSize = text->fontSize;
}

void TextFitController::Fit() {
    auto* text = GetComponent<engine::Text>();
    const auto* rect = GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::Of(sceneObject());
    if (!text || !rect || !canvas || designSize <= 0) return;
    const engine::Rect box = canvas->ScreenRectOf(*rect);
    const float scale = canvas->scaleFactor();
    const engine::Vector2 size{static_cast<float>(std::lround(box.width)), static_cast<float>(std::lround(box.height))};
    // LateUpdate comes here each frame, so an unchanged label stops before the layouts below. The
    // box was rounded to whole pixels first, so tiny drift in its size rarely counts as a change.
    if (size == box_ && scale == scale_ && text->text == text_) return;
    box_ = size;
    scale_ = scale;
    text_ = text->text;
    engine::TextSettings settings;
    settings.scale = scale;
    settings.width = size.x;
    settings.height = size.y;
    settings.alignment = text->alignment;
    settings.wordWrap = text->wordWrap;
    settings.richText = text->richText;
    settings.sizeTagScale = text->sizeTagScale;
    // Down in steps of two units, the floor last.
    int at = designSize;
    // From 49 with a floor of 44 it tries 49, 47 and 45, then takes 44 unmeasured. A designSize
    // already under the floor is used as it stands.
    for (;;) {
        settings.size = at;
        if (at <= floorSize ||
            Fits(engine::LayoutText(text->text, settings, engine::TextMeasure::Metrics()), size.x, size.y))
            break;
        at = std::max(floorSize, at - 2);
    }
    text->fontSize = at;
}

}  // namespace game
