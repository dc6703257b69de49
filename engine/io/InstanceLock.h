// InstanceLock: one player per data directory. Two games on one store would each write the
// progress they read at launch over the other's, so the second one is told and stops. The
// lock is an advisory flock on a file in the data directory: the kernel drops it when the
// holder ends however it ends (a crash, a kill), so no stale lock is ever left behind.
#pragma once

#include <string>

namespace engine {

class InstanceLock {
public:
    static constexpr const char* kFileName = "instance.lock";

    enum class Outcome {
        Held,         // this run is the directory's player
        HeldByOther,  // another run plays with this directory now
        Unlockable,   // the lock file cannot be made (a read-only directory): nothing to guard
    };

    InstanceLock() = default;
    ~InstanceLock() { release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of dir (creating dir as the store would), without waiting. On
    // Unlockable, *why says what stood in the way.
    Outcome acquire(const std::string& dir, std::string* why = nullptr);
    void release();
    bool held() const { return m_fd >= 0; }

    // The line a second run says before it stops.
    static std::string busyLine(const std::string& dir);

private:
    int m_fd = -1;
};

}  // namespace engine
