/*
 * Counts references and holds deferred releases in one process-wide pool. Each autorelease() entry
 * stands for one release, made when clear() runs.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::release() {
    assert(m_refCount > 0);
    // The object may be gone after this line, so no member can be touched.
    if (--m_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::clear() {
    // Releasing may destroy objects whose destructors autorelease others: drain in rounds.
    while (!m_objects.empty()) {
        // Swapping leaves m_objects free to grow during the loop without invalidating its
        // iterators.
        std::vector<Ref*> batch;
        batch.swap(m_objects);
        for (Ref* r : batch) r->release();
    }
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(m_objects.begin(), m_objects.end(), r) != m_objects.end();
}

}  // namespace engine
