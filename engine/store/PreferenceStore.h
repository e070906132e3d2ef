// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preference store: 32-bit integers and strings under string keys, read and written in
// memory and persisted by an explicit flush (Save) to one file in a folder, by default
// Application::persistentDataPath().
//
// Keys and string values are arbitrary bytes (quotes, line feeds, NUL, non-UTF-8 all round-trip).
// One key holds one value: setting an integer under a key that held a string replaces it, and
// reading a key as the other kind gives the caller's default.
//
// Crash safety: a flush writes a new file beside the old one, syncs it, renames it over the old
// one and syncs the folder, so a crash or power cut at any moment leaves either the old or the
// new settings on disk. A file that cannot be parsed (or that is not a regular file, nests
// deeper than the format does or is larger than 16 MB) is moved aside under a new name (never
// deleted), a warning names both files, and the store starts empty, so every reader gets its
// default. A file that is there
// but cannot be read (no permission, an I/O error) may still be good: it stays where it is, one
// warning says so, and the store runs on the defaults for this run without saving over it.
//
// Sharing: copies of the app may open, read and save one folder at once. Each flush writes a file
// of its own (preferences.json.new-<process>-<count>) and holds an advisory lock on kLockFileName
// from creating it to renaming it, so writers take turns and a reader only ever finds a complete
// file. A flush merges: with the lock held it reads the file as it is now and writes over it only
// the keys this copy set or deleted since it last read the file (a key both copies changed is
// the later flush's), and the store then holds what it wrote, so no copy undoes another's
// changes. DeleteAll deletes the keys this copy knows; one another copy made since stays. A file that reads as damaged is read again with the lock held before
// it is moved aside, so a flush in progress is never mistaken for damage. What a killed flush left
// is removed once no copy holds the lock. Opening never waits for a writer, except to read a
// damaged-looking file again.
//
// Lifetime: the store opens itself on first use (or explicitly with Open) and stays open for the
// run; Close flushes what was set since the last flush, and the app calls it on a normal quit.
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
public:
    static constexpr std::string_view kFileName = "preferences.json";
    // Beside the file, made when first needed and never removed, since a copy of the app that
    // holds a lock on it would then lock a file the next copy no longer finds. A symbolic link
    // there is not followed: flushes fail (with an error) rather than make a file elsewhere.
    static constexpr std::string_view kLockFileName = "preferences.json.lock";

    // Loads the store from kFileName in the folder, after closing (and so flushing) a store that
    // is open. Returns false when a file was there but damaged (it is moved aside with a warning)
    // or unreadable (left, and not saved over in this run); the store then starts empty. An absent
    // file is a fresh start and returns true.
    static bool Open(const std::string& folder);
    // Flushes changes made since the last flush and forgets the in-memory values; the next use
    // opens the store again. Returns false when that flush failed.
    static bool Close();
    static bool IsOpen();
    // The file the store reads and writes; opens the store when it is not open.
    static std::string FilePath();

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes every pending change to the file now; with nothing pending it writes nothing.
    // On failure logs an error naming the file and the reason, keeps the changes pending
    // (a later Save or Close tries again) and returns false; so it does when the file would be
    // larger than the 16 MB a settings file may hold. While a file that could not be
    // read or moved aside must not be written over, returns false without a word more.
    static bool Save();
    // True when values changed since the last successful flush.
    static bool HasUnsavedChanges();

    // Tests: forget everything in memory without writing; the next use opens the store again.
    static void ResetForTests();
};

}  // namespace engine
