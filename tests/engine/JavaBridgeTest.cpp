// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/java/JavaBridge.h"

#include <gtest/gtest.h>

#include "engine/java/NoJavaBridge.h"

namespace {
using engine::JavaBridge;
using engine::JavaClass;
using engine::JavaException;
using engine::JavaLongArray;
using engine::JavaObject;
using engine::JavaValue;

TEST(JavaBridgeTest, WithoutAJavaVmEveryClassLookupFailsWithAClearMessage) {
    // Setting null doesn't leave the process without a bridge: Current then hands out a
    // NoJavaBridge, as the last check shows.
    JavaBridge::SetCurrent(nullptr);
    // Caught by hand rather than with EXPECT_THROW because the exact text matters, including the
    // class name that tells the reader what was asked for.
    try {
        JavaClass::Find("com.quillora.corvelandroidscreenlock.ScreenLock");
        FAIL() << "no JavaException";
    } catch (const JavaException& error) {
        EXPECT_STREQ(error.what(),
                     "JavaBridge: this build has no Java VM, so the Java class "
                     "\"com.quillora.corvelandroidscreenlock.ScreenLock\" cannot be reached");
    }
    EXPECT_NE(dynamic_cast<engine::NoJavaBridge*>(JavaBridge::Current().get()), nullptr);
}

// Default-made handles refer to nothing in Java. Using one throws a JavaException, and testing the
// object handle as a truth value shows beforehand that it's empty.
TEST(JavaBridgeTest, ANullHandleRefusesEveryOperation) {
    const JavaObject object;
    const JavaClass javaClass;
    EXPECT_FALSE(object);
    EXPECT_THROW(object.Call("lock"), JavaException);
    EXPECT_THROW(object.GetStatic("VIBRATOR_SERVICE"), JavaException);
    EXPECT_THROW(javaClass.CallStatic("getInstance"), JavaException);
    EXPECT_THROW(javaClass.GetStatic("currentActivity"), JavaException);
}

TEST(JavaBridgeTest, ValuesGiveBackWhatTheyHoldAndRefuseOtherKinds) {
    EXPECT_EQ(JavaValue(true).As<bool>(), true);
    EXPECT_EQ(JavaValue(std::int32_t{-3}).As<std::int32_t>(), -3);
    // 2 to the power of 40 doesn't fit in 32 bits, so a value cut down to an int on the way would
    // show here.
    EXPECT_EQ(JavaValue(std::int64_t{1} << 40).As<std::int64_t>(), std::int64_t{1} << 40);
    EXPECT_EQ(JavaValue(0.5f).As<float>(), 0.5f);
    EXPECT_EQ(JavaValue(0.25).As<double>(), 0.25);
    // A string literal also converts to bool in C++, so this checks that it's held as text.
    EXPECT_EQ(JavaValue("text").As<std::string>(), "text");
    EXPECT_EQ(JavaValue(JavaLongArray{1, 2}).As<JavaLongArray>(), (JavaLongArray{1, 2}));
    EXPECT_EQ(JavaValue(std::int32_t{1}).KindName(), "int");
    EXPECT_EQ(JavaValue(std::int64_t{1}).KindName(), "long");

    // Null stands for an absent object, string or array, but never for a number or a truth value.
    const JavaValue null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.As<std::string>(), "");
    EXPECT_FALSE(null.As<JavaObject>());
    EXPECT_TRUE(null.As<JavaLongArray>().empty());
    // Wrapping an empty handle gives the same null as a default-made value.
    EXPECT_TRUE(JavaValue(JavaObject()).IsNull());
    try {
        (void)null.As<bool>();
        FAIL() << "no JavaException";
    } catch (const JavaException& error) {
        EXPECT_STREQ(error.what(), "JavaBridge: expected a Java boolean but got null");
    }
    // Kinds must match exactly: an int isn't widened to a long, and text isn't parsed into a
    // number.
    EXPECT_THROW((void)JavaValue(std::int32_t{1}).As<std::int64_t>(), JavaException);
    EXPECT_THROW((void)JavaValue("1").As<std::int32_t>(), JavaException);
}

}  // namespace
