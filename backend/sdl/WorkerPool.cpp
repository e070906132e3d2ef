// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#if defined(__linux__)
#include <sched.h>
#endif

// The page is built without pthreads: there a thread could not start.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define FIREWORKS_NO_THREADS 1
#endif

namespace sdlbackend {
namespace {
std::atomic<std::uint64_t> threadsStarted{0};
}  // namespace

std::uint64_t WorkerPool::ThreadsStartedInProcess() { return threadsStarted.load(); }

int WorkerPool::DefaultThreads() {
#if defined(FIREWORKS_NO_THREADS)
    return 1;
#else
    if (const char* given = std::getenv("FIREWORKS_THREADS"); given && *given) {
        char* end = nullptr;
        const long n = std::strtol(given, &end, 10);
        if (end && *end == '\0' && n >= 1) return static_cast<int>(std::min<long>(n, kMaxThreads));
    }
    int cores = 0;
#if defined(__linux__)
    // The cores this process may use (taskset, a container's limit), not all the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
#endif
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    // Past this many a frame's bands are too few to share and memory is the limit, not the cores.
    constexpr int kDefaultCap = 8;
    return std::clamp(cores, 1, kDefaultCap);
#endif
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(DefaultThreads());
    return pool;
}

WorkerPool::WorkerPool(int threads) : threads_(std::clamp(threads, 1, kMaxThreads)) {
#if defined(FIREWORKS_NO_THREADS)
    threads_ = 1;
#endif
    workers_.reserve(static_cast<std::size_t>(threads_ - 1));
    for (int lane = 1; lane < threads_; ++lane) {
        workers_.emplace_back([this, lane] { Work(lane); });
        ++threadsStarted;
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void WorkerPool::RunErased(int count, void* job, Trampoline call) {
    if (count <= 0) return;
    if (workers_.empty() || count == 1) {
        for (int piece = 0; piece < count; ++piece) call(job, piece, 0);
        return;
    }
    std::lock_guard<std::mutex> turn(turn_);
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = job;
        call_ = call;
        count_ = count;
        next_ = 0;
        finished_ = 0;
        generation = ++generation_;
    }
    wake_.notify_all();
    TakePieces(0, generation);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return finished_ == count_; });
}

void WorkerPool::TakePieces(int lane, std::uint64_t generation) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A thread that wakes after its job has ended finds nothing left of it.
    while (generation_ == generation && next_ < count_) {
        const int piece = next_++;
        void* job = job_;
        const Trampoline call = call_;
        lock.unlock();
        call(job, piece, lane);
        lock.lock();
        if (++finished_ == count_) done_.notify_one();
    }
}

void WorkerPool::Work(int lane) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
        }
        TakePieces(lane, seen);
    }
}

}  // namespace sdlbackend
