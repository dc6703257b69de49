/*
 * Keeps the counters in memory: Load fills them from the key-value store, and Use writes the one
 * that changed back.
 */
#include "game/shell/TipCounters.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/io/KeyValueStore.h"

namespace {

std::string tipKey(int i) {
    return engine::format("Tip_%d", i);
}

}  // namespace

void TipCounters::Load() {
    // Until this has run every counter stands at 0, so Left reports no showings for any tip.
    auto& store = engine::KeyValueStore::getInstance();
    // A damaged store may hold any number: no more showings than a fresh install has.
    for (int i = 0; i < kKinds; ++i)
        m_nLeft[i] = std::clamp(store.getIntegerForKey(tipKey(i), kDefaultShowings), 0, kDefaultShowings);
}

void TipCounters::Use(int i) {
    if (!Valid(i, "SetIsTipShow")) return;
    // A counter already at 0 stays there and is simply written again.
    if (m_nLeft[i] > 0) --m_nLeft[i];
    auto& store = engine::KeyValueStore::getInstance();
    store.setIntegerForKey(tipKey(i), m_nLeft[i]);
    store.flush();
}

int TipCounters::Left(int i) const {
    if (!Valid(i, "GetIsTipShow")) return 0;
    return m_nLeft[i];
}

bool TipCounters::Valid(int i, const char* what) const {
    if (i >= 0 && i < kKinds) return true;
    engine::logWarning("%s::%s: tip index %d is not 0..5; ignored", m_owner, what, i);
    return false;
}
