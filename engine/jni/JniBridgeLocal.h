// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the JNI bridge's files share: the scope of local references and the strings crossing as
// UTF-16. Private to the bridge.
#include <string>
#include <string_view>

#include "engine/jni/JniBridge.h"

namespace engine::jni_detail {

// Frees every local reference made inside it, also when a JavaException leaves the scope.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
        if (env_->PushLocalFrame(capacity) != 0) {
            env_->ExceptionClear();
            throw JavaException("java.lang.OutOfMemoryError: no room for JNI local references");
        }
    }
    ~LocalFrame() {
        if (!popped_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    // Ends the frame, keeping one of its references alive as a local of the enclosing frame.
    jobject Pop(jobject keep) {
        popped_ = true;
        return env_->PopLocalFrame(keep);
    }

private:
    JNIEnv* env_;
    bool popped_ = false;
};

std::string ToUtf8(JNIEnv* env, jstring text);
jstring ToJava(JNIEnv* env, std::string_view text);

}  // namespace engine::jni_detail
