// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Settings/SettingsManager.h"

#include <gtest/gtest.h>

#include "engine/store/PreferenceStore.h"
#include "tests/support/TempFolder.h"

namespace {
using engine::PreferenceStore;
using game::SettingsManager;

// Checks that the settings accessors and the static preference store agree on keys, stored forms
// and defaults. The on/off settings go through one table of keys and function pointers, so a loop
// puts the same checks to each, while the version string is tested by itself. The store's state
// outlives a fixture, so every test resets it and opens it on its own folder first, then resets it
// again at the end.
class SettingsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PreferenceStore::ResetForTests();
        PreferenceStore::Open(folder.String());
    }
    void TearDown() override { PreferenceStore::ResetForTests(); }

    // Destroyed only after TearDown has run, so the store is reset while its folder still exists.
    testing_support::TempFolder folder;
};

struct Switch {
    const char* key;
    bool (*get)();
    void (*set)(bool);
    bool whenAbsent;
};

const Switch kSwitches[] = {
    {"VIBRATE", &SettingsManager::Vibrate, &SettingsManager::SetVibrate, true},
    {"FireworksShowMode", &SettingsManager::FireworksShowMode, &SettingsManager::SetFireworksShowMode, true},
    {"ScreenPinningMode", &SettingsManager::ScreenPinningMode, &SettingsManager::SetScreenPinningMode, false},
};

TEST_F(SettingsManagerTest, AFreshInstallHasVibrationAndTheShowOnAndPinningOff) {
    for (const auto& s : kSwitches) EXPECT_EQ(s.get(), s.whenAbsent) << s.key;
    EXPECT_EQ(SettingsManager::LastVersionRan(), "");
}

TEST_F(SettingsManagerTest, ASwitchIsOnExactlyWhenItsIntegerIsOne) {
    // 2, -1 and INT32_MAX tell a comparison with 1 from a plain non-zero test, which would read
    // them as on.
    const struct {
        std::int32_t stored;
        bool reads;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {INT32_MAX, false}};
    for (const auto& s : kSwitches)
        for (const auto& c : cases) {
            PreferenceStore::SetInt(s.key, c.stored);
            EXPECT_EQ(s.get(), c.reads) << s.key << " = " << c.stored;
        }
}

TEST_F(SettingsManagerTest, ASwitchStoresOneOrZeroUnderItsKey) {
    for (const auto& s : kSwitches) {
        s.set(false);
        EXPECT_TRUE(PreferenceStore::HasKey(s.key)) << s.key;
        // The fallback 99 is neither 0 nor 1, so a missing value can't pass for a stored one.
        EXPECT_EQ(PreferenceStore::GetInt(s.key, 99), 0) << s.key;
        EXPECT_FALSE(s.get()) << s.key;
        s.set(true);
        EXPECT_EQ(PreferenceStore::GetInt(s.key, 99), 1) << s.key;
        EXPECT_TRUE(s.get()) << s.key;
    }
}

TEST_F(SettingsManagerTest, AStringUnderASwitchKeyReadsAsTheDefault) {
    PreferenceStore::SetString("VIBRATE", "1");
    // Parsing "1" would turn pinning on; its default is off, so this key exposes a conversion that
    // VIBRATE, on by default, would hide.
    PreferenceStore::SetString("ScreenPinningMode", "1");
    EXPECT_TRUE(SettingsManager::Vibrate());
    EXPECT_FALSE(SettingsManager::ScreenPinningMode());
}

TEST_F(SettingsManagerTest, TheLastVersionIsStoredAsItIs) {
    SettingsManager::SetLastVersionRan(" 1.4.0-beta \n");
    EXPECT_EQ(PreferenceStore::GetString("LastVersionRan"), " 1.4.0-beta \n");
    EXPECT_EQ(SettingsManager::LastVersionRan(), " 1.4.0-beta \n");
}

TEST_F(SettingsManagerTest, SaveMakesTheSettingsOutliveTheRun) {
    // Each switch gets the opposite of its default, so a lost value shows after reopening.
    SettingsManager::SetVibrate(false);
    SettingsManager::SetFireworksShowMode(false);
    SettingsManager::SetScreenPinningMode(true);
    SettingsManager::SetLastVersionRan("1.0.0");
    SettingsManager::Save();
    EXPECT_FALSE(PreferenceStore::HasUnsavedChanges());

    PreferenceStore::ResetForTests();
    PreferenceStore::Open(folder.String());
    EXPECT_FALSE(SettingsManager::Vibrate());
    EXPECT_FALSE(SettingsManager::FireworksShowMode());
    EXPECT_TRUE(SettingsManager::ScreenPinningMode());
    EXPECT_EQ(SettingsManager::LastVersionRan(), "1.0.0");
}

}  // namespace
