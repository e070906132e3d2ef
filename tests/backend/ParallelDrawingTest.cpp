// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU compositor's bands shared over threads: the same picture with any number of them,
// threads started once for a run, and the pool itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backend/sdl/GlowCompositor.h"
#include "backend/sdl/OffscreenCanvas.h"
#include "backend/sdl/WorkerPool.h"
#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/core/World.h"
#include "game/GameController.h"
#include "game/GameStates/GameStateManager.h"
#include "game/PlayScene.h"
#include "game/RoundFirework.h"
#include "tests/support/TestWorld.h"

namespace {
// Shared by the test world, the canvases and the finger paths, so touches land inside the drawn
// picture: 518400 pixels in all.
constexpr int kWidth = 960, kHeight = 540;

// The canvas's picture, a pixel (0xRRGGBB) each, row after row.
std::vector<std::uint32_t> Pixels(const sdlbackend::OffscreenCanvas& canvas) {
    // Row-major order is relied on later: index i stands for x = i % kWidth and y = i / kWidth.
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(canvas.width()) * static_cast<std::size_t>(canvas.height()));
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) out.push_back(canvas.PixelAt(x, y));
    return out;
}

// Ten fingers sweeping across the screen, launching as fast as they can: the toy's storm.
void Fingers(int frame) {
    // Each finger keeps to its own row, 54 pixels apart: y is 27 for finger 0 and 513 for finger
    // 9.
    for (int f = 0; f < 10; ++f) {
        const float span = kWidth - 40.0f;
        // A triangle wave: along runs through 0 to 1840, and its second half is folded back, so x
        // goes from 20 to 940 and returns without a jump. Finger 0 at frame 21 has along 945, past
        // the span of 920, so x = 20 + 1840 - 945 = 915. The 73 a finger keeps them out of step.
        const float along = std::fmod(45.0f * static_cast<float>(frame) + 73.0f * static_cast<float>(f), 2 * span);
        const float x = 20 + (along < span ? along : 2 * span - along);
        const float y = (static_cast<float>(f) + 0.5f) * kHeight / 10;
        // A touch has to begin before it can move, so frame 0 must be the first one sent. No
        // finger is ever lifted.
        engine::Input::Enqueue(engine::InputEvent::TouchAt(
            f, frame == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved, x, y));
    }
}

// Counts the pixels that differ from the sky picture rather than from black, so the background's
// own colours don't count. Both pictures must have the same size.
int LitPixels(const std::vector<std::uint32_t>& pixels, const std::vector<std::uint32_t>& sky) {
    int lit = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] != sky[i]) ++lit;
    return lit;
}
}  // namespace

TEST(WorkerPool, RunsEveryPieceOnceOnItsLanesJobAfterJob) {
    for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(threads);
        sdlbackend::WorkerPool pool(threads);
        EXPECT_EQ(pool.threads(), threads);
        for (const int count : {0, 1, 2, 7, 64, 1000}) {
            // One counter a piece, atomic because the lanes write from different threads. With a
            // count of 0 it is empty, and Run must not call the job at all.
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            std::atomic<int> badLanes{0};
            pool.Run(count, [&](int piece, int lane) {
                // A bad lane is only counted here and checked on the calling thread after Run. Its
                // piece stays at 0 runs, so the check below fails as well.
                if (lane < 0 || lane >= threads) {
                    ++badLanes;
                    return;
                }
                ++runs[static_cast<std::size_t>(piece)];
            });
            EXPECT_EQ(badLanes.load(), 0);
            // Reading the counters straight after Run also relies on Run waiting for its last
            // piece. The job holds references to locals of this loop.
            for (int i = 0; i < count; ++i) EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << "piece " << i;
        }
    }
}

