// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A vertical scroll view: its content (a RectTransform under the viewport, taller than it) is
// moved by a finger or the mouse dragged anywhere over the view and by the mouse wheel, and
// kept from leaving the viewport (its top no lower than the viewport's, its bottom no higher).
// verticalNormalizedPosition is 1 with the content's top at the viewport's top and 0 with its
// bottom at the viewport's bottom. A vertical scrollbar is kept in step both ways: the view
// sets its value and size, and moving the bar moves the content. The renderer clips what lies
// under the view to the viewport.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Scrollbar;

class ScrollRect : public Behaviour, public DragHandler, public ScrollHandler {
public:
    // Canvas units the content moves for one step of the wheel.
    float scrollSensitivity = 40;
    // Hears the normalized position whenever the content moves.
    Event<float> onValueChanged;

    RectTransform* content() const { return content_.Get(); }
    void setContent(RectTransform* content);
    // The visible area; its own RectTransform when none was set.
    RectTransform* viewport() const;
    void setViewport(RectTransform* viewport) { viewport_ = viewport; }
    Scrollbar* verticalScrollbar() const { return scrollbar_.Get(); }
    void setVerticalScrollbar(Scrollbar* scrollbar);

    // How far the content's top may rise above the viewport's top, in screen pixels.
    float ScrollRangePixels() const;

    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float position);

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // How far it has risen, in screen pixels.
    float Offset() const;
    // Moves the content up by screen pixels (clamped) and brings the scrollbar along.
    void MoveBy(float pixels);
    void UpdateScrollbar();
    void Unhook();

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Ref<Scrollbar> scrollbar_;
    Event<float>::Handle scrollbarListener_ = 0;
    float dragStartOffset_ = 0;
    bool dragging_ = false;
    bool updatingScrollbar_ = false;
    float lastPosition_ = 1;
};

}  // namespace engine
