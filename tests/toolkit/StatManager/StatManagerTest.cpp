// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Collections/DuplicateKeyError.h"
#include "toolkit/Messaging/Callback.h"
#include "toolkit/StatManager/Stat.h"
#include "toolkit/StatManager/StatManager.h"
#include "toolkit/StatManager/StatProvider.h"

using toolkit::Callback;
using toolkit::CallbackArgs;
using toolkit::Stat;
using toolkit::StatManager;
using toolkit::StatProvider;

namespace {

// Hands out the stats it holds; remembers the manager it was connected to.
struct Provider : StatProvider {
    // `into` is borrowed: the journal must outlive the provider, and null simply turns the journal
    // lines off.
    Provider(std::vector<std::shared_ptr<Stat>> held, std::vector<std::string>* into = nullptr, std::string name = "")
        : stats(std::move(held)), journal(into), tag(std::move(name)) {}
    // The vector is copied but its pointers are shared, so a later `SetValue` on a held stat
    // reaches whoever received the list. The counter lets tests tell how often the manager asked.
    std::vector<std::shared_ptr<Stat>> GetStats() override {
        ++asked;
        return stats;
    }
    void ConnectReference(StatManager& statManager) override {
        connected = &statManager;
        if (journal) journal->push_back("connect " + tag);
    }
    std::vector<std::shared_ptr<Stat>> stats;
    std::vector<std::string>* journal;
    std::string tag;
    StatManager* connected = nullptr;
    int asked = 0;
};

std::shared_ptr<Stat> MakeStat(const char* name, double value) { return std::make_shared<Stat>(name, value); }

// Doubles Defence after the sums and notes each step in a journal.
class Character : public StatManager {
public:
    // The journal pointer is set after the `StatManager` constructor has returned. A derived step
    // run from that base constructor would not reach this override, so the "specific" line
    // expected straight after `Create` depends on the recalculation coming once the object is
    // complete.
    Character(ConstructionKey key, const ProviderList& persistent, ProviderList& transient,
              std::vector<std::string>* journal = nullptr)
        : StatManager(key, persistent, transient), journal_(journal) {}

protected:
    // Works on the total already summed for this round, for example 1.5 becomes 3. A missing
    // Defence reads as 0 and stays 0.
    void SpecificRecalulate() override {
        Set("Defence", Get("Defence") * 2);
        if (journal_) journal_->push_back("specific");
    }

private:
    std::vector<std::string>* journal_;
};

// The lists point at the two providers beside them, so a copied Fixture would still refer to the
// original's providers. Default totals are Attack 10 + 2 = 12 and Defence 1.5 * 2 = 3.
struct Fixture {
    Provider base{{MakeStat("Attack", 10), MakeStat("Defence", 1.5)}};
    Provider bonus{{MakeStat("Attack", 2.7)}};
    StatManager::ProviderList persistent{&base};
    StatManager::ProviderList transient{&bonus};
};

TEST(StatManagerTest, SumsPersistentStatsWholeAndTransientOnesTruncated) {
    struct Case {
        double transientValue;
        double attack;
    };
    // Truncation goes toward zero: -2.9 counts as -2 and gives 8, where rounding down would give
    // 7. Values beyond the 32-bit range stop at its limits, and NaN counts as 0.
    const std::vector<Case> cases = {
        {2.7, 12},
        {-2.9, 8},
        {0.99, 10},
        {1e12, 10.0 + std::numeric_limits<std::int32_t>::max()},
        {-1e12, 10.0 + std::numeric_limits<std::int32_t>::min()},
        {std::nan(""), 10},
    };
    for (const auto& c : cases) {
        Fixture f;
        // Set before `Create`, because creation already sums the transient stats and no further
        // recalculation follows here.
        f.bonus.stats[0]->SetValue(c.transientValue);
        auto manager = StatManager::Create<Character>(f.persistent, f.transient);
        EXPECT_EQ(manager->Get("Attack"), c.attack) << c.transientValue;
        EXPECT_EQ(manager->Get("Defence"), 3) << "persistent fractions count, then the derived step doubles";
    }
    Fixture f;
    f.base.stats.push_back(MakeStat("Speed", 0.25));
    // The list holds plain pointers and owns nothing, so the test deletes this provider itself.
    // The manager must not recalculate after that.
    f.transient.push_back(new Provider({MakeStat("Luck", 3), MakeStat("Speed", 1)}));
    auto manager = StatManager::Create<Character>(f.persistent, f.transient);
    // 0.25 from the persistent side keeps its fraction and the transient 1 is added whole.
    EXPECT_EQ(manager->Get("Speed"), 1.25);
    EXPECT_EQ(manager->Get("Luck"), 3) << "a provider's new name makes a total";
    EXPECT_EQ(manager->Get("Nobody"), 0);
    delete f.transient.back();
}

TEST(StatManagerTest, EmptyProvidersAddNothing) {
    Provider none{{}};
    StatManager::ProviderList persistent{&none};
    // The same provider may stand in both lists.
    StatManager::ProviderList transient{&none};
    auto manager = StatManager::Create<Character>(persistent, transient);
    EXPECT_EQ(manager->Get("Attack"), 0);
    EXPECT_EQ(manager->Get("Defence"), 0);
}

TEST(StatManagerTest, ConstructionConnectsTransientProvidersAndRecalculatesOnce) {
    std::vector<std::string> journal;
    Provider persistentOne({MakeStat("Attack", 1)}, &journal, "persistent");
    Provider first({}, &journal, "first");
    Provider second({}, &journal, "second");
    StatManager::ProviderList persistent{&persistentOne};
    StatManager::ProviderList transient{&first, &second};
    auto manager = StatManager::Create<Character>(persistent, transient, &journal);
    // Connections follow list order and are finished before the derived step. The missing "connect
    // persistent" shows that persistent providers get no reference to the manager.
    EXPECT_EQ(journal, (std::vector<std::string>{"connect first", "connect second", "specific"}));
    EXPECT_EQ(first.connected, manager.get());
    EXPECT_EQ(persistentOne.connected, nullptr);
    EXPECT_EQ(persistentOne.asked, 1);
    manager->Recalculate();
    EXPECT_EQ(persistentOne.asked, 1) << "persistent providers are asked once";
    EXPECT_EQ(first.asked, 2) << "transient ones at every recalculation";
}

TEST(StatManagerTest, AfterRecalculateFiresOncePerCallAfterTheDerivedStep) {
    std::vector<std::string> journal;
    Fixture f;
    auto manager = StatManager::Create<Character>(f.persistent, f.transient, &journal);
    // Drops the "specific" line left by creation, so the journal holds just the two explicit
    // calls.
    journal.clear();
    // This event passes a null argument pointer, unlike `Stat::CHANGED`, so a handler has to check
    // before reading it.
    manager->On(StatManager::AFTER_RECALCULATE, Callback([&](const CallbackArgs* args) {
                    journal.push_back(args ? "after, with arguments" : "after");
                }));
    manager->Recalculate();
    manager->Recalculate();
    EXPECT_EQ(journal, (std::vector<std::string>{"specific", "after", "specific", "after"}));
}

TEST(StatManagerTest, PersistentChangeAnnouncesAtOnceButCountsAtTheNextRecalculation) {
    Fixture f;
    auto manager = StatManager::Create<Character>(f.persistent, f.transient);
    auto attack = manager->GetPersistentReference("Attack");
    // The manager hands back the provider's own stat object, not a copy, which is why setting it
    // below changes what the next sum sees.
    ASSERT_EQ(attack, f.base.stats[0]);
    std::vector<std::any> heard;
    // Copies the arguments out so they can be examined after the callback has returned.
    attack->On(Stat::CHANGED, Callback([&](const CallbackArgs* args) { heard = *args; }));
    attack->SetValue(15);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(std::any_cast<std::string>(heard[0]), "Attack");
    EXPECT_EQ(std::any_cast<double>(heard[1]), 15);
    // The third argument is the difference, new minus old: 15 - 10 = 5.
    EXPECT_EQ(std::any_cast<double>(heard[2]), 5);
    // Still the old total, 10 + 2. The change counts after `Recalculate`, as 15 + 2 = 17.
    EXPECT_EQ(manager->Get("Attack"), 12);
    manager->Recalculate();
    EXPECT_EQ(manager->Get("Attack"), 17);

    attack->SetValue(15);
    EXPECT_EQ(std::any_cast<double>(heard[2]), 0) << "an unchanged value still announces";

    // Subscribed to the stat, the manager follows it.
    attack->On(Stat::CHANGED, Callback(static_cast<StatManager*>(manager.get()), &StatManager::Recalculate));
    // No explicit recalculation here: the announcement triggers it, giving 20 + 2 = 22.
    attack->SetValue(20);
    EXPECT_EQ(manager->Get("Attack"), 22);
}

TEST(StatManagerTest, SetAndAddLastUntilTheNextRecalculation) {
    Fixture f;
    auto manager = StatManager::Create<Character>(f.persistent, f.transient);
    // `Set` replaces the total 12, and `Add` builds on that for 105. Adding to the unknown Mana
    // starts from 0.
    manager->Set("Attack", 100);
    manager->Add("Attack", 5);
    manager->Add("Mana", 2);
    EXPECT_EQ(manager->Get("Attack"), 105);
    EXPECT_EQ(manager->Get("Mana"), 2);
    // Totals are rebuilt from the providers, so Attack returns to 12 and Mana, which no provider
    // supplies, reads 0 again.
    manager->Recalculate();
    EXPECT_EQ(manager->Get("Attack"), 12);
    EXPECT_EQ(manager->Get("Mana"), 0);
}

TEST(StatManagerTest, TransientListIsTheCallersOwn) {
    Fixture f;
    auto manager = StatManager::Create<Character>(f.persistent, f.transient);
    Provider later{{MakeStat("Attack", 4)}};
    // The manager reads the caller's list itself, so an entry pushed later joins at the next
    // recalculation: 12 + 4 = 16. The list must therefore live as long as the manager
    // recalculates.
    f.transient.push_back(&later);
    EXPECT_EQ(manager->Get("Attack"), 12);
    manager->Recalculate();
    EXPECT_EQ(manager->Get("Attack"), 16);
}

TEST(StatManagerTest, PersistentNamesMustBeDistinct) {
    Provider twice{{MakeStat("Attack", 1), MakeStat("Attack", 2)}};
    StatManager::ProviderList persistent{&twice};
    StatManager::ProviderList transient;
    // Persistent stats are gathered during creation, so a repeated name already fails there, even
    // within a single provider.
    EXPECT_THROW(StatManager::Create<Character>(persistent, transient), toolkit::DuplicateKeyError);

    Fixture f;
    auto manager = StatManager::Create<Character>(f.persistent, f.transient);
    // Defence came from the base provider, so names must also be distinct between provided stats
    // and those added by hand.
    EXPECT_THROW(manager->AddPersistent(MakeStat("Defence", 1)), toolkit::DuplicateKeyError);
    manager->AddPersistent(MakeStat("Mana", 1));
    // An unknown name yields null rather than an exception, so callers must check the pointer.
    EXPECT_EQ(manager->GetPersistentReference("Nobody"), nullptr);
    manager->Recalculate();
    EXPECT_EQ(manager->Get("Mana"), 1);
}

}  // namespace
