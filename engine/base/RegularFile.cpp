// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {

RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, int& error,
                                bool followLinks) {
    // O_NONBLOCK changes nothing for reading a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        error = errno;
        return RegularFileRead::CannotOpen;
    }
    auto fail = [fd](RegularFileRead result) {
        ::close(fd);
        return result;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return fail(RegularFileRead::NotRegular);
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return fail(RegularFileRead::TooLarge);
    text.reserve(text.size() + static_cast<std::size_t>(info.st_size));
    const std::size_t start = text.size();
    char buffer[65536];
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
            return maxBytes >= (1u << 20) ? "larger than " + std::to_string(maxBytes >> 20) + " MB"
                                          : "larger than " + std::to_string(maxBytes) + " bytes";
        case RegularFileRead::CannotOpen:
        case RegularFileRead::CannotRead: return std::strerror(error);
    }
    return {};
}

}  // namespace engine
