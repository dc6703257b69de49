// Intrusive reference counting. An object starts with one reference; create() functions
// hand that reference to the autorelease pool, which the director drains at the end of
// every frame, so a fresh object lives until the frame ends unless someone retains it.
// RefPtr is the owning handle; a raw pointer to a Ref never owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++m_refCount; }
    void release();
    // Gives one reference to the current autorelease pool.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_refCount; }

protected:
    Ref() = default;

private:
    unsigned m_refCount = 1;
};

// Owning handle: retains on copy, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : m_p(p) {
        if (m_p) m_p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (m_p) m_p->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }

    // Takes over a reference the caller already owns (no retain).
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.m_p = p;
        return r;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const RefPtr& o) const { return m_p == o.m_p; }
    bool operator==(const T* p) const { return m_p == p; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(m_p, o.m_p); }

private:
    T* m_p = nullptr;
};

// Creates an object whose first reference belongs to the autorelease pool.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* p = new T(std::forward<Args>(args)...);
    p->autorelease();
    return p;
}

// The pool that autorelease() feeds. Draining releases each pending reference once.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    void add(Ref* r) { m_objects.push_back(r); }
    void clear();
    size_t size() const { return m_objects.size(); }
    bool contains(const Ref* r) const;

private:
    std::vector<Ref*> m_objects;
};

}  // namespace engine
