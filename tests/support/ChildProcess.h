// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A forked copy of the test process that runs one function and reports what it returns, for what
// needs a process of its own: another copy of the app on the same files, or a call that may hang
// or crash.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace testing_support {

class ChildProcess {
public:
    // The child runs body and exits at once (no destructors, no test framework), so body must
    // not use assertions; its report is what body returns.
    explicit ChildProcess(const std::function<std::string()>& body) {
        int report[2];
        if (::pipe(report) != 0) throw std::runtime_error("cannot make a pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("cannot fork");
        if (pid_ == 0) {
            ::close(report[0]);
            std::string text;
            try {
                text = body();
            } catch (const std::exception& e) {
                text = std::string("exception: ") + e.what();
            }
            for (std::size_t done = 0; done < text.size();) {
                const ssize_t n = ::write(report[1], text.data() + done, text.size() - done);
                if (n <= 0) ::_exit(3);
                done += static_cast<std::size_t>(n);
            }
            ::_exit(0);
        }
        ::close(report[1]);
        report_ = report[0];
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (report_ >= 0) ::close(report_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }

    // True once the child has finished its report (or died).
    bool HasReported() const {
        pollfd entry{report_, POLLIN, 0};
        return ::poll(&entry, 1, 0) > 0;
    }

    // Waits for the child to end and gives its report, or "crashed: signal N" / "exit status N".
    // The guard only keeps a hanging child from hanging the test: a child still running after
    // it is killed and reports "hung".
    std::string Finish(std::chrono::seconds guard = std::chrono::seconds(120)) {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        std::string text;
        bool hung = false;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{report_, POLLIN, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
            if (ready == 0) {
                ::kill(pid_, SIGKILL);
                hung = true;
                break;
            }
            if (ready < 0) continue;  // interrupted
            char buffer[4096];
            const ssize_t n = ::read(report_, buffer, sizeof buffer);
            if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0) break;
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (hung) return "hung";
        if (WIFSIGNALED(status)) return "crashed: signal " + std::to_string(WTERMSIG(status));
        if (WEXITSTATUS(status) != 0) return "exit status " + std::to_string(WEXITSTATUS(status));
        return text;
    }

private:
    pid_t pid_ = -1;
    int report_ = -1;
};

}  // namespace testing_support
