// TargetTable: items (timers, actions) kept per target, with lazy compaction.
//
// Targets keep the order of their first item and are retained while they have items.
// Removing is marking: an item marked during an update stays in place (an index loop over
// the lists stays valid) and is dropped when the update ends; outside an update the
// owner calls settle() after marking, which drops that target's marked items and, when it
// has none left, the target itself, leaving its slot empty. Tearing down a scene removes
// node after node, so settling one target must not walk every target: empty slots are
// swept only when they outnumber the live ones. Dropped items and targets are released
// after the lists are consistent again, since releasing one may destroy something whose
// destructor comes back to the table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

template <class Target, class Item>
class TargetTable {
public:
    struct Running {
        Item item;
        bool removed = false;
        bool fresh = false;  // added during the current update: waits for the next one
    };
    struct Entry {
        RefPtr<Target> target;
        std::vector<Running> running;
        bool paused = false;
    };

    TargetTable() = default;
    TargetTable(const TargetTable&) = delete;
    TargetTable& operator=(const TargetTable&) = delete;

    Entry* find(const Target* target) const {
        auto it = m_index.find(target);
        return it == m_index.end() ? nullptr : it->second;
    }

    // The target's entry; a target without one is appended, retained, paused as given.
    Entry& entryFor(Target* target, bool paused) {
        if (Entry* e = find(target)) return *e;
        auto e = std::make_unique<Entry>();
        e->target = target;
        e->paused = paused;
        Entry* raw = e.get();
        m_index[target] = raw;
        m_entries.push_back(std::move(e));
        return *raw;
    }

    // Appends an item to a target's list; added during an update, it first runs on the next.
    void add(Entry& entry, Item item) {
        entry.running.push_back(Running{std::move(item), false, m_updating});
    }

    // After marking items of one target removed: outside an update, drops them now.
    void settle(Entry& entry) {
        if (!m_updating) compactEntry(entry);
    }
    // After marking items of many targets removed: outside an update, drops them now.
    void settleAll() {
        if (!m_updating) compact();
    }

    void setPaused(const Target* target, bool paused) {
        if (Entry* e = find(target)) e->paused = paused;
    }
    bool isPaused(const Target* target) const {
        Entry* e = find(target);
        return e && e->paused;
    }

    static size_t liveCount(const Entry& entry) {
        return static_cast<size_t>(std::count_if(entry.running.begin(), entry.running.end(),
                                                 [](const Running& r) { return !r.removed; }));
    }
    size_t liveCount(const Target* target) const {
        Entry* e = find(target);
        return e ? liveCount(*e) : 0;
    }
    size_t liveCount() const {
        size_t n = 0;
        for (auto& e : m_entries) n += liveCount(*e);
        return n;
    }

    // Calls visit(entry) for every entry, empty slots included, in order.
    template <class Visit>
    void forEachEntry(Visit&& visit) {
        for (auto& e : m_entries) visit(*e);
    }

    // One update: step(entry, index) for every live item that was there when it began,
    // target by target in order; a paused target is skipped, and one paused by a step
    // stops there. Targets and items added meanwhile are appended, so the index loops
    // stay valid; removals are only marked until the end, when everything is compacted.
    template <class Step>
    void update(Step&& step) {
        m_updating = true;
        for (auto& e : m_entries)
            for (auto& r : e->running) r.fresh = false;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            Entry* e = m_entries[i].get();
            if (e->paused) continue;
            RefPtr<Target> keepTarget = e->target;
            for (size_t j = 0; j < e->running.size(); ++j) {
                if (e->running[j].removed || e->running[j].fresh) continue;
                step(*e, j);
                if (e->paused) break;
            }
        }
        m_updating = false;
        compact();
    }

    // Entries in the table, empty slots included.
    size_t entryCount() const { return m_entries.size(); }

private:
    // Empty slots left before a sweep may be considered.
    static constexpr size_t kSweepSlack = 64;

    // Moves the marked items of a list to dead, keeping the order of the rest.
    static void dropRemoved(std::vector<Running>& running, std::vector<Item>& dead) {
        auto out = running.begin();
        for (auto it = running.begin(); it != running.end(); ++it) {
            if (it->removed) {
                dead.push_back(std::move(it->item));
            } else {
                if (out != it) *out = std::move(*it);
                ++out;
            }
        }
        running.erase(out, running.end());
    }

    void compactEntry(Entry& entry) {
        std::vector<Item> deadItems;
        RefPtr<Target> deadTarget;
        dropRemoved(entry.running, deadItems);
        if (entry.running.empty() && entry.target) {
            m_index.erase(entry.target.get());
            deadTarget = std::move(entry.target);
            entry.target.reset();
            ++m_emptySlots;
        }
        // Sweeping only when empty slots outnumber the targets keeps a run of removals
        // without an update in time proportional to the removals.
        if (m_emptySlots > kSweepSlack && m_emptySlots * 2 > m_entries.size()) compact();
        deadItems.clear();
        deadTarget.reset();
    }

    // Drops every marked item, every target without items and every empty slot.
    void compact() {
        std::vector<Item> deadItems;
        for (auto& e : m_entries) dropRemoved(e->running, deadItems);
        std::vector<std::unique_ptr<Entry>> deadEntries;
        for (auto& e : m_entries) {
            if (e->running.empty()) {
                if (e->target) m_index.erase(e->target.get());
                deadEntries.push_back(std::move(e));
            }
        }
        m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), nullptr), m_entries.end());
        m_emptySlots = 0;
        deadItems.clear();
        deadEntries.clear();
    }

    std::vector<std::unique_ptr<Entry>> m_entries;  // in order of first item
    std::unordered_map<const Target*, Entry*> m_index;
    size_t m_emptySlots = 0;
    bool m_updating = false;
};

}  // namespace engine
