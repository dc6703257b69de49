#include "engine/io/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/io/DataDir.h"

namespace engine {

InstanceLock::Outcome InstanceLock::acquire(const std::string& dir, std::string* why) {
    release();
    std::string err;
    if (!ensureDirectory(dir, 0700, &err)) {
        if (why) *why = err;
        return Outcome::Unlockable;
    }
    const std::string path = dir + "/" + kFileName;
    // The file is never written: it exists only to be locked. A read-only directory that
    // already holds it still locks through a read-only descriptor.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (why) *why = path + ": " + std::strerror(errno);
        return Outcome::Unlockable;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) return Outcome::HeldByOther;
        if (why) *why = path + ": " + std::strerror(e);
        return Outcome::Unlockable;
    }
    m_fd = fd;
    return Outcome::Held;
}

void InstanceLock::release() {
    if (m_fd >= 0) ::close(m_fd);  // closing the only descriptor drops the lock
    m_fd = -1;
}

std::string InstanceLock::busyLine(const std::string& dir) {
    return "another Zindlemark is already playing with the data directory '" + dir +
           "'; one game per data directory (close the other one, or give this one --data-dir)";
}

}  // namespace engine
