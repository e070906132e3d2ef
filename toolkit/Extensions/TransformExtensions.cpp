// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Extensions/TransformExtensions.h"

#include <typeinfo>

#include "engine/core/World.h"

namespace toolkit::TransformExtensions {

// Moves transforms in world space and searches the object tree by name. The public searches are
// thin wrappers that pass Equal or Contains to a shared template, one going down through the
// children and one climbing through the parents. FindChildrenByName has its own collector because
// it gathers the matches instead of stopping at the first. Results are pointers to transforms
// inside the tree, not copies.
engine::Transform& SetX(engine::Transform& transform, float x) {
    engine::Vector3 position = transform.position();
    position.x = x;
    transform.setPosition(position);
    return transform;
}

engine::Transform& SetY(engine::Transform& transform, float y) {
    engine::Vector3 position = transform.position();
    position.y = y;
    transform.setPosition(position);
    return transform;
}

engine::Transform& SetZ(engine::Transform& transform, float z) {
    engine::Vector3 position = transform.position();
    position.z = z;
    transform.setPosition(position);
    return transform;
}

// The current world coordinate is read first and the sum goes through SetX, so the other two
// components are kept.
engine::Transform& AddX(engine::Transform& transform, float x) { return SetX(transform, transform.position().x + x); }
engine::Transform& AddY(engine::Transform& transform, float y) { return SetY(transform, transform.position().y + y); }

engine::RectTransform& RectTransform(const engine::Transform& transform) {
    auto* rectTransform = transform.sceneObject().GetComponent<engine::RectTransform>();
    // The reference return has no way to say "none", so a missing component has to throw; Rect
    // passes the exception on.
    if (!rectTransform) throw std::bad_cast();
    return *rectTransform;
}

engine::Rect Rect(const engine::Transform& transform) { return RectTransform(transform).rect(); }

void DestroyAllChildren(engine::Transform& transform) {
    // Destruction is deferred, but copy anyway so the walk never depends on that.
    std::vector<engine::SceneObject*> children;
    for (const auto& child : transform.sceneObject().children()) children.push_back(child.get());
    for (engine::SceneObject* child : children) engine::Destroy(child);
}

namespace {

bool Equal(const std::string& objectName, std::string_view name) { return objectName == name; }
bool Contains(const std::string& objectName, std::string_view name) {
    return objectName.find(name) != std::string::npos;
}

// Two passes over the children give the level-first order. With children A (holding X) and then X,
// the first pass returns the direct X before the second ever enters A. The levels are not breadth
// first overall: a deep match under the first child beats a shallower one under the second.
template <class Match>
engine::Transform* FindFirstChild(const engine::Transform& transform, std::string_view name, Match match) {
    const auto& children = transform.sceneObject().children();
    for (const auto& child : children)
        if (match(child->name, name)) return &child->transform();
    for (const auto& child : children)
        if (engine::Transform* found = FindFirstChild(child->transform(), name, match)) return found;
    return nullptr;
}

// Appends to one shared list in the same order as FindFirstChild visits, so the first entry is
// what FindFirstChildByName would return.
void CollectChildren(const engine::Transform& transform, std::string_view name, std::vector<engine::Transform*>& out) {
    const auto& children = transform.sceneObject().children();
    for (const auto& child : children)
        if (child->name == name) out.push_back(&child->transform());
    for (const auto& child : children) CollectChildren(child->transform(), name, out);
}

template <class Match>
engine::Transform* FindInSiblingsOrParents(const engine::Transform& transform, std::string_view name, Match match) {
    // The starting transform is among its parent's children, so it can be the result itself. A
    // parent is compared one round later, as a child of its own parent; a transform without a
    // parent ends the loop at once.
    for (const engine::Transform* current = &transform; const engine::Transform* parent = current->parent();
         current = parent) {
        for (const auto& child : parent->sceneObject().children())
            if (match(child->name, name)) return &child->transform();
    }
    return nullptr;
}

}  // namespace

engine::Transform* FindFirstChildByName(const engine::Transform& transform, std::string_view name) {
    return FindFirstChild(transform, name, Equal);
}

engine::Transform* FindFirstChildThatContainsName(const engine::Transform& transform, std::string_view name) {
    return FindFirstChild(transform, name, Contains);
}

std::vector<engine::Transform*> FindChildrenByName(const engine::Transform& transform, std::string_view name) {
    std::vector<engine::Transform*> found;
    CollectChildren(transform, name, found);
    return found;
}

engine::Transform* FindSiblingOrParent(const engine::Transform& transform, std::string_view name) {
    return FindInSiblingsOrParents(transform, name, Equal);
}

engine::Transform* FindSiblingOrParentThatContainsName(const engine::Transform& transform, std::string_view name) {
    return FindInSiblingsOrParents(transform, name, Contains);
}

}  // namespace toolkit::TransformExtensions
