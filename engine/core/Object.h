// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Base of everything that lives in a scene (objects and their components), and Ref<T>,
// the weak reference that everyone but the owner holds.
//
// Every live Object has a slot in a registry with a generation counter. A Ref stores the slot
// and generation it saw; once the object is freed the generation moves on and the Ref tests
// false. Checking a Ref costs two loads, never an allocation.
#include <cstdint>
#include <string>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never a live generation
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    // True from Destroy() until the object is freed at the end of the frame (or its delay).
    bool IsDestroyRequested() const { return destroyRequested_; }

    static bool IsLive(ObjectId id);
    static Object* Resolve(ObjectId id);
    static std::size_t LiveCount();

private:
    friend class World;
    ObjectId id_;
    bool destroyRequested_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? object->Id() : ObjectId{}), ptr_(object) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr once it has been freed.
    T* Get() const { return ptr_ && Object::IsLive(id_) ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    // Whether this refers to that object, which is alive: its id says so without the registry.
    bool RefersTo(const T& live) const { return ptr_ == &live && id_ == live.Id(); }
    void Reset() { *this = Ref(); }

private:
    ObjectId id_;
    T* ptr_ = nullptr;
};

}  // namespace engine
