// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

// Keeps a tree of owned nodes consistent while nodes are activated, moved, searched and freed.
// Ownership sits in the parent's children_ or the scene's root list, so a move takes the
// unique_ptr out of one list and puts it into another, with parent_ and scene_ updated alongside.
// SetActive and SetParent both record the effective active state before the change and hand it to
// NotifyActiveChanged, which runs the hooks only if that state differs afterwards. The current
// World, when there is one, hears of components that come and go.
Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }

SceneObject::SceneObject(std::string objectName) : name(std::move(objectName)) {}

SceneObject::~SceneObject() {
    // Children first, then components, so that a component's destructor still finds its object.
    children_.clear();
    World* world = World::CurrentOrNull();
    for (auto& c : components_)
        if (world) world->OnComponentDetached(*c);
    components_.clear();
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    const bool was = activeInHierarchy();
    active_ = active;
    NotifyActiveChanged(was);
}

// The same wasActive fits the children: a child with its own flag set was effectively active
// exactly when this object was. Children switched off themselves stay inactive either way, so
// their subtrees are skipped.
void SceneObject::NotifyActiveChanged(bool wasActive) {
    const bool now = activeInHierarchy();
    if (now == wasActive) return;
    if (now) {
        if (World* world = World::CurrentOrNull()) world->OnObjectActivated(*this);
    }
    for (auto& c : components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabled && !b->IsDestroyRequested()) {
            if (now) b->OnEnable();
            else b->OnDisable();
        }
    }
    for (auto& child : children_)
        if (child->active_) child->NotifyActiveChanged(wasActive);
}

int SceneObject::GetSiblingIndex() const {
    // An object with neither parent nor scene searches its own children, which cannot contain it,
    // and so gets 0.
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

SceneObject& SceneObject::CreateChild(std::string childName) {
    auto child = std::make_unique<SceneObject>(std::move(childName));
    SceneObject& ref = *child;
    child->parent_ = this;
    child->scene_ = scene_;
    children_.push_back(std::move(child));
    return ref;
}

std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    auto owned = std::move(*it);
    children_.erase(it);
    // scene_ is left as it was; SetParent needs it to make a former child a root of the same
    // scene.
    owned->parent_ = nullptr;
    return owned;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The way up from the new parent must not meet this object, or the subtree would own itself.
    // For A/B, A.SetParent(B) visits B, then A, and stops.
    for (SceneObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("SceneObject: cannot make \"" + name + "\" a child of its own descendant");
            return;
        }
    }
    // Read while the old parent chain is intact, since position() follows it. Rotation and scale
    // are not preserved.
    const Vector3 worldPosition = transform_.position();
    const bool wasActive = activeInHierarchy();
    std::unique_ptr<SceneObject> self;
    if (parent_) self = parent_->DetachChild(this);
    else if (scene_) self = scene_->DetachRoot(this);
    if (!self) {
        Log::Error("SceneObject: \"" + name + "\" is not owned by a scene and cannot be moved");
        return;
    }
    if (newParent) {
        self->parent_ = newParent;
        self->SetSceneRecursive(newParent->scene_);
        newParent->children_.push_back(std::move(self));
    } else if (scene_) {
        scene_->AdoptRoot(std::move(self));
    }
    if (worldPositionStays) transform_.setPosition(worldPosition);
    NotifyActiveChanged(wasActive);
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/Canvas//PlayPanel" equals "Canvas/PlayPanel", and an empty
        // path gives this object.
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        // Only the first live child of that name is followed; a later namesake is not tried if the
        // rest of the path is absent.
        for (const auto& child : current->children_)
            if (child->name == part && !child->IsDestroyRequested()) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<SceneObject*>(current);
}

std::string SceneObject::path() const {
    std::string path = name;
    for (const SceneObject* p = parent_; p; p = p->parent_) path = p->name + "/" + path;
    return path;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    // The owner is set before the world hears of the component, because that notice may run Awake
    // at once.
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (World* world = World::CurrentOrNull(); world && scene_) world->OnComponentAttached(ref);
}

void SceneObject::RemoveComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& c) { return c.get() == component; });
    if (it == components_.end()) return;
    // The world must drop its pointers while the component still exists.
    if (World* world = World::CurrentOrNull()) world->OnComponentDetached(**it);
    components_.erase(it);
}

}  // namespace engine
