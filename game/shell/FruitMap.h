// FruitData and FruitMap: what a board knows of each of its sprites. Both boards keep one
// FruitMap (their m_mapFruit) from every fruit, key or block sprite on the board to its
// record; the hit tests walk it, so its order decides which of two touched sprites wins.
//
// The map is ordered by the sprite's creation serial (engine::Node::getSerial), which is
// the order in which the sprites were made: every run walks it the same way, which an
// order by pointer would not. An entry holds a reference to its sprite, so a sprite taken
// off the layer lives on until its entry is erased.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

// A board sprite's record: four signed 32-bit integers. On the classic board: the fruit
// kind (keys 99 placed, 9 refilled; wooden blocks their negative code), the cell's cube
// code it was placed with, and where it was made. The slice board gives them its own
// meanings.
struct FruitData {
    std::int32_t type = 0;
    std::int32_t cube = 0;
    std::int32_t posX = 0;
    std::int32_t posY = 0;
};

// One entry: the sprite (kept alive by the entry) and its record.
struct FruitEntry {
    engine::RefPtr<engine::Node> sprite;
    FruitData data;
};

class FruitMap {
public:
    using Entries = std::map<std::uint64_t, FruitEntry>;  // by creation serial
    using iterator = Entries::iterator;
    using const_iterator = Entries::const_iterator;

    // The entry of a sprite, or end() (also for null).
    iterator find(const engine::Node* sprite);
    const_iterator find(const engine::Node* sprite) const;
    bool contains(const engine::Node* sprite) const { return find(sprite) != end(); }
    // Adds the sprite with its record, or gives a sprite already there the new record.
    // A null sprite is not added.
    void insert(engine::Node* sprite, const FruitData& data);
    // Forgets the sprite (nothing when it is not there); the entry's reference goes with it.
    void erase(const engine::Node* sprite);
    iterator erase(iterator it) { return m_entries.erase(it); }
    void clear() { m_entries.clear(); }

    // In creation order; an entry is (serial, FruitEntry).
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

private:
    Entries m_entries;
};
