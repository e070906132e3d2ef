// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

// Scrolls the content by changing its anchored position, with distances reckoned in screen pixels.
// Dragging, the wheel, the scrollbar and the position setter all end in MoveBy, which clamps the
// move, converts it to canvas units, updates the bar and then reports a changed position. The bar
// and the view drive each other, so updatingScrollbar_ marks the view's own writes to the bar.
// Nothing moves without both a content and a canvas.
RectTransform* ScrollRect::viewport() const {
    if (RectTransform* set = viewport_.Get()) return set;
    return GetComponent<RectTransform>();
}

// A move of 0 still clamps, so new content is brought within bounds and the bar follows at once.
void ScrollRect::setContent(RectTransform* content) {
    content_ = content;
    MoveBy(0);
}

// The old bar is unhooked before scrollbar_ changes, because Unhook finds the bar to leave through
// that field. Null just detaches.
void ScrollRect::setVerticalScrollbar(Scrollbar* scrollbar) {
    Unhook();
    scrollbar_ = scrollbar;
    if (scrollbar) {
        scrollbarListener_ = scrollbar->onValueChanged.Add([this](float value) {
            // UpdateScrollbar's own setValue also lands here; without the flag it would start
            // another move from inside the update.
            if (!updatingScrollbar_) setVerticalNormalizedPosition(value);
        });
    }
    UpdateScrollbar();
}

float ScrollRect::ScrollRangePixels() const {
    const RectTransform* c = content();
    const RectTransform* v = viewport();
    const Canvas* canvas = Canvas::Of(sceneObject());
    if (!c || !v || !canvas) return 0;
    // Content 500 high in a viewport of 200 can rise 300; content that fits gives 0.
    return std::max(0.0f, canvas->ScreenRectOf(*c).height - canvas->ScreenRectOf(*v).height);
}

float ScrollRect::Offset() const {
    const RectTransform* c = content();
    const RectTransform* v = viewport();
    const Canvas* canvas = Canvas::Of(sceneObject());
    if (!c || !v || !canvas) return 0;
    return canvas->ScreenRectOf(*c).yMax() - canvas->ScreenRectOf(*v).yMax();
}

float ScrollRect::verticalNormalizedPosition() const {
    const float range = ScrollRangePixels();
    // With nothing to scroll the view counts as being at the top, and the division below is
    // avoided.
    if (!(range > 0)) return 1;
    // The offset comes back through the canvas's scale in floats: a hair from an end is that end,
    // so a text scrolled (or its handle dragged) to the bottom reads exactly 0.
    constexpr float kEndPixels = 0.01f;
    const float offset = Offset();
    if (offset >= range - kEndPixels) return 0;
    if (offset <= kEndPixels) return 1;
    return std::clamp(1 - offset / range, 0.0f, 1.0f);
}

// Inverse of the getter: with a range of 300, position 0.75 asks for an offset of 75, and MoveBy
// gets the difference from the present one. NaN is turned away first because clamp would let it
// through.
void ScrollRect::setVerticalNormalizedPosition(float position) {
    if (!std::isfinite(position)) return;
    const float range = ScrollRangePixels();
    MoveBy((1 - std::clamp(position, 0.0f, 1.0f)) * range - Offset());
}

void ScrollRect::MoveBy(float pixels) {
    RectTransform* c = content();
    const Canvas* canvas = Canvas::Of(sceneObject());
    if (c && canvas) {
        const float scale = canvas->scaleFactor();
        // The target is clamped, not the step, so even a step of 0 pulls back content that a
        // resize left out of bounds.
        const float target = std::clamp(Offset() + pixels, 0.0f, ScrollRangePixels());
        Vector2 at = c->anchoredPosition();
        // Pixels to canvas units: at scale 2, a move of 50 pixels changes the position by 25.
        at.y += (target - Offset()) / scale;
        c->setAnchoredPosition(at);
    }
    UpdateScrollbar();
    const float position = verticalNormalizedPosition();
    // Compared with the last reported position, so the call in each LateUpdate stays silent until
    // something changes, including by a resize.
    if (position != lastPosition_) {
        lastPosition_ = position;
        onValueChanged.Invoke(position);
    }
}

void ScrollRect::UpdateScrollbar() {
    Scrollbar* bar = scrollbar_.Get();
    if (!bar) return;
    const RectTransform* c = content();
    const RectTransform* v = viewport();
    const Canvas* canvas = Canvas::Of(sceneObject());
    updatingScrollbar_ = true;
    if (c && v && canvas) {
        const float contentHeight = canvas->ScreenRectOf(*c).height;
        // A viewport of 200 over content of 500 gives a handle of 0.4; content without height
        // fills the bar.
        bar->setSize(contentHeight > 0 ? std::min(1.0f, canvas->ScreenRectOf(*v).height / contentHeight) : 1);
    }
    bar->setValue(verticalNormalizedPosition());
    updatingScrollbar_ = false;
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    dragging_ = true;
    dragStartOffset_ = Offset();
}

// Reckons from the whole distance since the press, not step by step. A pointer dragged past an end
// therefore has to come back the same distance before the content moves again.
void ScrollRect::OnDrag(const PointerEventData& data) {
    if (!dragging_) return;
    // The content follows the finger from where it went down.
    MoveBy(dragStartOffset_ + (data.position.y - data.pressPosition.y) - Offset());
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

// One step at sensitivity 40 and scale 2 is 80 pixels; MoveBy takes pixels, hence the scale.
void ScrollRect::OnScroll(const PointerEventData& data) {
    const Canvas* canvas = Canvas::Of(sceneObject());
    if (!canvas) return;
    // The wheel turned away from the user shows what lies above: the content goes down.
    MoveBy(-data.scrollDelta.y * scrollSensitivity * canvas->scaleFactor());
}

void ScrollRect::LateUpdate() {
    // The content or the viewport may have been resized: stay within bounds and keep the bar true.
    if (!dragging_) MoveBy(0);
    else UpdateScrollbar();
}

// The listener captures this, so it must not outlive the view on the bar's event.
void ScrollRect::OnDestroy() { Unhook(); }

// Handle 0 means not hooked, so a repeated call does nothing.
void ScrollRect::Unhook() {
    if (Scrollbar* bar = scrollbar_.Get(); bar && scrollbarListener_) bar->onValueChanged.Remove(scrollbarListener_);
    scrollbarListener_ = 0;
}

}  // namespace engine
