// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/jni/JniBridge.h"

#include <algorithm>
#include <vector>

#include "engine/jni/JniBridgeLocal.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace jni_detail {

// Carries strings, classes, objects and values between C++ and a Java VM, and turns Java
// exceptions into JavaException. Create works in two steps: the constructor stores the VM, then
// Init looks up the reflection ids that later calls need. FindClass and ClassOf give out handles
// on global references, GetStaticField reads through the field cache, and CallStatic and Call pass
// on to Invoke. These calls start with Env, which attaches the thread if needed, and open a local
// frame for the references they make.
std::string ToUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    std::u16string units(static_cast<std::size_t>(env->GetStringLength(text)), u'\0');
    env->GetStringRegion(text, 0, static_cast<jsize>(units.size()), reinterpret_cast<jchar*>(units.data()));
    return Utf8::FromUtf16(units);
}

// Java's own strings are UTF-16; JNI's "UTF" functions use a modified UTF-8 that differs for
// NUL and for characters outside the BMP, so every string crosses as UTF-16.
jstring ToJava(JNIEnv* env, std::string_view text) {
    const std::u16string units = Utf8::ToUtf16(text);
    // The length is passed along, so a NUL inside the text does not end it. The result is a local
    // reference; on failure it is null with a Java exception pending.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

}  // namespace jni_detail

using jni_detail::LocalFrame;
using jni_detail::ToJava;
using jni_detail::ToUtf8;

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// Owns one global reference. It keeps the VM and not a JNIEnv, because a JNIEnv belongs to one
// thread and the last handle may be released on another.
struct JniRef final : JavaRef {
    JniRef(JavaVM* javaVm, jobject globalRef) : vm(javaVm), global(globalRef) {}
    ~JniRef() override {
        // A thread that is not attached (or a VM that is gone) cannot free it; leaking beats crashing.
        JNIEnv* env = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) == JNI_OK) env->DeleteGlobalRef(global);
    }
    JavaVM* vm;
    jobject global;
};

// The handle keeps ownership: the result is valid only while the handle lives, and the caller must
// not delete it.
jobject RawOf(const JavaRef& ref) {
    const auto* jni = dynamic_cast<const JniRef*>(&ref);
    if (!jni) throw JavaException("JavaBridge: a handle of another bridge was given to the JNI bridge");
    return jni->global;
}

// Returns a global reference that the caller must delete. A failed FindClass leaves a Java
// exception pending, which is cleared because most JNI calls are not allowed while one is.
jclass FindSystemClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (!local) {
        env->ExceptionClear();
        throw JavaException(std::string("JavaBridge: the VM lacks the system class ") + name);
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

jmethodID MethodOf(JNIEnv* env, jclass type, const char* name, const char* signature) {
    jmethodID id = env->GetMethodID(type, name, signature);
    if (!id) {
        env->ExceptionClear();
        throw JavaException(std::string("JavaBridge: the VM lacks the system method ") + name);
    }
    return id;
}

}  // namespace

// The bridge must be owned by a shared_ptr, because Box, FindClass and ClassOf call
// shared_from_this. Init runs once that owner exists: if it throws, the destructor still runs and
// can release the classes found so far.
std::shared_ptr<JniBridge> JniBridge::Create(JavaVM* vm, jobject classLoader) {
    if (!vm) throw JavaException("JavaBridge: no Java VM was given");
    std::shared_ptr<JniBridge> bridge(new JniBridge(vm));
    bridge->Init(bridge->Env(), classLoader);
    return bridge;
}

