// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The listener type of the message buses (Messenger, LocalMessenger).
//
// A Callback takes the message's arguments as `const CallbackArgs*`: a list of values of any
// type, or nullptr when the message was fired without arguments. The pointer is valid only
// during the call; a listener that wants to keep a value copies it out.
//
// Identity: Remove/Un must work with a callback built anew, so equality is not "same
// instance" but "same binding":
//   - Callback(&panel, &PanelSlider::OnToggleMessage): equal to every callback bound to the
//     same object and the same member function.
//   - Callback(&SomeFunction): equal to every callback of the same free function.
//   - Callback(target, key, lambda): equal to every callback with the same target and key
//     (the caller picks the key, e.g. an enum value per handler).
//   - Callback(lambda): equal only to itself and its copies.
// Copying a Callback never allocates (a lambda is shared, not cloned), so a bus can copy its
// listener list cheaply when it fires.
//
// A member binding to an engine object (a behaviour, a scene object) remembers the object's
// id: once the object has been freed the call is skipped, because calling into freed memory
// would crash. Plain objects must be unregistered before they are deleted.
#include <any>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace toolkit {

using CallbackArgs = std::vector<std::any>;

class Callback {
public:
    Callback() = default;

    template <class T>
    Callback(T* target, void (T::*method)(const CallbackArgs*)) {
        BindMember(target, method);
    }
    template <class T>
    Callback(const T* target, void (T::*method)(const CallbackArgs*) const) {
        BindMember(target, method);
    }

    Callback(void (*function)(const CallbackArgs*));

    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, Callback> && std::invocable<F&, const CallbackArgs*>)
    explicit Callback(F&& function) {
        BindFunctor(std::forward<F>(function));
        target_ = functor_.get();
    }

    template <class F>
        requires std::invocable<F&, const CallbackArgs*>
    Callback(const void* target, std::size_t key, F&& function) {
        BindFunctor(std::forward<F>(function));
        target_ = target;
        key_ = key;
        keyed_ = true;
    }

    // Calls the bound function; an empty callback, or one whose engine object is gone, does nothing.
    void operator()(const CallbackArgs* args) const;
    void operator()(const CallbackArgs& args) const { (*this)(&args); }

    explicit operator bool() const { return ops_ != nullptr; }
    bool operator==(const Callback& other) const;

private:
    // Room for a member function pointer of any class (two words on the usual ABIs).
    static constexpr std::size_t kMethodBytes = 3 * sizeof(void*);

    struct Ops {
        void (*invoke)(const Callback& self, const CallbackArgs* args);
        bool (*sameMethod)(const Callback& a, const Callback& b);
    };

    template <class T, class M>
    static void InvokeMember(const Callback& self, const CallbackArgs* args) {
        M method;
        std::memcpy(&method, self.method_.data(), sizeof(M));
        (static_cast<T*>(const_cast<void*>(self.target_))->*method)(args);
    }
    template <class M>
    static bool SameMember(const Callback& a, const Callback& b) {
        M ma;
        M mb;
        std::memcpy(&ma, a.method_.data(), sizeof(M));
        std::memcpy(&mb, b.method_.data(), sizeof(M));
        return ma == mb;
    }
    template <class T, class M>
    static constexpr Ops kMemberOps{&InvokeMember<T, M>, &SameMember<M>};

    static void InvokeFunction(const Callback& self, const CallbackArgs* args);
    static bool SameFunction(const Callback& a, const Callback& b);
    static constexpr Ops kFunctionOps{&InvokeFunction, &SameFunction};

    static void InvokeFunctor(const Callback& self, const CallbackArgs* args);
    static bool SameFunctor(const Callback& a, const Callback& b);
    static constexpr Ops kFunctorOps{&InvokeFunctor, &SameFunctor};

    template <class T, class M>
    void BindMember(T* target, M method) {
        static_assert(sizeof(M) <= kMethodBytes);
        if (!target || !method) return;
        using Plain = std::remove_const_t<T>;
        if constexpr (std::is_base_of_v<engine::Object, Plain>) {
            objectId_ = static_cast<const engine::Object*>(target)->Id();
            isObject_ = true;
        }
        target_ = static_cast<const void*>(target);
        std::memcpy(method_.data(), &method, sizeof(M));
        ops_ = &kMemberOps<T, M>;
    }

    template <class F>
    void BindFunctor(F&& function) {
        using Fn = std::decay_t<F>;
        auto holder = std::make_shared<Fn>(std::forward<F>(function));
        call_ = [](const void* fn, const CallbackArgs* args) { (*static_cast<Fn*>(const_cast<void*>(fn)))(args); };
        functor_ = std::move(holder);
        ops_ = &kFunctorOps;
    }

    const Ops* ops_ = nullptr;
    const void* target_ = nullptr;
    std::array<unsigned char, kMethodBytes> method_{};
    void (*function_)(const CallbackArgs*) = nullptr;
    std::shared_ptr<void> functor_;
    void (*call_)(const void* functor, const CallbackArgs* args) = nullptr;
    std::size_t key_ = 0;
    bool keyed_ = false;
    bool isObject_ = false;
    engine::ObjectId objectId_;
};

}  // namespace toolkit
