// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Messaging/Callback.h"

namespace toolkit {

// Calls and compares bindings through ops_, the function table chosen when a callback is bound; a
// null function leaves it unset, which makes the callback empty.
Callback::Callback(void (*function)(const CallbackArgs*)) {
    if (!function) return;
    function_ = function;
    ops_ = &kFunctionOps;
}

void Callback::operator()(const CallbackArgs* args) const {
    if (!ops_) return;
    if (isObject_ && !engine::Object::IsLive(objectId_)) return;
    ops_->invoke(*this, args);
}

bool Callback::operator==(const Callback& other) const {
    // Different tables mean different kinds of binding, so sameMethod below only ever gets two
    // callbacks of its own kind.
    if (ops_ != other.ops_) return false;
    if (!ops_) return true;
    if (target_ != other.target_ || objectId_ != other.objectId_ || keyed_ != other.keyed_) return false;
    // The key alone decides here; the two lambdas are not compared.
    if (keyed_) return key_ == other.key_;
    return ops_->sameMethod(*this, other);
}

void Callback::InvokeFunction(const Callback& self, const CallbackArgs* args) { self.function_(args); }
bool Callback::SameFunction(const Callback& a, const Callback& b) { return a.function_ == b.function_; }

void Callback::InvokeFunctor(const Callback& self, const CallbackArgs* args) { self.call_(self.functor_.get(), args); }
bool Callback::SameFunctor(const Callback& a, const Callback& b) { return a.functor_ == b.functor_; }

}  // namespace toolkit
