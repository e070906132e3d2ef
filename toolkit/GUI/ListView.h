// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A vertical list on a content rectangle (normally a scroll view's content): one view per item,
// built from ChildViewTemplate, filled by PrepareViewDelegate and stacked from the top, each a
// view's height below the one before. The list is as tall as its views, and inside a scroll
// view at least as tall as its parent.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ScrollRect.h"

namespace toolkit {

using PrepareViewDelegate = std::function<void(engine::SceneObject& view, int index)>;

class ListView : public engine::Behaviour {
public:
    const engine::ObjectTemplate* ChildViewTemplate = nullptr;
    toolkit::PrepareViewDelegate PrepareViewDelegate;
    // The scroll view above the list, or none.
    engine::Ref<engine::ScrollRect> ParentScrollRect;
    // Height of the list's parent rectangle.
    float ParentHeight = 0;
    // Height of the template's rectangle.
    float ChildViewHeight = 0;

    bool IsInScrollRect() const { return static_cast<bool>(ParentScrollRect); }

    // Takes the template and the callback, measures the parent and the template, destroys every
    // child it has, builds count views and, inside a scroll view, scrolls it to the top.
    void Initialize(const engine::ObjectTemplate* childViewTemplate, toolkit::PrepareViewDelegate prepareViewDelegate,
                    int count);
    // Destroys the views and builds count new ones.
    void Refresh(int count);
    void RecalculateLayout();

    const std::vector<engine::Ref<engine::SceneObject>>& Views() const { return ChildViews; }

private:
    std::vector<engine::Ref<engine::SceneObject>> ChildViews;
    // A template is a builder, not an object: its height is read from the first view built.
    bool measureTemplate_ = false;
};

}  // namespace toolkit
