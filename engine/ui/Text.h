// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label of the interface: its text laid out in its RectTransform's rectangle (RichText.h),
// in the toy's font (kFontFile, kBoldFontFile under the assets folder), faded by the alpha of
// the groups above it. fontSize is in canvas units, scaled with the canvas.
#include <string>

#include "engine/core/Component.h"
#include "engine/base/Math.h"
#include "engine/ui/RichText.h"

namespace engine {

class Text : public Component {
public:
    // Andika: drawn for beginning readers (assets/Fonts/OFL.txt).
    static constexpr const char* kFontFile = "Fonts/Andika-Regular.ttf";
    static constexpr const char* kBoldFontFile = "Fonts/Andika-Bold.ttf";

    std::string text;
    int fontSize = 14;
    // The colour of text outside colour tags; its alpha fades the whole label.
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Lines break at spaces to fit the rectangle's width; off, they break only at line feeds.
    bool wordWrap = true;
    // Tags are applied; off, they are shown as written.
    bool richText = true;
    // Whether pointers stop at this label.
    bool raycastTarget = true;

    // The height in canvas units its text takes when laid out across its rectangle's width.
    float preferredHeight() const;
    // Measured with the metrics the backend handed to TextMeasure; with none, an estimate (half
    // the size per character, lines 1.2 sizes apart).
    // <size=N> tags are read as N times this many canvas units: text marked up in the small
    // sizes of another unit (a title at 10, a body at 7) shows at the sizes meant.
    float sizeTagScale = 1;
};

}  // namespace engine
