// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bridge to Java classes: class and object handles, static fields, and method calls with
// boxed arguments and results.
//
//   JavaClass player = JavaClass::Find("com.quillora.engine.EnginePlayer");
//   JavaObject activity = player.GetStatic<JavaObject>("currentActivity");
//   bool has = vibrator.Call<bool>("hasVibrator");
//   vibrator.Call("vibrate", std::int64_t{25});
//
// Methods and fields are found by name among the public members of the class (inherited ones
// included); a method must also match the arguments' kinds: bool, int32, int64, float and double
// match exactly the Java boolean, int, long, float and double; a string matches any parameter
// that a java.lang.String can be passed to; an object matches any parameter of a type it has; a
// null matches any reference type; std::vector<std::int64_t> matches long[]. Results come back
// boxed by the declared Java type: byte, short and char widen to int32; java.lang.String becomes
// a std::string; long[] becomes std::vector<std::int64_t>; other objects become JavaObject; void
// and null give a null value.
//
// Errors are JavaException: a Java exception thrown by the call (its message is the Java
// exception's text, "java.lang.IllegalStateException: ..."), a class, method or field that cannot
// be found, or a result of another kind than asked for.
//
// Handles: JavaClass and JavaObject share a reference to their Java object (a JNI global
// reference) that lives until the last copy is released or destroyed; Release() lets go early.
// A handle keeps its bridge alive. Main thread only.
//
// Implementations: NoJavaBridge (the default; builds without a Java VM, where every class lookup
// fails) and JniBridge (engine/jni, the app's own VM on Android, a real JVM in the tests).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class JavaBridge;
class JavaValue;

class JavaException : public std::runtime_error {
public:
    explicit JavaException(const std::string& message) : std::runtime_error(message) {}
};

// An implementation's reference to one Java object or class.
class JavaRef {
public:
    virtual ~JavaRef() = default;
};

// What JavaClass and JavaObject share: a bridge and a reference, or nothing (a null handle).
class JavaHandle {
public:
    JavaHandle() = default;
    JavaHandle(std::shared_ptr<JavaBridge> bridge, std::shared_ptr<const JavaRef> ref);

    explicit operator bool() const noexcept { return ref_ != nullptr; }
    // Lets go of this handle's share of the reference; the handle is null afterwards.
    void Release() noexcept;

    const std::shared_ptr<const JavaRef>& Ref() const noexcept { return ref_; }
    JavaBridge* Bridge() const noexcept { return bridge_.get(); }

protected:
    // The bridge, or a JavaException naming the operation when the handle is null.
    JavaBridge& Checked(std::string_view operation, std::string_view member) const;

private:
    std::shared_ptr<JavaBridge> bridge_;
    std::shared_ptr<const JavaRef> ref_;
};

class JavaObject : public JavaHandle {
public:
    using JavaHandle::JavaHandle;

    // Calls the public instance method; see the top of this file for matching and results.
    template <class R = JavaValue, class... Args>
    R Call(std::string_view method, Args&&... args) const;
    // Reads a public static field of the object's class (or one it inherits).
    template <class T = JavaValue>
    T GetStatic(std::string_view field) const;

    JavaValue CallWith(std::string_view method, std::span<const JavaValue> args) const;
    JavaValue GetStaticValue(std::string_view field) const;
};

class JavaClass : public JavaHandle {
public:
    using JavaHandle::JavaHandle;

    // Finds the class by its binary name ("com.example.Outer$Inner") on the current bridge.
    static JavaClass Find(std::string_view name);

    template <class R = JavaValue, class... Args>
    R CallStatic(std::string_view method, Args&&... args) const;
    template <class T = JavaValue>
    T GetStatic(std::string_view field) const;

    JavaValue CallStaticWith(std::string_view method, std::span<const JavaValue> args) const;
    JavaValue GetStaticValue(std::string_view field) const;
};

using JavaLongArray = std::vector<std::int64_t>;

// A boxed Java argument or result.
class JavaValue {
public:
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                                 JavaObject, JavaLongArray>;

    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    JavaValue(bool value) : value_(value) {}
    JavaValue(std::int32_t value) : value_(value) {}
    JavaValue(std::int64_t value) : value_(value) {}
    JavaValue(float value) : value_(value) {}
    JavaValue(double value) : value_(value) {}
    JavaValue(std::string value) : value_(std::move(value)) {}
    JavaValue(std::string_view value) : value_(std::string(value)) {}
    JavaValue(const char* value) : value_(std::string(value)) {}
    JavaValue(JavaObject value);  // a null handle becomes a null value
    JavaValue(JavaLongArray value) : value_(std::move(value)) {}

