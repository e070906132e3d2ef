// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace engine {

// Reads a whole file into memory under a size limit, and replaces one by writing a sibling file
// and renaming it over the path. Both report failure through return values, and the caller passes
// a read's result and errno on to WhyNotRead for the wording. A read appends to the caller's text,
// so what was there stays, and a read that fails midway leaves the part already appended.
// DamagedAsideName only picks a free name and moves nothing.
RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, int& error,
                                bool followLinks) {
    // O_NONBLOCK changes nothing for reading a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        error = errno;
        return RegularFileRead::CannotOpen;
    }
    // The descriptor has no owning object, so each early return after the open goes through here
    // to close it. Callers set error first, because close may change errno.
    auto fail = [fd](RegularFileRead result) {
        ::close(fd);
        return result;
    };
    struct stat info {};
    // Checks the opened descriptor, not the path, so the file examined is the one then read, even
    // if the path is renamed meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return fail(RegularFileRead::NotRegular);
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return fail(RegularFileRead::TooLarge);
    text.reserve(text.size() + static_cast<std::size_t>(info.st_size));
    // The limit counts only the bytes added by this call, not what text held before.
    const std::size_t start = text.size();
    char buffer[65536];
    // Runs on while exactly maxBytes have arrived, since only a further read tells the end of the
    // file from one that grew. With maxBytes 100 and 150 bytes now present, the read takes all 150
    // and the result is TooLarge.
    while (text.size() - start <= maxBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = errno;
            return fail(RegularFileRead::CannotRead);
        }
    }
    ::close(fd);
    return text.size() - start > maxBytes ? RegularFileRead::TooLarge : RegularFileRead::Read;
}

std::string WhyNotRead(RegularFileRead result, std::size_t maxBytes, int error) {
    switch (result) {
        case RegularFileRead::Read: return {};
        case RegularFileRead::NotRegular: return "not a regular file";
        case RegularFileRead::TooLarge:
            // The shift rounds down: 67108864 gives "64 MB", and 1572864 gives "1 MB".
            return maxBytes >= (1u << 20) ? "larger than " + std::to_string(maxBytes >> 20) + " MB"
                                          : "larger than " + std::to_string(maxBytes) + " bytes";
        case RegularFileRead::CannotOpen:
        case RegularFileRead::CannotRead: return std::strerror(error);
    }
    return {};
}

namespace {
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked, so the rest is offered again until none is left.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
}  // namespace

std::string ReplaceRegularFile(const std::string& path, std::string_view bytes) {
    static unsigned count = 0;
    std::string aside;
    int fd = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id keeps two processes apart and the count keeps calls within one process
        // apart. O_EXCL below makes a leftover file of the same name fail with EEXIST, and the
        // next count is tried.
        aside = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
        fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0) return "cannot create \"" + aside + "\": " + std::strerror(errno);
    // The data must reach the disk before the rename, or a crash could leave the path naming an
    // incomplete file.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    // A failed close counts as a failed write, but does not replace an earlier error.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(aside.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(aside.c_str());
        return std::strerror(error);
    }
    // A folder that cannot be synced is no reason to fail: the file's own data is synced already.
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare name such as "save.dat" has no parent part, and its folder is the current one.
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

std::string DamagedAsideName(const std::string& path, const std::function<bool(const std::string&)>& taken) {
    const std::filesystem::path original(path);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Only the last extension is split off: "a.tar.gz" becomes "a.tar-damaged-<stamp>.gz".
    const std::string base = original.stem().string() + "-damaged-" + stamp;
    // The first candidate has no number and the second ends in "-2". The loop ends only when taken
    // returns false.
    for (int n = 1;; ++n) {
        const auto candidate =
            original.parent_path() / (base + (n == 1 ? "" : "-" + std::to_string(n)) + original.extension().string());
        if (!taken(candidate.string())) return candidate.string();
    }
}

}  // namespace engine
