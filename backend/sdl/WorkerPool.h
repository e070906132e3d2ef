// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A few threads kept for the whole run that share out numbered pieces of one job: the CPU
// compositor hands them bands of the frame. Starting threads per frame would cost more than
// a band takes, so they are started once and wait between jobs.
//
// Run(count, job) calls job(piece, lane) for every piece in [0, count), on the calling thread
// and the pool's threads at once, and returns when every piece is done. lane (0..threads()-1)
// names which thread runs it, for per-thread scratch; pieces are handed out in order, one at a
// time, to whichever thread is free. With one thread (one core, or a build without threads:
// the page) everything runs on the caller, and no thread is started.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace sdlbackend {

class WorkerPool {
public:
    // threads counts the caller too; below 1 is 1. Capped at kMaxThreads.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    static constexpr int kMaxThreads = 64;
    // FIREWORKS_THREADS when set to a whole number, else the cores this process may run on.
    static int DefaultThreads();
    // The process's pool of DefaultThreads(), started on first use and kept until exit. Jobs
    // from several threads take turns.
    static WorkerPool& Shared();

    int threads() const { return threads_; }
    // Threads started by every pool of the process so far: a pool starts threads() - 1 when it
    // is made and none after, however many jobs it runs.
    static std::uint64_t ThreadsStartedInProcess();

    template <class Job>
    void Run(int count, Job&& job) {
        RunErased(count, &job, [](void* j, int piece, int lane) { (*static_cast<Job*>(j))(piece, lane); });
    }

private:
    using Trampoline = void (*)(void*, int, int);
    void RunErased(int count, void* job, Trampoline call);
    void Work(int lane);
    // Takes pieces of job `generation` until none are left.
    void TakePieces(int lane, std::uint64_t generation);

    int threads_ = 1;
    std::vector<std::thread> workers_;
    std::mutex turn_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    // The current job, guarded by mutex_; generation_ counts jobs so a worker runs each once.
    std::uint64_t generation_ = 0;
    void* job_ = nullptr;
    Trampoline call_ = nullptr;
    int count_ = 0;
    int next_ = 0;      // the next piece to hand out
    int finished_ = 0;  // pieces done
    bool quit_ = false;
};

}  // namespace sdlbackend
