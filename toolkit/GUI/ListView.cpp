// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/GUI/ListView.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/core/World.h"
#include "toolkit/Extensions/RectTransformExtensions.h"

namespace toolkit {

void ListView::Initialize(const engine::ObjectTemplate* childViewTemplate,
                          toolkit::PrepareViewDelegate prepareViewDelegate, int count) {
    ChildViewTemplate = childViewTemplate;
    PrepareViewDelegate = std::move(prepareViewDelegate);
    ParentScrollRect = sceneObject().GetComponentInParent<engine::ScrollRect>();
    // Stays set while no view is built, so after a count of 0 the height comes from the first view
    // of a later Refresh.
    measureTemplate_ = true;
    const engine::RectTransform* own = GetComponent<engine::RectTransform>();
    const engine::RectTransform* parent = own ? own->parentRectTransform() : nullptr;
    ParentHeight = parent ? RectTransformExtensions::GetHeight(*parent) : 0;
    for (const auto& child : sceneObject().children()) engine::Destroy(child.get());
    Refresh(count);
    if (engine::ScrollRect* scroll = ParentScrollRect.Get()) scroll->setVerticalNormalizedPosition(1);
}

void ListView::Refresh(int count) {
    for (const engine::Ref<engine::SceneObject>& view : ChildViews)
        if (engine::SceneObject* object = view.Get()) engine::Destroy(object);
    ChildViews.clear();
    for (int index = 0; index < count; ++index) {
        engine::SceneObject* view = engine::Instantiate(ChildViewTemplate, engine::Vector3{});
        // Stops early but still lays out the views built so far.
        if (!view) break;
        view->SetParent(&sceneObject(), false);
        ChildViews.emplace_back(view);
        if (measureTemplate_) {
            // Before the delegate, which may change this one view.
            if (const auto* rect = view->GetComponent<engine::RectTransform>())
                ChildViewHeight = RectTransformExtensions::GetHeight(*rect);
            measureTemplate_ = false;
        }
        if (PrepareViewDelegate) PrepareViewDelegate(*view, index);
    }
    RecalculateLayout();
}

void ListView::RecalculateLayout() {
    const float views = static_cast<float>(ChildViews.size());
    // In a scroll view with a parent 200 high, 3 views of 40 give 200 and 10 views give 400.
    const float total = std::max(ChildViewHeight * views, IsInScrollRect() ? ParentHeight : 0.0f);
    if (auto* own = GetComponent<engine::RectTransform>()) RectTransformExtensions::SetHeight(*own, total);
    // Positions count from the middle of the list, so a total of 200 and views of 40 put the
    // centres at 80, 40, 0 and so on.
    const float top = total / 2 - ChildViewHeight / 2;
    for (std::size_t d = 0; d < ChildViews.size(); ++d)
        if (engine::SceneObject* view = ChildViews[d].Get())
            view->transform().localPosition = {0, top - ChildViewHeight * static_cast<float>(d), 0};
}

}  // namespace toolkit