    bool IsNull() const noexcept { return std::holds_alternative<std::monostate>(value_); }
    const Storage& Get() const noexcept { return value_; }
    // "null", "boolean", "int", "long", "float", "double", "String", "object" or "long[]".
    std::string_view KindName() const noexcept;

    // The value as T (one of the Storage kinds). A null value gives an empty string, a null
    // JavaObject or an empty array; any other mismatch throws JavaException.
    template <class T>
    T As() const;

private:
    [[noreturn]] void ThrowMismatch(std::string_view wanted) const;

    Storage value_;
};

// One implementation of the bridge. Handles call back into the bridge that made them.
class JavaBridge : public std::enable_shared_from_this<JavaBridge> {
public:
    // The engine's Android player class, whose static field "currentActivity" holds the host activity.
    static constexpr std::string_view kPlayerClass = "com.quillora.engine.EnginePlayer";

    virtual ~JavaBridge() = default;

    // The bridge that JavaClass::Find uses; NoJavaBridge until one is installed.
    static std::shared_ptr<JavaBridge> Current();
    // Installs the bridge (nullptr goes back to NoJavaBridge). Handles made by the old bridge keep it alive.
    static void SetCurrent(std::shared_ptr<JavaBridge> bridge);

    virtual JavaClass FindClass(std::string_view name) = 0;
    // The class of an object that this bridge made.
    virtual JavaClass ClassOf(const JavaRef& object) = 0;
    virtual JavaValue GetStaticField(const JavaRef& javaClass, std::string_view field) = 0;
    virtual JavaValue CallStatic(const JavaRef& javaClass, std::string_view method, std::span<const JavaValue> args) = 0;
    virtual JavaValue Call(const JavaRef& object, std::string_view method, std::span<const JavaValue> args) = 0;
};

// --- Templates --------------------------------------------------------------------------------

namespace detail {
template <class R>
R JavaResult(JavaValue value) {
    if constexpr (std::is_void_v<R>) return;
    else if constexpr (std::is_same_v<R, JavaValue>) return value;
    else return value.As<R>();
}
template <class... Args>
std::array<JavaValue, sizeof...(Args)> JavaArgs(Args&&... args) {
    return {JavaValue(std::forward<Args>(args))...};
}
}  // namespace detail

template <class R, class... Args>
R JavaObject::Call(std::string_view method, Args&&... args) const {
    const auto values = detail::JavaArgs(std::forward<Args>(args)...);
    return detail::JavaResult<R>(CallWith(method, values));
}

template <class T>
T JavaObject::GetStatic(std::string_view field) const {
    return detail::JavaResult<T>(GetStaticValue(field));
}

template <class R, class... Args>
R JavaClass::CallStatic(std::string_view method, Args&&... args) const {
    const auto values = detail::JavaArgs(std::forward<Args>(args)...);
    return detail::JavaResult<R>(CallStaticWith(method, values));
}

template <class T>
T JavaClass::GetStatic(std::string_view field) const {
    return detail::JavaResult<T>(GetStaticValue(field));
}

template <class T>
T JavaValue::As() const {
    if (const auto* value = std::get_if<T>(&value_)) return *value;
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, JavaObject> || std::is_same_v<T, JavaLongArray>) {
        if (IsNull()) return T{};
    }
    if constexpr (std::is_same_v<T, bool>) ThrowMismatch("boolean");
    else if constexpr (std::is_same_v<T, std::int32_t>) ThrowMismatch("int");
    else if constexpr (std::is_same_v<T, std::int64_t>) ThrowMismatch("long");
    else if constexpr (std::is_same_v<T, float>) ThrowMismatch("float");
    else if constexpr (std::is_same_v<T, double>) ThrowMismatch("double");
    else if constexpr (std::is_same_v<T, std::string>) ThrowMismatch("String");
    else if constexpr (std::is_same_v<T, JavaObject>) ThrowMismatch("object");
    else if constexpr (std::is_same_v<T, JavaLongArray>) ThrowMismatch("long[]");
    else static_assert(!sizeof(T), "not a kind of JavaValue");
}

}  // namespace engine
