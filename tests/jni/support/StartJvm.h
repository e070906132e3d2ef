// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting the test JVM, without the test framework, so that the benchmark starts it the same way.
#include <jni.h>

#include <string>

namespace testing_jvm {

// A JVM over the given class path that leaves the process's signals alone. Once per process: a
// JVM cannot be started twice in one.
JavaVM* StartJvm(const std::string& classPath);

}  // namespace testing_jvm
