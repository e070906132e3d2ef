// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Java bridge over JNI: on Android it talks to the app's own VM; on a desktop with a JDK the
// tests start a JVM and hand it over here.
//
// Methods and fields are found with Java reflection (Class.getMethods, Class.getField) and called
// through their JNI ids, so a call needs no signature string and an argument may be of any
// subclass of the declared parameter type. Every call runs in its own JNI local frame; handles
// hold global references. A pending Java exception is cleared and rethrown as JavaException
// carrying its text ("java.lang.IllegalStateException: message").
//
// Reflection costs microseconds a lookup, so what a lookup finds is kept for the bridge's lifetime:
// per class, member name and argument kinds, and the classes of the object arguments, on which
// the overload choice also depends. The cache holds those classes by global references of its
// own, so that no handle released meanwhile can leave it with a stale entry. Failed lookups are
// not kept: they search again and fail with the same message.
//
// The thread that calls is attached to the VM on first use and stays attached. Main thread only.
#include <jni.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace engine {

class JniBridge final : public JavaBridge {
public:
    // classLoader, when given (a local or global reference to a java.lang.ClassLoader), finds the
    // classes by name. On Android FindClass from a thread that Java did not start sees only the
    // system's classes, so the app passes its own loader there.
    static std::shared_ptr<JniBridge> Create(JavaVM* vm, jobject classLoader = nullptr);
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    // The global reference inside a handle that a JNI bridge made; nullptr for a null handle.
    static jobject Unwrap(const JavaHandle& handle);

    JavaClass FindClass(std::string_view name) override;
    JavaClass ClassOf(const JavaRef& object) override;
    JavaValue GetStaticField(const JavaRef& javaClass, std::string_view field) override;
    JavaValue CallStatic(const JavaRef& javaClass, std::string_view method, std::span<const JavaValue> args) override;
    JavaValue Call(const JavaRef& object, std::string_view method, std::span<const JavaValue> args) override;

    // How many method and field lookups by reflection this bridge has made; a call or static
    // field read that it has resolved before makes none.
    std::uint64_t ReflectionLookups() const noexcept { return reflectionLookups_; }

private:
    enum class Kind { Void, Boolean, Byte, Char, Short, Int, Long, Float, Double, String, LongArray, Object };
    struct Method {
        jmethodID id;
        Kind returns;
    };
    struct Field {
        jfieldID id;
        Kind kind;
        jclass owner;  // the declaring class: local from ResolveField, global in the cache
    };
    // Cache entries: the class looked in and the classes of the object arguments, in order, are
    // global references of the cache's own.
    struct CachedMethod {
        jclass type;
        std::vector<jclass> objectClasses;
        Method method;
    };
    struct CachedField {
        jclass type;
        Field field;
    };

    explicit JniBridge(JavaVM* vm) : vm_(vm) {}
    void Init(JNIEnv* env, jobject classLoader);

    JNIEnv* Env() const;
    void ThrowIfPending(JNIEnv* env) const;
    std::string Describe(JNIEnv* env, jthrowable error) const;
    std::string ClassName(JNIEnv* env, jclass type) const;
    Kind KindOf(JNIEnv* env, jclass type) const;

    std::shared_ptr<const JavaRef> MakeRef(JNIEnv* env, jobject local) const;
    JavaValue Box(JNIEnv* env, Kind kind, jobject local);
    jvalue Unbox(JNIEnv* env, const JavaValue& value) const;
    int Score(JNIEnv* env, const JavaValue& arg, jclass parameter) const;
    Method Resolve(JNIEnv* env, jclass type, bool isStatic, std::string_view name, std::span<const JavaValue> args);
    Method MethodFor(JNIEnv* env, jclass type, bool isStatic, std::string_view name, std::span<const JavaValue> args);
    Field ResolveField(JNIEnv* env, jclass type, std::string_view name);
    Field FieldFor(JNIEnv* env, jclass type, std::string_view name);
    JavaValue Invoke(JNIEnv* env, jobject target, bool isStatic, std::string_view name, std::span<const JavaValue> args);

    JavaVM* vm_;
    jobject loader_ = nullptr;
    jclass classClass_ = nullptr, stringClass_ = nullptr, longArrayClass_ = nullptr;
    jmethodID classGetMethods_{}, classGetName_{}, classGetField_{};
    jmethodID methodGetName_{}, methodGetParameterTypes_{}, methodGetReturnType_{}, methodGetModifiers_{},
        methodIsBridge_{};
    jmethodID fieldGetType_{}, fieldGetModifiers_{}, fieldGetDeclaringClass_{};
    jmethodID throwableToString_{}, loaderLoadClass_{};

    // Keyed by static or not, argument kinds and name; a few classes share a key at most.
    std::unordered_map<std::string, std::vector<CachedMethod>> methods_;
    std::unordered_map<std::string, std::vector<CachedField>> fields_;
    std::uint64_t reflectionLookups_ = 0;
};

}  // namespace engine
