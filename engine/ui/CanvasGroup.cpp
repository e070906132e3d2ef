// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
// Calls fn(group) for every group from the object up to (and including) its canvas's object.
template <class Fn>
void ForEachGroup(const SceneObject& object, Fn&& fn) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && !group->IsDestroyRequested()) fn(*group);
        // Checked after the object's own groups, so a group on the canvas object counts while
        // those above it do not. For a nested canvas, the groups around it therefore have no
        // effect. With no canvas on the way, the walk runs to the root.
        if (o->GetComponent<Canvas>()) break;
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const SceneObject& object) {
    float alpha = 1;
    // Two nested groups at 0.5 give 0.25; with no group the result stays 1.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableAt(const SceneObject& object) {
    bool result = true;
    // One false settles the result, whatever the order of the groups.
    ForEachGroup(object, [&](const CanvasGroup& g) { result = result && g.interactable; });
    return result;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { result = result && g.blocksRaycasts; });
    return result;
}

}  // namespace engine
