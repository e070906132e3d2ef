// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/java/JavaBridge.h"

#include "engine/java/NoJavaBridge.h"

namespace engine {
namespace {
// Sends calls on class and object handles to the bridge each handle holds, and keeps the
// process-wide bridge that new lookups use. A handle call first passes Checked, which turns a null
// handle into a JavaException, then gives the bridge its reference and the boxed arguments. The
// slot is filled on first use and never holds null.
std::shared_ptr<JavaBridge>& CurrentSlot() {
    static std::shared_ptr<JavaBridge> current = std::make_shared<NoJavaBridge>();
    return current;
}
}  // namespace

// A null ref drops the bridge too, so a null handle keeps no bridge alive. bridge_ is declared
// first, so ref is tested before it is moved from.
JavaHandle::JavaHandle(std::shared_ptr<JavaBridge> bridge, std::shared_ptr<const JavaRef> ref)
    : bridge_(ref ? std::move(bridge) : nullptr), ref_(std::move(ref)) {}

void JavaHandle::Release() noexcept {
    // The reference goes first, while this handle still holds the bridge.
    ref_.reset();
    bridge_.reset();
}

JavaBridge& JavaHandle::Checked(std::string_view operation, std::string_view member) const {
    if (!ref_ || !bridge_)
        throw JavaException("java.lang.NullPointerException: " + std::string(operation) + " \"" + std::string(member) +
                            "\" on a null Java handle");
    return *bridge_;
}

JavaValue JavaObject::CallWith(std::string_view method, std::span<const JavaValue> args) const {
    return Checked("call of", method).Call(*Ref(), method, args);
}

JavaValue JavaObject::GetStaticValue(std::string_view field) const {
    auto& bridge = Checked("read of the static field", field);
    return bridge.ClassOf(*Ref()).GetStaticValue(field);
}

JavaClass JavaClass::Find(std::string_view name) { return JavaBridge::Current()->FindClass(name); }

JavaValue JavaClass::CallStaticWith(std::string_view method, std::span<const JavaValue> args) const {
    return Checked("static call of", method).CallStatic(*Ref(), method, args);
}

JavaValue JavaClass::GetStaticValue(std::string_view field) const {
    return Checked("read of the static field", field).GetStaticField(*Ref(), field);
}

JavaValue::JavaValue(JavaObject value) {
    // A null handle leaves value_ at monostate, so IsNull() holds.
    if (value) value_ = std::move(value);
}

std::string_view JavaValue::KindName() const noexcept {
    // Same order as Storage's alternatives: an int64 has index 3, "long". The assert below catches
    // a differing count, not a swapped order.
    static constexpr std::string_view kNames[] = {"null",   "boolean", "int",    "long",  "float",
                                                  "double", "String",  "object", "long[]"};
    static_assert(std::size(kNames) == std::variant_size_v<Storage>);
    return kNames[value_.index()];
}

void JavaValue::ThrowMismatch(std::string_view wanted) const {
    throw JavaException("JavaBridge: expected a Java " + std::string(wanted) + " but got " + std::string(KindName()));
}

std::shared_ptr<JavaBridge> JavaBridge::Current() { return CurrentSlot(); }

void JavaBridge::SetCurrent(std::shared_ptr<JavaBridge> bridge) {
    // Null installs a NoJavaBridge, so Find can dereference Current() unchecked.
    CurrentSlot() = bridge ? std::move(bridge) : std::make_shared<NoJavaBridge>();
}

}  // namespace engine