void JniBridge::Init(JNIEnv* env, jobject classLoader) {
    classClass_ = FindSystemClass(env, "java/lang/Class");
    stringClass_ = FindSystemClass(env, "java/lang/String");
    longArrayClass_ = FindSystemClass(env, "[J");
    LocalFrame frame(env, 8);
    jclass method = env->FindClass("java/lang/reflect/Method");
    jclass field = env->FindClass("java/lang/reflect/Field");
    jclass throwable = env->FindClass("java/lang/Throwable");
    jclass loader = env->FindClass("java/lang/ClassLoader");
    ThrowIfPending(env);
    classGetMethods_ = MethodOf(env, classClass_, "getMethods", "()[Ljava/lang/reflect/Method;");
    classGetName_ = MethodOf(env, classClass_, "getName", "()Ljava/lang/String;");
    classGetField_ = MethodOf(env, classClass_, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    methodGetName_ = MethodOf(env, method, "getName", "()Ljava/lang/String;");
    methodGetParameterTypes_ = MethodOf(env, method, "getParameterTypes", "()[Ljava/lang/Class;");
    methodGetReturnType_ = MethodOf(env, method, "getReturnType", "()Ljava/lang/Class;");
    methodGetModifiers_ = MethodOf(env, method, "getModifiers", "()I");
    methodIsBridge_ = MethodOf(env, method, "isBridge", "()Z");
    fieldGetType_ = MethodOf(env, field, "getType", "()Ljava/lang/Class;");
    fieldGetModifiers_ = MethodOf(env, field, "getModifiers", "()I");
    fieldGetDeclaringClass_ = MethodOf(env, field, "getDeclaringClass", "()Ljava/lang/Class;");
    throwableToString_ = MethodOf(env, throwable, "toString", "()Ljava/lang/String;");
    loaderLoadClass_ = MethodOf(env, loader, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    // The caller's reference may be a local one that ends with its frame, so the bridge takes a
    // global one of its own.
    if (classLoader) loader_ = env->NewGlobalRef(classLoader);
}

JniBridge::~JniBridge() {
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK) return;
    // Each of these may be null: the loader is optional, and Init may have thrown before the
    // others were set.
    for (jobject global : {loader_, static_cast<jobject>(classClass_), static_cast<jobject>(stringClass_),
                           static_cast<jobject>(longArrayClass_)})
        if (global) env->DeleteGlobalRef(global);
    // Each entry made its own global references, even for a class that other entries hold too, so
    // deleting per entry frees none twice. The ids are no references and need no release.
    for (const auto& [key, entries] : methods_)
        for (const auto& entry : entries) {
            env->DeleteGlobalRef(entry.type);
            for (jclass objectClass : entry.objectClasses) env->DeleteGlobalRef(objectClass);
        }
    for (const auto& [key, entries] : fields_)
        for (const auto& entry : entries) {
            env->DeleteGlobalRef(entry.type);
            env->DeleteGlobalRef(entry.field.owner);
        }
}

jobject JniBridge::Unwrap(const JavaHandle& handle) { return handle ? RawOf(*handle.Ref()) : nullptr; }

// A JNIEnv is valid on one thread only, so it is asked for at each call and not stored. A detached
// thread is attached; another failure status throws.
JNIEnv* JniBridge::Env() const {
    JNIEnv* env = nullptr;
    jint status = vm_->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (status == JNI_EDETACHED) {
#if defined(__ANDROID__)
        status = vm_->AttachCurrentThread(&env, nullptr);
#else
        status = vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    }
    if (status != JNI_OK || !env) throw JavaException("JavaBridge: this thread cannot reach the Java VM");
    return env;
}

// The exception is cleared before Describe runs, since toString() may not be called while one is
// pending. The text is a C++ copy, so the local reference can go before the throw.
void JniBridge::ThrowIfPending(JNIEnv* env) const {
    if (!env->ExceptionCheck()) return;
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = Describe(env, error);
    env->DeleteLocalRef(error);
    throw JavaException(text);
}

std::string JniBridge::Describe(JNIEnv* env, jthrowable error) const {
    auto text = static_cast<jstring>(env->CallObjectMethod(error, throwableToString_));
    // Checked by hand, not with ThrowIfPending, which would call Describe again for a toString()
    // that keeps failing.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "java.lang.Throwable (whose toString() failed as well)";
    }
    std::string out = ToUtf8(env, text);
    env->DeleteLocalRef(text);
    return out;
}

std::string JniBridge::ClassName(JNIEnv* env, jclass type) const {
    auto name = static_cast<jstring>(env->CallObjectMethod(type, classGetName_));
    ThrowIfPending(env);
    std::string out = ToUtf8(env, name);
    env->DeleteLocalRef(name);
    return out;
}

// Goes by the name that Class.getName gives; what is not in the table is an Object. So "int" gives
// Int, while "java.lang.Integer" and "[I" give Object and travel as handles.
JniBridge::Kind JniBridge::KindOf(JNIEnv* env, jclass type) const {
    static const std::pair<std::string_view, Kind> kNames[] = {
        {"void", Kind::Void}, {"boolean", Kind::Boolean}, {"byte", Kind::Byte},     {"char", Kind::Char},
        {"short", Kind::Short}, {"int", Kind::Int},       {"long", Kind::Long},     {"float", Kind::Float},
        {"double", Kind::Double}, {"java.lang.String", Kind::String}, {"[J", Kind::LongArray}};
    const std::string name = ClassName(env, type);
    for (const auto& [typeName, kind] : kNames)
        if (name == typeName) return kind;
    return Kind::Object;
}

std::shared_ptr<const JavaRef> JniBridge::MakeRef(JNIEnv* env, jobject local) const {
    return std::make_shared<const JniRef>(vm_, env->NewGlobalRef(local));
}

