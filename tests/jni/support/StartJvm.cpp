// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/jni/support/StartJvm.h"

#include <iterator>
#include <stdexcept>

namespace testing_jvm {

// Passes the class path and signal option to JNI_CreateJavaVM, which leaves the calling thread
// attached to the new JVM, and throws std::runtime_error on failure.
JavaVM* StartJvm(const std::string& classPath) {
    std::string classPathOption = "-Djava.class.path=" + classPath;
    std::string noSignals = "-Xrs";  // leaves the process's signals to the test runner
    JavaVMOption options[] = {{classPathOption.data(), nullptr}, {noSignals.data(), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    // An option the JVM does not know fails the start instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK)
        throw std::runtime_error("the test JVM did not start");
    return vm;
}

}  // namespace testing_jvm
