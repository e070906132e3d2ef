// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the settings store: files of 50,000 to 300,000 entries (half integers, half strings;
// the largest near the 16 MB a settings file may hold), each written by the store and opened
// again five times. Time per entry stays flat when reading is linear.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"

int RunPreferencesBench(int, char**) {
    using Clock = std::chrono::steady_clock;
    engine::Log::SetEcho(false);
    std::string folder = (std::filesystem::temp_directory_path() / "fireworks-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return 1;
    std::printf("%-10s %12s %12s %14s\n", "entries", "file bytes", "open ms", "ns per entry");
    int status = 0;
    for (const int entries : {50'000, 100'000, 200'000, 300'000}) {
        engine::PreferenceStore::ResetForTests();
        engine::PreferenceStore::Open(folder);
        engine::PreferenceStore::DeleteAll();
        for (int i = 0; i < entries; ++i) {
            const std::string key = "key" + std::to_string(i);
            if (i % 2 == 0)
                engine::PreferenceStore::SetInt(key, i);
            else
                engine::PreferenceStore::SetString(key, "value " + std::to_string(i));
        }
        if (!engine::PreferenceStore::Close()) status = 1;
        double best = 1e300;
        for (int run = 0; run < 5; ++run) {
            engine::PreferenceStore::ResetForTests();
            const auto start = Clock::now();
            if (!engine::PreferenceStore::Open(folder)) status = 1;
            best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        if (engine::PreferenceStore::GetInt("key0", -1) != 0) status = 1;
        const auto bytes = std::filesystem::file_size(std::filesystem::path(folder) / engine::PreferenceStore::kFileName);
        std::printf("%-10d %12ju %12.1f %14.0f\n", entries, static_cast<std::uintmax_t>(bytes), best,
                    best * 1e6 / entries);
    }
    engine::PreferenceStore::ResetForTests();
    std::filesystem::remove_all(folder);
    if (status != 0) std::fprintf(stderr, "a store did not save or open as it should\n");
    return status;
}