// Null becomes an empty JavaValue whatever the kind. Strings and long arrays are copied out, so
// later changes to a Java array do not show; other objects become handles on the same Java object.
JavaValue JniBridge::Box(JNIEnv* env, Kind kind, jobject local) {
    if (!local) return {};
    switch (kind) {
        case Kind::String:
            return ToUtf8(env, static_cast<jstring>(local));
        case Kind::LongArray: {
            const auto array = static_cast<jlongArray>(local);
            std::vector<jlong> values(static_cast<std::size_t>(env->GetArrayLength(array)));
            env->GetLongArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
            return JavaLongArray(values.begin(), values.end());
        }
        default:
            return JavaObject(shared_from_this(), MakeRef(env, local));
    }
}

// Fills the jvalue member that belongs to the argument's C++ type: an int32_t goes to i, a double
// to d. The union carries no tag, so the method must expect just that type; Score sees to it by
// taking primitives only on an exact match. New strings and arrays are local references of the
// caller's frame.
jvalue JniBridge::Unbox(JNIEnv* env, const JavaValue& value) const {
    jvalue out{};
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) out.l = nullptr;
            else if constexpr (std::is_same_v<T, bool>) out.z = v ? JNI_TRUE : JNI_FALSE;
            else if constexpr (std::is_same_v<T, std::int32_t>) out.i = v;
            else if constexpr (std::is_same_v<T, std::int64_t>) out.j = v;
            else if constexpr (std::is_same_v<T, float>) out.f = v;
            else if constexpr (std::is_same_v<T, double>) out.d = v;
            else if constexpr (std::is_same_v<T, std::string>) out.l = ToJava(env, v);
            else if constexpr (std::is_same_v<T, JavaObject>) out.l = Unwrap(v);
            else {
                const std::vector<jlong> values(v.begin(), v.end());
                jlongArray array = env->NewLongArray(static_cast<jsize>(values.size()));
                if (array) env->SetLongArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
                out.l = array;
            }
        },
        value.Get());
    ThrowIfPending(env);
    return out;
}

JavaClass JniBridge::FindClass(std::string_view name) {
    JNIEnv* env = Env();
    LocalFrame frame(env, 4);
    jclass type = nullptr;
    if (loader_) {
        // loadClass wants the dotted name, such as "java.util.List"; JNI's FindClass in the other
        // branch wants "java/util/List".
        type = static_cast<jclass>(env->CallObjectMethod(loader_, loaderLoadClass_, ToJava(env, name)));
    } else {
        std::string internal(name);
        std::replace(internal.begin(), internal.end(), '.', '/');
        type = env->FindClass(internal.c_str());
    }
    ThrowIfPending(env);
    if (!type) throw JavaException("java.lang.ClassNotFoundException: " + std::string(name));
    return JavaClass(shared_from_this(), MakeRef(env, type));
}

JavaClass JniBridge::ClassOf(const JavaRef& object) {
    JNIEnv* env = Env();
    LocalFrame frame(env, 2);
    return JavaClass(shared_from_this(), MakeRef(env, env->GetObjectClass(RawOf(object))));
}

// Byte, char, short and int all come back as int32_t. A jchar is unsigned and a jbyte signed, so a
// char of 0xFFFF gives 65535 and a byte of 0xFF gives -1.
JavaValue JniBridge::GetStaticField(const JavaRef& javaClass, std::string_view name) {
    JNIEnv* env = Env();
    LocalFrame frame(env, 8);
    // The owner is the declaring class, which may be a supertype of the class asked for. It is the
    // cache's global reference, so it must not be deleted here.
    const auto [id, kind, owner] = FieldFor(env, static_cast<jclass>(RawOf(javaClass)), name);
    switch (kind) {
        case Kind::Boolean: return env->GetStaticBooleanField(owner, id) == JNI_TRUE;
        case Kind::Byte: return static_cast<std::int32_t>(env->GetStaticByteField(owner, id));
        case Kind::Char: return static_cast<std::int32_t>(env->GetStaticCharField(owner, id));
        case Kind::Short: return static_cast<std::int32_t>(env->GetStaticShortField(owner, id));
        case Kind::Int: return static_cast<std::int32_t>(env->GetStaticIntField(owner, id));
        case Kind::Long: return static_cast<std::int64_t>(env->GetStaticLongField(owner, id));
        case Kind::Float: return env->GetStaticFloatField(owner, id);
        case Kind::Double: return env->GetStaticDoubleField(owner, id);
        case Kind::Void: return {};
        case Kind::String:
        case Kind::LongArray:
        case Kind::Object: return Box(env, kind, env->GetStaticObjectField(owner, id));
    }
    return {};
}

JavaValue JniBridge::CallStatic(const JavaRef& javaClass, std::string_view method, std::span<const JavaValue> args) {
    return Invoke(Env(), RawOf(javaClass), true, method, args);
}

// Invoke takes the class from the object itself, so public methods that only its runtime class
// declares are found too.
JavaValue JniBridge::Call(const JavaRef& object, std::string_view method, std::span<const JavaValue> args) {
    return Invoke(Env(), RawOf(object), false, method, args);
}

}  // namespace engine
