// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/java/JavaBridge.h"
#include "tests/jni/support/TestJvm.h"

namespace {
using engine::JavaClass;
using engine::JavaException;
using engine::JavaLongArray;
using engine::JavaObject;
using engine::JavaValue;

// Exercises the bridge between C++ and Java: static fields, overload choice, strings, arrays,
// nulls, errors, the lifetime of handles and the cache of looked-up members. Calls go out as
// JavaValue arguments to a Java probe class, many of whose methods answer with a text that tells
// which overload ran or what it received. Failures come back as JavaException, and the tests
// compare their whole message. The cache tests read the bridge's count of reflection lookups
// before and after a call to tell a fresh lookup from a cached one.
class JniBridgeTest : public testing_jvm::JvmTest {
protected:
    // Finds the class anew through the current bridge at each call, so it throws when no bridge is
    // set.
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
    // Reached only when the call returned normally. ADD_FAILURE does not stop the test, so the
    // empty text below goes on to the caller's comparison.
    ADD_FAILURE() << "no JavaException was thrown";
    return {};
}

// An int or string result as text, or the message of the JavaException that the call throws.
std::string OutcomeOf(const std::function<JavaValue()>& call) {
    try {
        const JavaValue value = call();
        // Only int is turned into text here. Any other kind goes through As, and a result that is
        // not a string throws a JavaException there, whose message the catch below returns. Tables
        // can thus list results and errors side by side as strings.
        if (const auto* number = std::get_if<std::int32_t>(&value.Get())) return std::to_string(*number);
        return value.As<std::string>();
    } catch (const JavaException& error) {
        return error.what();
    }
}

TEST_F(JniBridgeTest, StaticFieldsOfEveryKindArriveAsTheirDeclaredType) {
    const auto probe = Probe();
    EXPECT_TRUE(probe.GetStatic<bool>("FLAG"));
    EXPECT_EQ(probe.GetStatic<std::int32_t>("SMALL"), -7);
    // A Java char arrives as its number, here 90, since JavaValue has no character kind of its own
    // in these reads.
    EXPECT_EQ(probe.GetStatic<std::int32_t>("LETTER"), 'Z');
    EXPECT_EQ(probe.GetStatic<std::int32_t>("MEDIUM"), 300);
    EXPECT_EQ(probe.GetStatic<std::int32_t>("COUNT"), 42);
    // Needs more than 32 bits, so a read through an int would lose it.
    EXPECT_EQ(probe.GetStatic<std::int64_t>("BIG"), std::int64_t{1} << 40);
    EXPECT_EQ(probe.GetStatic<float>("RATIO"), 0.25f);
    // 0.1 has no exact binary form, but Java and C++ round it to the same double, so exact
    // comparison holds. Passing through a float would change it.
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
    // On Android this constant is declared by Context and inherited by the activity, so the lookup
    // has to search the superclasses.
    EXPECT_EQ(activity.GetStatic<std::string>("VIBRATOR_SERVICE"), "vibrator");
}

TEST_F(JniBridgeTest, OverloadsArePickedByTheKindsOfTheArguments) {
    const auto probe = Probe();
    const auto object = probe.CallStatic<JavaObject>("make", "p");
    // The kind held in the JavaValue picks the overload, not the size of the number: 1.5f goes to
    // float and 2.25 to double.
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
    // A null argument fits a parameter of an object type and arrives in Java as null.
    EXPECT_EQ(probe.CallStatic<std::string>("labelOf", nullptr), "nobody");
    const auto first = probe.CallStatic<JavaObject>("make", "first");
    EXPECT_EQ(first.Call<std::string>("greet", probe.CallStatic<JavaObject>("makeChild", "second")),
              "first greets child second");
}

TEST_F(JniBridgeTest, StringsCrossExactlyWhateverCharactersTheyHold) {
    const auto probe = Probe();
    // The text with a NUL needs its length given, 3 + 1 + 6 = 10, or the string would end at the
    // NUL. That text and the rocket are the ones that JNI's modified UTF-8 encodes differently
    // from standard UTF-8.
    const std::string texts[] = {"", "plain", "with \"quotes\"\nand a line feed", std::string("nul\0inside", 10),
                                 "Feuerwerk über Zürich, 花火", "a rocket 🚀 outside the BMP"};
    for (const auto& text : texts) EXPECT_EQ(probe.CallStatic<std::string>("echo", text), text);
    // Java sees UTF-16: the rocket is one code point in two units.
    EXPECT_EQ(probe.CallStatic<std::int32_t>("length", "🚀"), 2);
    // The two units are the surrogates D83D and DE80, which Java joins to the code point 1F680.
    EXPECT_EQ(probe.CallStatic<std::int32_t>("codePointAt", "🚀", 0), 0x1F680);
    EXPECT_EQ(probe.CallStatic<std::int32_t>("length", std::string("a\0b", 3)), 3);
}

TEST_F(JniBridgeTest, LongArraysGoInAndComeOut) {
    const auto probe = Probe();
    // The small elements add up to 150; the last one would be lost if elements were narrowed to 32
    // bits.
    EXPECT_EQ(probe.CallStatic<std::int64_t>("sum", JavaLongArray{0, 50, 100, std::int64_t{1} << 40}),
              150 + (std::int64_t{1} << 40));
    EXPECT_EQ(probe.CallStatic<JavaLongArray>("doubled", JavaLongArray{1, -2, 3}), (JavaLongArray{2, -4, 6}));
    // An empty array stays an array of length zero in both directions and does not become null.
    EXPECT_EQ(probe.CallStatic<JavaLongArray>("doubled", JavaLongArray{}), JavaLongArray{});
}

TEST_F(JniBridgeTest, SmallIntegerResultsWidenToInt) {
    const auto probe = Probe();
    // The lowest byte value must keep its sign: widened as unsigned it would be 128, and the
    // lowest short below would be 32768.
    EXPECT_EQ(probe.CallStatic<std::int32_t>("smallest"), -128);
    EXPECT_EQ(probe.CallStatic<std::int32_t>("letter"), 'Q');
    EXPECT_EQ(probe.CallStatic<std::int32_t>("shortest"), -32768);
}

TEST_F(JniBridgeTest, NullAndVoidResultsAreNullValues) {
    const auto probe = Probe();
    EXPECT_TRUE(probe.CallStatic("nothing").IsNull());
    EXPECT_FALSE(probe.CallStatic<JavaObject>("nothing"));
    // Read as a string, null becomes empty text, so a caller that must tell the two apart has to
    // ask IsNull on the untyped result.
    EXPECT_EQ(probe.CallStatic<std::string>("nothing"), "");
    // A String declared as a supertype stays an object.
    EXPECT_EQ(probe.CallStatic("textAsCharSequence").KindName(), "object");
}

TEST_F(JniBridgeTest, AJavaExceptionArrivesWithItsMessage) {
    // JNI permits few calls while a Java exception is pending, so the bridge has to clear it
    // before it throws the C++ one.
    EXPECT_EQ(ErrorOf([&] { Probe().CallStatic("fail", "boom"); }), "java.lang.IllegalStateException: boom");
    // The bridge is usable right after.
    EXPECT_EQ(Probe().CallStatic<std::string>("echo", "after"), "after");
}

TEST_F(JniBridgeTest, WhatCannotBeFoundIsNamedInTheError) {
    EXPECT_EQ(ErrorOf([] { JavaClass::Find("com.example.Missing"); }),
              "java.lang.ClassNotFoundException: com.example.Missing");
    EXPECT_EQ(ErrorOf([&] { Probe().GetStatic("MISSING"); }), "java.lang.NoSuchFieldException: MISSING");
    // The field exists but belongs to instances, which gives a different error from a name that is
    // not there at all.
    EXPECT_EQ(ErrorOf([&] { Probe().GetStatic("instanceField"); }),
              "java.lang.NoSuchFieldError: fireworks.test.BridgeProbe.instanceField is not static");
    EXPECT_EQ(ErrorOf([&] { Probe().CallStatic("describe", "a", "b"); }),
              "java.lang.NoSuchMethodError: no public static method matches fireworks.test.BridgeProbe.describe(String, "
              "String)");
    // The probe has a label method, but only for instances; a static call does not fall back to
    // it.
    EXPECT_EQ(ErrorOf([&] { Probe().CallStatic("label"); }),
              "java.lang.NoSuchMethodError: no public static method matches fireworks.test.BridgeProbe.label()");
    // With two equally fitting methods the bridge refuses to choose. The message starts with
    // "JavaBridge" because the error is its own and not one raised by Java.
    EXPECT_EQ(ErrorOf([&] { Probe().CallStatic("either", "x"); }),
              "JavaBridge: more than one method matches fireworks.test.BridgeProbe.either(String)");
}

TEST_F(JniBridgeTest, AResultOfAnotherKindThanAskedForIsAnError) {
    EXPECT_EQ(ErrorOf([&] { Probe().CallStatic<bool>("echo", "x"); }), "JavaBridge: expected a Java boolean but got String");
    // Results are not widened to the type asked for: COUNT is an int, so it must be read as
    // std::int32_t even though 42 would fit a long.
    EXPECT_EQ(ErrorOf([&] { Probe().GetStatic<std::int64_t>("COUNT"); }), "JavaBridge: expected a Java long but got int");
}

TEST_F(JniBridgeTest, HandlesOutliveTheCallThatMadeThemUntilReleased) {
    auto object = Probe().CallStatic<JavaObject>("make", "kept");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(object.Call<std::string>("label"), "kept");
    // The copy holds the Java object by itself, so releasing the first handle leaves it usable.
    const JavaObject copy = object;
    object.Release();
    EXPECT_FALSE(object);
    EXPECT_EQ(copy.Call<std::string>("label"), "kept");
    // A call on a released handle is reported as an exception that names the method.
    EXPECT_EQ(ErrorOf([&] { object.Call("label"); }),
              "java.lang.NullPointerException: call of \"label\" on a null Java handle");
}

TEST_F(JniBridgeTest, ARepeatedCallOrFieldReadGivesTheSameResultWithoutReflection) {
    const auto probe = Probe();
    // Both objects are made before any count is taken, so the lookups for "make" and "makeChild"
    // do not disturb the table.
    const auto object = probe.CallStatic<JavaObject>("make", "p");
    const auto child = probe.CallStatic<JavaObject>("makeChild", "c");
    const struct {
        const char* what;
        std::function<JavaValue()> call;
        std::string expected;
    } cases[] = {
        {"static, among overloads", [&] { return probe.CallStatic("describe", std::int32_t{7}); }, "int 7"},
        {"instance", [&] { return object.Call("label"); }, "p"},
        {"object argument", [&] { return object.Call("greet", child); }, "p greets child c"},
        {"null argument", [&] { return probe.CallStatic("labelOf", nullptr); }, "nobody"},
        {"string argument", [&] { return probe.CallStatic("echo", "again"); }, "again"},
        {"static field", [&] { return probe.GetStatic("NAME"); }, "probe"},
        {"inherited static field", [&] { return child.GetStatic("NAME"); }, "probe"},
    };
    for (const auto& c : cases) {
        // Taken afresh for every case. The first call must add exactly one lookup and the repeat
        // none, so each case has to use a member not yet looked up in that form. NAME read through
        // the child costs its own lookup although the probe's was read just before.
        const auto before = bridge->ReflectionLookups();
        EXPECT_EQ(OutcomeOf(c.call), c.expected) << c.what;
        EXPECT_EQ(bridge->ReflectionLookups(), before + 1) << c.what;
        EXPECT_EQ(OutcomeOf(c.call), c.expected) << c.what;
        EXPECT_EQ(bridge->ReflectionLookups(), before + 1) << c.what << ": the repeat looked up again";
    }
    // Another object of a class already seen shares its entries.
    const auto lookups = bridge->ReflectionLookups();
    // Both "make" and "label" were looked up earlier in this test through other handles, so this
    // line adds none.
    EXPECT_EQ(probe.CallStatic<JavaObject>("make", "q").Call<std::string>("label"), "q");
    EXPECT_EQ(bridge->ReflectionLookups(), lookups);
}

TEST_F(JniBridgeTest, CachedCallsStillFollowTheClassAndTheKindsAndClassesOfTheArguments) {
    const auto probe = Probe();
    const auto object = probe.CallStatic<JavaObject>("make", "p");
    const auto child = probe.CallStatic<JavaObject>("makeChild", "c");
    // Java holds a String here, but its declared type is a supertype, so it arrives as an object
    // handle and not as text.
    const auto text = probe.CallStatic<JavaObject>("textAsCharSequence");
    // This class has members with the same names as the probe's, so a cache that left out the
    // class would give the probe's answers for it.
    const auto other = JavaClass::Find("fireworks.test.BridgeProbe$Other");
    const auto otherObject = other.CallStatic<JavaObject>("make");
    // The three parameterFor cases all pass an argument of kind "object", yet give BridgeProbe,
    // Object and an ambiguity error. A cache keyed only by the kinds of the arguments would repeat
    // the first answer for all three.
    const struct {
        std::function<JavaValue()> call;
        std::string expected;
    } cases[] = {
        {[&] { return probe.CallStatic("describe", std::int32_t{7}); }, "int 7"},
        {[&] { return probe.CallStatic("describe", "text"); }, "String text"},
        {[&] { return probe.CallStatic("describe", std::int64_t{7}); }, "long 7"},
        {[&] { return probe.CallStatic("describe", object); }, "Object BridgeProbe"},
        {[&] { return probe.CallStatic("parameterFor", object); }, "BridgeProbe"},
        {[&] { return probe.CallStatic("parameterFor", text); }, "Object"},
        {[&] { return probe.CallStatic("parameterFor", child); },
         "JavaBridge: more than one method matches fireworks.test.BridgeProbe.parameterFor(object)"},
        // The same names and kinds on an unrelated class, static and not.
        {[&] { return other.CallStatic("describe", std::int32_t{7}); }, "Other int 7"},
        {[&] { return object.Call("label"); }, "p"},
        {[&] { return otherObject.Call("label"); }, "7"},
        {[&] { return probe.CallStatic("label"); },
         "java.lang.NoSuchMethodError: no public static method matches fireworks.test.BridgeProbe.label()"},
        {[&] { return probe.GetStatic("NAME"); }, "probe"},
        {[&] { return other.GetStatic("NAME"); }, "other"},
        {[&] { return probe.GetStatic("instanceField"); },
         "java.lang.NoSuchFieldError: fireworks.test.BridgeProbe.instanceField is not static"},
    };
    // The first round fills the cache in this interleaved order, the second finds every entry there.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) EXPECT_EQ(OutcomeOf(c.call), c.expected) << "round " << round;
}

// Released references may be reused by the JVM for other objects, so the cache must not identify a
// class by its handle's value.
TEST_F(JniBridgeTest, TheCacheKnowsClassesRatherThanHandles) {
    auto probe = Probe();
    EXPECT_EQ(probe.CallStatic<std::string>("describe", std::int32_t{7}), "int 7");
    EXPECT_EQ(probe.GetStatic<std::string>("NAME"), "probe");
    probe.Release();
    // Another class, perhaps in the freed reference's place: its own members, not the cached ones.
    auto other = JavaClass::Find("fireworks.test.BridgeProbe$Other");
    // An entry wrongly kept under the old handle would answer "int 7" here.
    EXPECT_EQ(other.CallStatic<std::string>("describe", std::int32_t{7}), "Other int 7");
    EXPECT_EQ(other.GetStatic<std::string>("NAME"), "other");
    other.Release();
    // A new handle of the first class finds the entries made through the released one.
    const auto lookups = bridge->ReflectionLookups();
    // Finding the class does not count as a lookup of a member, so the count can stay the same
    // through this line and the two reads after it.
    const auto again = Probe();
    EXPECT_EQ(again.CallStatic<std::string>("describe", std::int32_t{7}), "int 7");
    EXPECT_EQ(again.GetStatic<std::string>("NAME"), "probe");
    EXPECT_EQ(bridge->ReflectionLookups(), lookups);
}

TEST_F(JniBridgeTest, AHandleKeepsUsingTheBridgeThatMadeIt) {
    const auto object = Probe().CallStatic<JavaObject>("make", "old bridge");
    // The object holds on to its own bridge, so clearing the current one affects only new class
    // searches such as Probe() below.
    engine::JavaBridge::SetCurrent(nullptr);
    EXPECT_EQ(object.Call<std::string>("label"), "old bridge");
    EXPECT_THROW(Probe(), JavaException);
}

}  // namespace
