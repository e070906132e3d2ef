// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/java/NoJavaBridge.h"

namespace engine {
namespace {
// Answers every bridge call with a JavaException whose text says what was asked for. The overrides
// all end in NoVm, which is [[noreturn]], so they need no return statement despite their result
// types. Looking up "a.B" gives "... so the Java class "a.B" cannot be reached".
[[noreturn]] void NoVm(std::string_view what) {
    throw JavaException("JavaBridge: this build has no Java VM, so " + std::string(what) + " cannot be reached");
}
}  // namespace

JavaClass NoJavaBridge::FindClass(std::string_view name) { NoVm("the Java class \"" + std::string(name) + "\""); }
JavaClass NoJavaBridge::ClassOf(const JavaRef&) { NoVm("a Java object's class"); }
JavaValue NoJavaBridge::GetStaticField(const JavaRef&, std::string_view field) {
    NoVm("the Java field \"" + std::string(field) + "\"");
}
JavaValue NoJavaBridge::CallStatic(const JavaRef&, std::string_view method, std::span<const JavaValue>) {
    NoVm("the Java method \"" + std::string(method) + "\"");
}
JavaValue NoJavaBridge::Call(const JavaRef&, std::string_view method, std::span<const JavaValue>) {
    NoVm("the Java method \"" + std::string(method) + "\"");
}

}  // namespace engine
