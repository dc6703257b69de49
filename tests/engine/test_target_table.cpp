// The per-target table under the scheduler and the action manager: the order targets are
// stepped in, marks during an update, pausing from a step, the sweep of empty slots after a
// run of removals, and items released only once the table is consistent again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/TargetTable.h"

namespace {

struct Thing : engine::Ref {};

// An item that says when it is destroyed (a moved-from one says nothing).
struct Probe {
    std::string name;
    std::function<void(const std::string&)> onDestroy;
    Probe(std::string n, std::function<void(const std::string&)> f)
        : name(std::move(n)), onDestroy(std::move(f)) {}
    Probe(Probe&& o) noexcept : name(std::move(o.name)), onDestroy(std::exchange(o.onDestroy, nullptr)) {}
    Probe& operator=(Probe&& o) noexcept {
        name = std::move(o.name);
        onDestroy = std::exchange(o.onDestroy, nullptr);
        return *this;
    }
    ~Probe() {
        if (onDestroy) onDestroy(name);
    }
};

using Table = engine::TargetTable<Thing, std::string>;

engine::RefPtr<Thing> thing() {
    return engine::RefPtr<Thing>::adopt(new Thing);
}

std::vector<std::string> stepAll(Table& table, const std::function<void(Table::Entry&, size_t)>& also = {}) {
    std::vector<std::string> seen;
    table.update([&](Table::Entry& e, size_t j) {
        seen.push_back(e.running[j].item);
        if (also) also(e, j);
    });
    return seen;
}

TEST(TargetTableTest, StepsTargetsInOrderOfTheirFirstItemAndAReturningTargetGoesLast) {
    Table table;
    auto a = thing(), b = thing();
    table.add(table.entryFor(a.get(), false), "a1");
    table.add(table.entryFor(b.get(), false), "b1");
    table.add(table.entryFor(a.get(), false), "a2");
    EXPECT_EQ(stepAll(table), (std::vector<std::string>{"a1", "a2", "b1"}));

    // a loses every item (its slot empties), then comes back: it now follows b.
    for (auto& r : table.find(a.get())->running) r.removed = true;
    table.settle(*table.find(a.get()));
    EXPECT_EQ(table.find(a.get()), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 1u) << "a target without items is no longer retained";
    table.add(table.entryFor(a.get(), false), "a3");
    EXPECT_EQ(stepAll(table), (std::vector<std::string>{"b1", "a3"}));
}

TEST(TargetTableTest, DuringAnUpdateAddsWaitAndRemovalsAreMarkedUntilItEnds) {
    Table table;
    auto a = thing(), b = thing(), c = thing();
    table.add(table.entryFor(a.get(), false), "a1");
    table.add(table.entryFor(a.get(), false), "a2");
    table.add(table.entryFor(b.get(), false), "b1");
    auto seen = stepAll(table, [&](Table::Entry& e, size_t j) {
        if (e.running[j].item != "a1") return;
        table.add(e, "a-new");                            // same target, waits
        table.add(table.entryFor(c.get(), false), "c1");  // new target, waits
        auto& bs = table.find(b.get())->running;          // b's item is marked and skipped
        bs[0].removed = true;
        table.settle(*table.find(b.get()));  // during an update: only marked
        EXPECT_NE(table.find(b.get()), nullptr);
        EXPECT_EQ(table.find(b.get())->running.size(), 1u);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(table.find(b.get()), nullptr) << "the end of the update drops a target left without items";
    EXPECT_EQ(stepAll(table), (std::vector<std::string>{"a1", "a2", "a-new", "c1"}));
    EXPECT_EQ(table.liveCount(), 4u);
}

TEST(TargetTableTest, APausedTargetIsSkippedAndOnePausedByAStepStopsThere) {
    Table table;
    auto a = thing(), b = thing(), c = thing();
    table.add(table.entryFor(a.get(), true), "a1");  // paused from its first item
    for (const char* s : {"b1", "b2", "b3"}) table.add(table.entryFor(b.get(), false), s);
    table.add(table.entryFor(c.get(), false), "c1");
    auto seen = stepAll(table, [&](Table::Entry& e, size_t j) {
        if (e.running[j].item == "b2") table.setPaused(b.get(), true);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"b1", "b2", "c1"}));
    EXPECT_TRUE(table.isPaused(a.get()));
    table.setPaused(a.get(), false);
    table.setPaused(b.get(), false);
    EXPECT_EQ(stepAll(table), (std::vector<std::string>{"a1", "b1", "b2", "b3", "c1"}));
}

TEST(TargetTableTest, ARunOfRemovalsOutsideAnUpdateKeepsTheTableSmall) {
    // Tearing down a scene removes one node after another with no update in between:
    // the empty slots they leave must be swept, not kept until the next frame.
    Table table;
    std::vector<engine::RefPtr<Thing>> things;
    for (int i = 0; i < 1000; ++i) {
        things.push_back(thing());
        table.add(table.entryFor(things.back().get(), false), "x");
    }
    for (size_t i = 0; i < things.size(); ++i) {
        Table::Entry* e = table.find(things[i].get());
        ASSERT_NE(e, nullptr);
        e->running[0].removed = true;
        table.settle(*e);
        const size_t live = things.size() - i - 1;
        ASSERT_EQ(table.liveCount(), live);
        const size_t empty = table.entryCount() - live;
        ASSERT_LE(empty, std::max<size_t>(64, live)) << "after " << i + 1 << " removals";
    }
    EXPECT_EQ(things[0]->getReferenceCount(), 1u);
}

TEST(TargetTableTest, ADroppedItemIsReleasedOnlyOnceTheTableIsConsistent) {
    // Releasing an item may destroy something whose destructor comes back to the table:
    // by then the item is gone from its list and its emptied target from the index.
    engine::TargetTable<Thing, Probe> table;
    auto a = thing(), b = thing();
    std::vector<std::string> log;
    auto report = [&](const std::string& name) {
        auto* ea = table.find(a.get());
        log.push_back(name + ": a " + (ea ? std::to_string(ea->running.size()) : "gone") + ", live " +
                      std::to_string(table.liveCount()));
    };
    table.add(table.entryFor(a.get(), false), Probe("a1", report));
    table.add(table.entryFor(a.get(), false), Probe("a2", report));
    table.add(table.entryFor(b.get(), false), Probe("b1", report));

    table.find(a.get())->running[0].removed = true;
    table.settle(*table.find(a.get()));
    table.find(a.get())->running[0].removed = true;
    table.settle(*table.find(a.get()));
    table.find(b.get())->running[0].removed = true;
    table.update([](auto&, size_t) {});
    EXPECT_EQ(log, (std::vector<std::string>{"a1: a 1, live 2", "a2: a gone, live 1", "b1: a gone, live 0"}));
}

}  // namespace
