// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/jni/JniBridge.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/jni/JniBridgeLocal.h"

namespace engine {

using jni_detail::LocalFrame;
using jni_detail::ToJava;
using jni_detail::ToUtf8;

namespace {

// Finds the Java method or static field that fits a name and C++ arguments, and makes the method
// calls. Invoke opens a local frame, gets an id and return kind from MethodFor, unboxes the
// arguments and chooses the JNI call by that kind. MethodFor and FieldFor answer from their
// caches, or else run the reflection in Resolve and ResolveField and store the result under global
// references. Resolve ranks overloads by the sum of what Score gives each argument.
constexpr jint kModifierStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC

std::string KindsOf(std::span<const JavaValue> args) {
    std::string out;
    for (const auto& arg : args) {
        if (!out.empty()) out += ", ";
        out += arg.KindName();
    }
    return out;
}

// Two references to one object may differ as pointers, so the VM has to compare them.
bool Same(JNIEnv* env, jobject a, jobject b) { return env->IsSameObject(a, b) == JNI_TRUE; }

// Static or not, one letter per argument kind, then the name: the first ':' ends the letters.
std::string MethodKey(bool isStatic, std::string_view name, std::span<const JavaValue> args) {
    std::string key(1, isStatic ? 'S' : 'I');
    // The letter stands for the variant index: a static call of "of" with arguments at index 2 and
    // 0 gives "Sca:of".
    for (const auto& arg : args) key += static_cast<char>('a' + arg.Get().index());
    key += ':';
    key += name;
    return key;
}
}  // namespace

// How well an argument fits a parameter: -1 not at all, 1 by widening to a supertype, 2 exactly.
int JniBridge::Score(JNIEnv* env, const JavaValue& arg, jclass parameter) const {
    const Kind kind = KindOf(env, parameter);
    const bool isReference = kind == Kind::String || kind == Kind::LongArray || kind == Kind::Object;
    // Primitives are not widened as Java would do: Unbox sets only the member of the argument's
    // own type, so an int32_t does not fit a long parameter. Byte, char and short parameters
    // accept no argument at all.
    const auto exact = [](bool fits) { return fits ? 2 : -1; };
    const auto reference = [&](jclass valueClass, bool same) {
        if (!isReference) return -1;
        if (same) return 2;
        return env->IsAssignableFrom(valueClass, parameter) ? 1 : -1;
    };
    return std::visit(
        [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            // Null fits each reference type equally: f(String) and f(Object) both score 1, and
            // Resolve then reports the call as ambiguous.
            if constexpr (std::is_same_v<T, std::monostate>) return isReference ? 1 : -1;
            else if constexpr (std::is_same_v<T, bool>) return exact(kind == Kind::Boolean);
            else if constexpr (std::is_same_v<T, std::int32_t>) return exact(kind == Kind::Int);
            else if constexpr (std::is_same_v<T, std::int64_t>) return exact(kind == Kind::Long);
            else if constexpr (std::is_same_v<T, float>) return exact(kind == Kind::Float);
            else if constexpr (std::is_same_v<T, double>) return exact(kind == Kind::Double);
            else if constexpr (std::is_same_v<T, std::string>) return reference(stringClass_, kind == Kind::String);
            else if constexpr (std::is_same_v<T, JavaLongArray>) return reference(longArrayClass_, kind == Kind::LongArray);
            else {
                jobject object = Unwrap(v);
                jclass valueClass = env->GetObjectClass(object);
                const int score = reference(valueClass, env->IsSameObject(valueClass, parameter) == JNI_TRUE);
                env->DeleteLocalRef(valueClass);
                return score;
            }
        },
        arg.Get());
}

// Walks the public methods, inherited ones included, and drops those that differ in name,
// staticness or parameter count. Of the rest the highest total score wins; a tie at the top
// between different parameter lists throws. The search counts as a lookup even when it fails.
JniBridge::Method JniBridge::Resolve(JNIEnv* env, jclass type, bool isStatic, std::string_view name,
                                     std::span<const JavaValue> args) {
    ++reflectionLookups_;
    auto methods = static_cast<jobjectArray>(env->CallObjectMethod(type, classGetMethods_));
    ThrowIfPending(env);
    jobject best = nullptr;
    // Below any valid total, so that a method without parameters, whose score is 0, can win.
    int bestScore = -1;
    std::string bestParameters;
    bool ambiguous = false;
    const jsize count = env->GetArrayLength(methods);
    for (jsize i = 0; i < count; ++i) {
        // One frame per candidate keeps a class with many methods from piling up local references;
        // each continue frees them as well.
        LocalFrame frame(env, 16);
        jobject method = env->GetObjectArrayElement(methods, i);
        const auto methodName = static_cast<jstring>(env->CallObjectMethod(method, methodGetName_));
        ThrowIfPending(env);
        if (ToUtf8(env, methodName) != name) continue;
        const bool methodIsStatic = (env->CallIntMethod(method, methodGetModifiers_) & kModifierStatic) != 0;
        ThrowIfPending(env);
        const bool isBridgeMethod = env->CallBooleanMethod(method, methodIsBridge_) == JNI_TRUE;
        ThrowIfPending(env);
        // A bridge method only forwards to the real one, for a covariant return or a generic
        // parameter, and would otherwise stand beside it as a second candidate.
        if (methodIsStatic != isStatic || isBridgeMethod) continue;
        auto parameters = static_cast<jobjectArray>(env->CallObjectMethod(method, methodGetParameterTypes_));
        ThrowIfPending(env);
        if (env->GetArrayLength(parameters) != static_cast<jsize>(args.size())) continue;
        int score = 0;
        std::string parameterNames;
        for (std::size_t p = 0; p < args.size() && score >= 0; ++p) {
            auto parameter = static_cast<jclass>(env->GetObjectArrayElement(parameters, static_cast<jsize>(p)));
            const int fit = Score(env, args[p], parameter);
            // One misfit makes the total -1 and ends the loop: fits of 2 and 1 give 3, but 2 and
            // then -1 give -1.
            score = fit < 0 ? -1 : score + fit;
            parameterNames += ClassName(env, parameter) + ",";
        }
        if (score < 0 || score < bestScore) continue;
        // Given two strings, f(Object, String) and f(String, Object) both total 3 with different
        // names, so the call is ambiguous unless a later candidate scores 4 and resets the flag.
        if (score == bestScore) {
            // The same parameters seen twice (a method inherited by two roads) is no ambiguity.
            ambiguous = ambiguous || parameterNames != bestParameters;
            continue;
        }
        if (best) env->DeleteLocalRef(best);
        // Pop moves this method into the caller's frame, where it outlives the iteration, and
        // frees the candidate's other references. The previous best was deleted first, so only one
        // is held at a time.
        best = frame.Pop(method);
        bestScore = score;
        bestParameters = parameterNames;
        ambiguous = false;
    }
    env->DeleteLocalRef(methods);
    const std::string call = ClassName(env, type) + "." + std::string(name) + "(" + KindsOf(args) + ")";
    if (!best)
        throw JavaException("java.lang.NoSuchMethodError: no public " + std::string(isStatic ? "static " : "") +
                            "method matches " + call);
    if (ambiguous) throw JavaException("JavaBridge: more than one method matches " + call);
    auto returnType = static_cast<jclass>(env->CallObjectMethod(best, methodGetReturnType_));
    ThrowIfPending(env);
    // The id is no reference and stays valid after best is freed, as long as the class is loaded;
    // the cache's global reference to the class sees to that.
    return {env->FromReflectedMethod(best), KindOf(env, returnType)};
}

// The key settles the name, staticness and argument kinds, but not which classes the objects have.
// Entries under one key are therefore told apart by the class searched and the object classes in
// argument order; std::equal with both ends also compares their number.
JniBridge::Method JniBridge::MethodFor(JNIEnv* env, jclass type, bool isStatic, std::string_view name,
                                       std::span<const JavaValue> args) {
    // Local references of the caller's frame.
    std::vector<jclass> objectClasses;
    for (const auto& arg : args)
        if (const auto* object = std::get_if<JavaObject>(&arg.Get()))
            objectClasses.push_back(env->GetObjectClass(Unwrap(*object)));
    std::string key = MethodKey(isStatic, name, args);
    if (const auto found = methods_.find(key); found != methods_.end()) {
        const auto same = [&](jclass a, jclass b) { return Same(env, a, b); };
        for (const auto& entry : found->second)
            if (Same(env, entry.type, type) && std::equal(entry.objectClasses.begin(), entry.objectClasses.end(),
                                                          objectClasses.begin(), objectClasses.end(), same))
                return entry.method;
    }
    const Method method = Resolve(env, type, isStatic, name, args);
    // The local references end with Invoke's frame, so the entry takes global ones, which the
    // destructor deletes.
    CachedMethod entry{static_cast<jclass>(env->NewGlobalRef(type)), {}, method};
    for (jclass objectClass : objectClasses)
        entry.objectClasses.push_back(static_cast<jclass>(env->NewGlobalRef(objectClass)));
    methods_[std::move(key)].push_back(std::move(entry));
    return method;
}

JniBridge::Field JniBridge::ResolveField(JNIEnv* env, jclass type, std::string_view name) {
    ++reflectionLookups_;
    jobject field = env->CallObjectMethod(type, classGetField_, ToJava(env, name));
    ThrowIfPending(env);
    const jint modifiers = env->CallIntMethod(field, fieldGetModifiers_);
    ThrowIfPending(env);
    // getField also finds instance fields, whose ids must not be used with the GetStatic
    // functions.
    if ((modifiers & kModifierStatic) == 0)
        throw JavaException("java.lang.NoSuchFieldError: " + ClassName(env, type) + "." + std::string(name) +
                            " is not static");
    const auto fieldType = static_cast<jclass>(env->CallObjectMethod(field, fieldGetType_));
    ThrowIfPending(env);
    const Kind kind = KindOf(env, fieldType);
    const auto owner = static_cast<jclass>(env->CallObjectMethod(field, fieldGetDeclaringClass_));
    ThrowIfPending(env);
    return {env->FromReflectedField(field), kind, owner};
}

JniBridge::Field JniBridge::FieldFor(JNIEnv* env, jclass type, std::string_view name) {
    std::string key(name);
    if (const auto found = fields_.find(key); found != fields_.end())
        for (const auto& entry : found->second)
            if (Same(env, entry.type, type)) return entry.field;
    Field field = ResolveField(env, type, name);
    // The returned copy shares this global reference with the cache entry, which owns it. The
    // class searched gets a separate one below, even if it is the same class, because the
    // destructor deletes both.
    field.owner = static_cast<jclass>(env->NewGlobalRef(field.owner));
    fields_[std::move(key)].push_back({static_cast<jclass>(env->NewGlobalRef(type)), field});
    return field;
}

JavaValue JniBridge::Invoke(JNIEnv* env, jobject target, bool isStatic, std::string_view name,
                            std::span<const JavaValue> args) {
    // An argument can need two local references: its class in MethodFor, and a new string or array
    // in Unbox. Three arguments ask for 16 + 6 = 22 places.
    LocalFrame frame(env, static_cast<jint>(16 + 2 * args.size()));
    const auto type = isStatic ? static_cast<jclass>(target) : env->GetObjectClass(target);
    const Method method = MethodFor(env, type, isStatic, name, args);
    std::vector<jvalue> values;
    values.reserve(args.size());
    for (const auto& arg : args) values.push_back(Unbox(env, arg));
    const jvalue* v = values.data();
    const jmethodID id = method.id;
    // The Java call runs while the argument is evaluated, so the check comes after it; if the
    // method threw, its result has no meaning and is dropped.
    const auto done = [&](auto result) {
        ThrowIfPending(env);
        return result;
    };
    switch (method.returns) {
        case Kind::Void:
            isStatic ? env->CallStaticVoidMethodA(type, id, v) : env->CallVoidMethodA(target, id, v);
            return done(JavaValue());
        case Kind::Boolean:
            return done((isStatic ? env->CallStaticBooleanMethodA(type, id, v)
                                  : env->CallBooleanMethodA(target, id, v)) == JNI_TRUE);
        case Kind::Byte:
            return done(static_cast<std::int32_t>(isStatic ? env->CallStaticByteMethodA(type, id, v)
                                                           : env->CallByteMethodA(target, id, v)));
        case Kind::Char:
            return done(static_cast<std::int32_t>(isStatic ? env->CallStaticCharMethodA(type, id, v)
                                                           : env->CallCharMethodA(target, id, v)));
        case Kind::Short:
            return done(static_cast<std::int32_t>(isStatic ? env->CallStaticShortMethodA(type, id, v)
                                                           : env->CallShortMethodA(target, id, v)));
        case Kind::Int:
            return done(static_cast<std::int32_t>(isStatic ? env->CallStaticIntMethodA(type, id, v)
                                                           : env->CallIntMethodA(target, id, v)));
        case Kind::Long:
            return done(static_cast<std::int64_t>(isStatic ? env->CallStaticLongMethodA(type, id, v)
                                                           : env->CallLongMethodA(target, id, v)));
        case Kind::Float:
            return done(isStatic ? env->CallStaticFloatMethodA(type, id, v) : env->CallFloatMethodA(target, id, v));
        case Kind::Double:
            return done(isStatic ? env->CallStaticDoubleMethodA(type, id, v) : env->CallDoubleMethodA(target, id, v));
        case Kind::String:
        case Kind::LongArray:
        case Kind::Object: {
            jobject result = isStatic ? env->CallStaticObjectMethodA(type, id, v) : env->CallObjectMethodA(target, id, v);
            // This has to come before Box, which makes further JNI calls. Box copies the result or
            // takes a global reference while the frame still holds the local one.
            ThrowIfPending(env);
            return Box(env, method.returns, result);
        }
    }
    return {};
}

}  // namespace engine
