#include <gtest/gtest.h>

#include "engine/JavaBridge.h"
#include "tests/jni/support/TestJvm.h"

namespace {
using engine::JavaClass;
using engine::JavaException;
using engine::JavaLongArray;
using engine::JavaObject;
using engine::JavaValue;

class JniBridgeTest : public testing_jvm::JvmTest {
protected:
    JavaClass Probe() const { return JavaClass::Find("fireworks.test.BridgeProbe"); }
};

// The message of the JavaException that the call throws, or a failure when it throws none.
template <class F>
std::string ErrorOf(F&& call) {
    try {
        call();
    } catch (const JavaException& error) {
        return error.what();
    }
    ADD_FAILURE() << "no JavaException was thrown";
    return {};
}

TEST_F(JniBridgeTest, StaticFieldsOfEveryKindArriveAsTheirDeclaredType) {
    const auto probe = Probe();
    EXPECT_TRUE(probe.GetStatic<bool>("FLAG"));
    EXPECT_EQ(probe.GetStatic<std::int32_t>("SMALL"), -7);
    EXPECT_EQ(probe.GetStatic<std::int32_t>("LETTER"), 'Z');
    EXPECT_EQ(probe.GetStatic<std::int32_t>("MEDIUM"), 300);
    EXPECT_EQ(probe.GetStatic<std::int32_t>("COUNT"), 42);
    EXPECT_EQ(probe.GetStatic<std::int64_t>("BIG"), std::int64_t{1} << 40);
    EXPECT_EQ(probe.GetStatic<float>("RATIO"), 0.25f);
    EXPECT_EQ(probe.GetStatic<double>("PRECISE"), 0.1);
    EXPECT_EQ(probe.GetStatic<std::string>("NAME"), "probe");
    EXPECT_TRUE(probe.GetStatic("NOTHING").IsNull());
    EXPECT_EQ(probe.GetStatic<JavaLongArray>("PATTERN"), (JavaLongArray{0, 50, 100}));
    EXPECT_EQ(probe.GetStatic<JavaObject>("SINGLETON").Call<std::string>("label"), "singleton");
}

TEST_F(JniBridgeTest, AnObjectReadsTheStaticFieldsItsClassInherits) {
    const auto child = Probe().CallStatic<JavaObject>("makeChild", "c");
    EXPECT_EQ(child.GetStatic<std::string>("NAME"), "probe");
    const auto activity = Fixture().CallStatic<JavaObject>("install");
    EXPECT_EQ(activity.GetStatic<std::string>("VIBRATOR_SERVICE"), "vibrator");
}

TEST_F(JniBridgeTest, OverloadsArePickedByTheKindsOfTheArguments) {
    const auto probe = Probe();
    const auto object = probe.CallStatic<JavaObject>("make", "p");
    const struct {
        JavaValue argument;
        std::string expected;
    } cases[] = {
        {true, "boolean true"},
        {std::int32_t{7}, "int 7"},
        {std::int64_t{1} << 33, "long 8589934592"},
        {1.5f, "float 1.5"},
        {2.25, "double 2.25"},
        {"text", "String text"},
        {object, "Object BridgeProbe"},
        {JavaLongArray{1, 2, 3}, "long[3]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(probe.CallStatic<std::string>("describe", c.argument), c.expected) << c.argument.KindName();
}

TEST_F(JniBridgeTest, ArgumentsMatchParametersOfTheirSupertypes) {
    const auto probe = Probe();
    EXPECT_EQ(probe.CallStatic<std::string>("viaCharSequence", "abc"), "CharSequence abc");
    EXPECT_EQ(probe.CallStatic<std::string>("labelOf", probe.CallStatic<JavaObject>("makeChild", "c")), "child c");
    EXPECT_EQ(probe.CallStatic<std::string>("labelOf", nullptr), "nobody");
    const auto first = probe.CallStatic<JavaObject>("make", "first");
    EXPECT_EQ(first.Call<std::string>("greet", probe.CallStatic<JavaObject>("makeChild", "second")),
              "first greets child second");
}

TEST_F(JniBridgeTest, StringsCrossExactlyWhateverCharactersTheyHold) {
    const auto probe = Probe();
    const std::string texts[] = {"", "plain", "with \"quotes\"\nand a line feed", std::string("nul\0inside", 10),
                                 "Feuerwerk über Zürich, 花火", "a rocket 🚀 outside the BMP"};
    for (const auto& text : texts) EXPECT_EQ(probe.CallStatic<std::string>("echo", text), text);
    // Java sees UTF-16: the rocket is one code point in two units.
    EXPECT_EQ(probe.CallStatic<std::int32_t>("length", "🚀"), 2);
    EXPECT_EQ(probe.CallStatic<std::int32_t>("codePointAt", "🚀", 0), 0x1F680);
    EXPECT_EQ(probe.CallStatic<std::int32_t>("length", std::string("a\0b", 3)), 3);
}

TEST_F(JniBridgeTest, LongArraysGoInAndComeOut) {
    const auto probe = Probe();
    EXPECT_EQ(probe.CallStatic<std::int64_t>("sum", JavaLongArray{0, 50, 100, std::int64_t{1} << 40}),
              150 + (std::int64_t{1} << 40));
    EXPECT_EQ(probe.CallStatic<JavaLongArray>("doubled", JavaLongArray{1, -2, 3}), (JavaLongArray{2, -4, 6}));
    EXPECT_EQ(probe.CallStatic<JavaLongArray>("doubled", JavaLongArray{}), JavaLongArray{});
}

TEST_F(JniBridgeTest, SmallIntegerResultsWidenToInt) {
    const auto probe = Probe();
    EXPECT_EQ(probe.CallStatic<std::int32_t>("smallest"), -128);
    EXPECT_EQ(probe.CallStatic<std::int32_t>("letter"), 'Q');
    EXPECT_EQ(probe.CallStatic<std::int32_t>("shortest"), -32768);
}

TEST_F(JniBridgeTest, NullAndVoidResultsAreNullValues) {
    const auto probe = Probe();
    EXPECT_TRUE(probe.CallStatic("nothing").IsNull());
    EXPECT_FALSE(probe.CallStatic<JavaObject>("nothing"));
    EXPECT_EQ(probe.CallStatic<std::string>("nothing"), "");
    // A String declared as a supertype stays an object.
    EXPECT_EQ(probe.CallStatic("textAsCharSequence").KindName(), "object");
}

TEST_F(JniBridgeTest, AJavaExceptionArrivesWithItsMessage) {
    EXPECT_EQ(ErrorOf([&] { Probe().CallStatic("fail", "boom"); }), "java.lang.IllegalStateException: boom");
    // The bridge is usable right after.
    EXPECT_EQ(Probe().CallStatic<std::string>("echo", "after"), "after");
}

TEST_F(JniBridgeTest, WhatCannotBeFoundIsNamedInTheError) {
    EXPECT_EQ(ErrorOf([] { JavaClass::Find("com.example.Missing"); }),
              "java.lang.ClassNotFoundException: com.example.Missing");
    EXPECT_EQ(ErrorOf([&] { Probe().GetStatic("MISSING"); }), "java.lang.NoSuchFieldException: MISSING");
    EXPECT_EQ(ErrorOf([&] { Probe().GetStatic("instanceField"); }),
              "java.lang.NoSuchFieldError: fireworks.test.BridgeProbe.instanceField is not static");
    EXPECT_EQ(ErrorOf([&] { Probe().CallStatic("describe", "a", "b"); }),
              "java.lang.NoSuchMethodError: no public static method matches fireworks.test.BridgeProbe.describe(String, "
              "String)");
    EXPECT_EQ(ErrorOf([&] { Probe().CallStatic("label"); }),
              "java.lang.NoSuchMethodError: no public static method matches fireworks.test.BridgeProbe.label()");
    EXPECT_EQ(ErrorOf([&] { Probe().CallStatic("either", "x"); }),
              "JavaBridge: more than one method matches fireworks.test.BridgeProbe.either(String)");
}

TEST_F(JniBridgeTest, AResultOfAnotherKindThanAskedForIsAnError) {
    EXPECT_EQ(ErrorOf([&] { Probe().CallStatic<bool>("echo", "x"); }), "JavaBridge: expected a Java boolean but got String");
    EXPECT_EQ(ErrorOf([&] { Probe().GetStatic<std::int64_t>("COUNT"); }), "JavaBridge: expected a Java long but got int");
}

TEST_F(JniBridgeTest, HandlesOutliveTheCallThatMadeThemUntilReleased) {
    auto object = Probe().CallStatic<JavaObject>("make", "kept");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(object.Call<std::string>("label"), "kept");
    const JavaObject copy = object;
    object.Release();
    EXPECT_FALSE(object);
    EXPECT_EQ(copy.Call<std::string>("label"), "kept");
    EXPECT_EQ(ErrorOf([&] { object.Call("label"); }),
              "java.lang.NullPointerException: call of \"label\" on a null Java handle");
}

TEST_F(JniBridgeTest, AHandleKeepsUsingTheBridgeThatMadeIt) {
    const auto object = Probe().CallStatic<JavaObject>("make", "old bridge");
    engine::JavaBridge::SetCurrent(nullptr);
    EXPECT_EQ(object.Call<std::string>("label"), "old bridge");
    EXPECT_THROW(Probe(), JavaException);
}

}  // namespace
