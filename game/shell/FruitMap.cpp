#include "game/shell/FruitMap.h"

namespace {

// The entry of a sprite in either constness of the map.
template <class Entries>
auto findSprite(Entries& entries, const engine::Node* sprite) {
    if (!sprite) return entries.end();
    auto it = entries.find(sprite->getSerial());
    // A serial belongs to one node only, but be sure the entry is that sprite.
    if (it != entries.end() && it->second.sprite.get() != sprite) return entries.end();
    return it;
}

}  // namespace

FruitMap::iterator FruitMap::find(const engine::Node* sprite) {
    return findSprite(m_entries, sprite);
}

FruitMap::const_iterator FruitMap::find(const engine::Node* sprite) const {
    return findSprite(m_entries, sprite);
}

void FruitMap::insert(engine::Node* sprite, const FruitData& data) {
    if (sprite) m_entries[sprite->getSerial()] = FruitEntry{engine::RefPtr<engine::Node>(sprite), data};
}

void FruitMap::erase(const engine::Node* sprite) {
    auto it = find(sprite);
    if (it != end()) m_entries.erase(it);
}
