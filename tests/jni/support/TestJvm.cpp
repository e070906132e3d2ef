// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/jni/support/TestJvm.h"

#include <stdexcept>
#include <string>

#include "engine/platform/Application.h"
#include "engine/base/Log.h"
#include "game/AndroidScreenLock.h"
#include "tests/jni/support/StartJvm.h"
#include "toolkit/Android/AndroidVibrateManager.h"

namespace testing_jvm {
namespace {
// A class loader over the given class folders, made by the fixture class on the JVM's own class path.
jobject IsolatedLoader(JNIEnv* env, const std::string& classPath) {
    jclass fixture = env->FindClass("fireworks/test/Fixture");
    if (!fixture) throw std::runtime_error("fireworks.test.Fixture is not on the test JVM's class path");
    jmethodID make = env->GetStaticMethodID(fixture, "isolatedLoader", "(Ljava/lang/String;)Ljava/lang/ClassLoader;");
    jstring path = env->NewStringUTF(classPath.c_str());
    jobject loader = env->CallStaticObjectMethod(fixture, make, path);
    // ExceptionDescribe prints the Java stack trace and also clears the pending exception, so
    // later JNI calls on this thread stay legal after the C++ throw.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        throw std::runtime_error("the isolated class loader could not be made");
    }
    env->DeleteLocalRef(path);
    env->DeleteLocalRef(fixture);
    return loader;
}
}  // namespace

// The static is set on the first call; if StartJvm throws, it stays unset and the next call tries
// again.
JavaVM* Vm() {
    static JavaVM* vm = StartJvm(std::string(FIREWORKS_JAVA_FIXTURE) + ":" + FIREWORKS_JAVA_STUBS);
    return vm;
}

std::shared_ptr<engine::JniBridge> NewBridge(Plugin plugin) {
    JavaVM* vm = Vm();
    JNIEnv* env = nullptr;
    // GetEnv attaches nothing: it gives an env only on a thread already attached, such as the one
    // that started the JVM.
    vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    std::string classPath = std::string(FIREWORKS_JAVA_STUBS) + ":" + FIREWORKS_JAVA_FIXTURE;
    if (plugin == Plugin::Present) classPath += std::string(":") + FIREWORKS_JAVA_PLUGIN;
    jobject loader = IsolatedLoader(env, classPath);
    auto bridge = engine::JniBridge::Create(vm, loader);
    env->DeleteLocalRef(loader);
    return bridge;
}

// The bridge is made first, so if that throws, no global state has been switched yet. The log is
// cleared last, dropping whatever the earlier steps wrote.
void JvmTest::SetUp() {
    bridge = NewBridge();
    engine::JavaBridge::SetCurrent(bridge);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    toolkit::AndroidVibrateManager::ResetForTests();
    game::AndroidScreenLock::ResetForTests();
    engine::Log::Clear();
}

// The services are reset while the test's bridge and the Android platform are still in place.
void JvmTest::TearDown() {
    toolkit::AndroidVibrateManager::ResetForTests();
    game::AndroidScreenLock::ResetForTests();
    engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
    engine::JavaBridge::SetCurrent(nullptr);
    bridge.reset();
}

// Only the bridge changes; platform, log and services stay as they were.
void JvmTest::UseBridgeWithoutPlugin() {
    bridge = NewBridge(Plugin::Missing);
    engine::JavaBridge::SetCurrent(bridge);
}

// Looked up on each call, so it follows a switch of bridge.
engine::JavaClass JvmTest::Fixture() const { return engine::JavaClass::Find("fireworks.test.Fixture"); }

}  // namespace testing_jvm
