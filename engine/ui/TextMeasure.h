// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Labels measured outside drawing, so that an element can be sized to its text (a scroll
// view's content that must hold all of it). The backend hands over the metrics it draws with;
// until it does (tests, a run that draws nothing) an estimate stands in, a little generous so
// that text measured with it is not cut.
#include <memory>

#include "engine/ui/RichText.h"

namespace engine {

class Text;

class TextMeasure {
public:
    // Null puts the estimate back.
    static void SetMetrics(std::shared_ptr<FontMetrics> metrics);
    static FontMetrics& Metrics();
    // The metrics the backend handed over, or nullptr (Text::preferredHeight has its own estimate).
    static FontMetrics* InstalledMetrics();

    // The height in canvas units of the label laid out at a width in canvas units, drawn at
    // scale screen pixels per canvas unit (the sizes are rounded in pixels as when drawn).
    static float PreferredHeight(const Text& text, float width, float scale);
    // The label's lines as PreferredHeight lays them out, in pixels at that scale.
    static TextLayout Layout(const Text& text, float width, float scale);
};

}  // namespace engine
