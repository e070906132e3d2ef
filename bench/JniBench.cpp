// SPDX-License-Identifier: GPL-3.0-or-later
// jni: the cost of a Java call through the JNI bridge, in a real JVM over the classes that the
// JVM tests compile. A vibration (Vibrator.vibrate(long), through the vibration bridge as a
// firework makes it) and a static call among eight overloads (BridgeProbe.describe(int)): each
// as the first call of a fresh bridge and repeated on the same bridge. Prints one line.
#include <cstdio>

#if defined(FIREWORKS_BENCH_JNI)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/java/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/jni/JniBridge.h"
#include "tests/jni/support/StartJvm.h"
#include "toolkit/Android/AndroidVibrateManager.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kFreshBridges = 400;
constexpr int kBatches = 50, kCallsPerBatch = 2000;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct CallFigures {
    double firstMicros = 0;     // median first call of a fresh bridge
    double repeatedMicros = 0;  // median over batches of the mean repeated call
    std::uint64_t repeatedLookups = 0;  // reflection lookups in all the repeated calls
};

// prepare runs untimed on each fresh bridge (finding classes, setting up the vibrator); call is
// the call measured.
CallFigures Measure(JavaVM* vm, const std::function<void()>& prepare, const std::function<void()>& call) {
    CallFigures out;
    std::shared_ptr<engine::JniBridge> bridge;
    std::vector<double> first;
    for (int i = 0; i < kFreshBridges; ++i) {
        bridge = engine::JniBridge::Create(vm);
        engine::JavaBridge::SetCurrent(bridge);
        prepare();
        const auto t0 = Clock::now();
        call();
        first.push_back(Micros(Clock::now() - t0));
    }
    out.firstMicros = Median(first);
    std::vector<double> batches;
    for (int b = 0; b < kBatches; ++b) {
        if (b % 10 == 0) prepare();  // a new recording vibrator now and then, so its log stays small
        const std::uint64_t lookups = bridge->ReflectionLookups();
        const auto t0 = Clock::now();
        for (int i = 0; i < kCallsPerBatch; ++i) call();
        batches.push_back(Micros(Clock::now() - t0) / kCallsPerBatch);
        out.repeatedLookups += bridge->ReflectionLookups() - lookups;
    }
    out.repeatedMicros = Median(batches);
    engine::JavaBridge::SetCurrent(nullptr);
    return out;
}
}  // namespace

int RunJniBench(int /*argc*/, char** /*argv*/) {
    engine::Log::SetEcho(false);
    try {
        JavaVM* vm = testing_jvm::StartJvm(std::string(FIREWORKS_JAVA_FIXTURE) + ":" + FIREWORKS_JAVA_STUBS);
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        const CallFigures vibration = Measure(
            vm,
            [] {
                engine::JavaClass::Find("fireworks.test.Fixture").CallStatic("install");
                toolkit::AndroidVibrateManager::Initialize();
            },
            [] { toolkit::AndroidVibrateManager::Vibrate(27); });
        toolkit::AndroidVibrateManager::ResetForTests();
        engine::JavaClass probe;
        const CallFigures overloaded = Measure(
            vm, [&] { probe = engine::JavaClass::Find("fireworks.test.BridgeProbe"); },
            [&] { probe.CallStatic<std::string>("describe", std::int32_t{7}); });
        probe.Release();
        std::printf(
            "jni: vibrate(long) first call %.2f us, repeated %.2f us | describe(int) among 8 overloads "
            "first call %.2f us, repeated %.2f us | reflection lookups in %d repeated calls: %llu\n",
            vibration.firstMicros, vibration.repeatedMicros, overloaded.firstMicros, overloaded.repeatedMicros,
            2 * kBatches * kCallsPerBatch,
            static_cast<unsigned long long>(vibration.repeatedLookups + overloaded.repeatedLookups));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fireworks-bench jni: %s\n", error.what());
        return 1;
    }
    return 0;
}

#else

int RunJniBench(int /*argc*/, char** /*argv*/) {
    std::fprintf(stderr, "fireworks-bench jni: built without a JDK (or without the JVM tests' classes)\n");
    return 2;
}

#endif
