// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a whole regular file that the program was told to read (settings, an input script).
// It is opened without blocking, so that a FIFO at the path is refused as "not a regular file"
// rather than waiting for a writer, and never read past maxBytes (the file may grow meanwhile).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class RegularFileRead { Read, CannotOpen, NotRegular, TooLarge, CannotRead };

// On CannotOpen and CannotRead, error holds the errno (ENOENT when the file is absent). With
// followLinks false a symbolic link at the path is not opened (CannotOpen with ELOOP).
RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, int& error,
                                bool followLinks = true);

// Why a read gave nothing, for a message: "not a regular file", "larger than 64 MB", the
// system's reason ("No such file or directory"). Empty for Read.
std::string WhyNotRead(RegularFileRead result, std::size_t maxBytes, int error);

// Replaces the file at path with bytes so that at every moment the path names either the whole
// old file or the whole new one: written to a file of this call's own beside it
// ("<path>.new-<process>-<count>", never one already there), synced, renamed over the path, and
// the folder synced (where the file system allows) so that the rename itself lasts. Empty on
// success, else the reason; nothing is left beside the path on failure.
std::string ReplaceRegularFile(const std::string& path, std::string_view bytes);

// A name beside path for a damaged file set aside, that taken says nothing uses yet:
// NAME-damaged-20250101-120000[-N].EXT, the time being now's local time.
std::string DamagedAsideName(const std::string& path, const std::function<bool(const std::string&)>& taken);

}  // namespace engine