TEST(WorkerPool, ALaneIsAlwaysTheSameThreadAndOneThreadRunsOnTheCaller) {
    sdlbackend::WorkerPool pool(4);
    std::mutex mutex;
    // The thread ids seen on each lane, gathered over 50 jobs so that a lane changing threads
    // between jobs would show as a second id.
    std::vector<std::set<std::thread::id>> seen(4);
    for (int job = 0; job < 50; ++job)
        pool.Run(16, [&](int, int lane) {
            std::lock_guard<std::mutex> lock(mutex);
            seen[static_cast<std::size_t>(lane)].insert(std::this_thread::get_id());
        });
    // At most one, not exactly one: a lane may get no piece if the others take them all first.
    for (const auto& ids : seen) EXPECT_LE(ids.size(), 1u);
    // Lane 0 belongs to the thread that calls Run. The empty check comes first because an empty
    // set has no first element to read.
    EXPECT_TRUE(seen[0].empty() || *seen[0].begin() == std::this_thread::get_id());
    std::set<std::thread::id> all;
    for (const auto& ids : seen) all.insert(ids.begin(), ids.end());
    EXPECT_LE(all.size(), 4u);

    sdlbackend::WorkerPool alone(1);
    std::set<std::thread::id> ids;
    // The set is filled without a lock, since a pool of one is expected to run its pieces on the
    // caller alone.
    alone.Run(10, [&](int, int lane) {
        EXPECT_EQ(lane, 0);
        ids.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(ids, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(WorkerPool, FireworksThreadsSetsTheDefaultCount) {
    const char* before = std::getenv("FIREWORKS_THREADS");
    // Copied before the first setenv, which may invalidate the text getenv pointed to. Afterwards
    // the pointer only tells whether the variable was set, so that an unset one is removed again
    // and not left empty.
    const std::string kept = before ? before : "";
    setenv("FIREWORKS_THREADS", "3", 1);
    EXPECT_EQ(sdlbackend::WorkerPool::DefaultThreads(), 3);
    setenv("FIREWORKS_THREADS", "1", 1);
    EXPECT_EQ(sdlbackend::WorkerPool::DefaultThreads(), 1);
    setenv("FIREWORKS_THREADS", "many", 1);  // not a count: the cores decide
    EXPECT_GE(sdlbackend::WorkerPool::DefaultThreads(), 1);
    if (before) setenv("FIREWORKS_THREADS", kept.c_str(), 1);
    else unsetenv("FIREWORKS_THREADS");
}

TEST(ParallelDrawing, AStormIsTheSamePictureWithOneTwoThreeAndEightThreadsAndThreadsStartOnce) {
    testing_support::TestWorld test(7, kWidth, kHeight);
    game::GameController::IsEditor = false;
    game::RegisterRoundFirework();
    game::BuildLauncher(test.scene);
    game::GameStateManager::RegisterExplosionTracks();
    engine::ParticleSystem::SetSparkBudget(0);  // every spark, as many as a storm makes

    const std::uint64_t startedBefore = sdlbackend::WorkerPool::ThreadsStartedInProcess();
    const int counts[] = {1, 2, 3, 8};
    // Declared before the canvases, so destroyed after them: each canvas is given a plain pointer
    // to its pool. The pools sit on the heap, so the pointers hold when the vector grows.
    std::vector<std::unique_ptr<sdlbackend::WorkerPool>> pools;
    std::vector<std::unique_ptr<sdlbackend::OffscreenCanvas>> canvases;
    for (const int n : counts) {
        pools.push_back(std::make_unique<sdlbackend::WorkerPool>(n));
        canvases.push_back(std::make_unique<sdlbackend::OffscreenCanvas>(
            kWidth, kHeight, sdlbackend::OffscreenCanvas::Options{.pool = pools.back().get()}));
    }
    const std::uint64_t started = sdlbackend::WorkerPool::ThreadsStartedInProcess();
    // A pool of n starts n - 1 threads, the caller being the remaining lane: 0, 1, 2 and 7 for
    // these four.
    EXPECT_EQ(started - startedBefore, 0u + 1 + 2 + 7);

    // The first frame has no sparks yet: the sky alone, the same on every canvas.
    for (auto& canvas : canvases) canvas->Draw(test.world);
    const std::vector<std::uint32_t> sky = Pixels(*canvases[0]);
    EXPECT_EQ(canvases[0]->sparksDrawn(), 0);
    for (std::size_t c = 1; c < canvases.size(); ++c) EXPECT_TRUE(Pixels(*canvases[c]) == sky) << counts[c];

    int compared = 0, mostLit = 0, mostSparks = 0;
    for (int frame = 0; frame < 150; ++frame) {
        Fingers(frame);
        test.world.Step(1.0f / 60.0f);
        // Draws on frames 9, 19 and so on up to 149, which makes 15 comparisons. The world is not
        // stepped between the four draws, so every canvas sees the same state.
        if (frame % 10 != 9) continue;
        for (auto& canvas : canvases) canvas->Draw(test.world);
        // The picture from the pool of one thread is the reference for the others.
        const std::vector<std::uint32_t> one = Pixels(*canvases[0]);
        mostLit = std::max(mostLit, LitPixels(one, sky));
        mostSparks = std::max(mostSparks, canvases[0]->sparksDrawn());
        for (std::size_t c = 1; c < canvases.size(); ++c) {
            EXPECT_EQ(canvases[c]->sparksDrawn(), canvases[0]->sparksDrawn());
            const std::vector<std::uint32_t> other = Pixels(*canvases[c]);
            // The picture's size stands for "no difference". Otherwise the loop stops at the first
            // differing pixel, and the message turns its index into a place: 1000 is pixel (40,
            // 1).
            std::size_t firstDiff = one.size();
            for (std::size_t i = 0; i < one.size() && firstDiff == one.size(); ++i)
                if (one[i] != other[i]) firstDiff = i;
            EXPECT_EQ(firstDiff, one.size()) << counts[c] << " threads differ at frame " << frame << ", pixel ("
                                              << firstDiff % kWidth << ", " << firstDiff / kWidth << ")";
        }
        ++compared;
    }
    // Makes sure the comparisons above really took place.
    EXPECT_EQ(compared, 15);
    // A storm, not an empty sky: thousands of sparks over a good part of the screen.
    EXPECT_GT(mostSparks, 5000);
    // More than 51840 pixels must differ from the sky in the fullest frame.
    EXPECT_GT(mostLit, kWidth * kHeight / 10);
    // Fifteen frames on four canvases started no thread beyond the pools' own.
    EXPECT_EQ(sdlbackend::WorkerPool::ThreadsStartedInProcess(), started);
}

TEST(ParallelDrawing, CompositorsWithoutAPoolShareTheProcesssThreads) {
    testing_support::TestWorld test(3, kWidth, kHeight);
    test.AddCamera().backgroundColor = {0, 0, 0, 1};
    test.AddStillStandingBurst(200, 3, 0.5f);
    test.Step(10, 0.02f);
    { sdlbackend::OffscreenCanvas(kWidth, kHeight).Draw(test.world); }  // the shared pool starts here, if not before
    // Taken after the first draw, so threads started for the shared pool are already counted and
    // only later ones would show.
    const std::uint64_t started = sdlbackend::WorkerPool::ThreadsStartedInProcess();
    for (int i = 0; i < 5; ++i) {
        // A new canvas each round, drawn twice with a step between, covers both making a
        // compositor and using it again.
        sdlbackend::OffscreenCanvas canvas(kWidth, kHeight);
        canvas.Draw(test.world);
        test.Step(1, 0.02f);
        canvas.Draw(test.world);
        // Shows that the draw had sparks to work on, so the unchanged thread count means
        // something.
        EXPECT_GT(canvas.sparksDrawn(), 100);
    }
    EXPECT_EQ(sdlbackend::WorkerPool::ThreadsStartedInProcess(), started);
}
