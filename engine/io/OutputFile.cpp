/*
 * Checked output through a stdio stream, steered by three members: m_file is non-null while a
 * stream is open, m_temp names the temporary file still to be removed or renamed, and m_error
 * keeps the first failure. The order of calls is open(), then write() and flush() as needed, then
 * commit(). Because a failure is remembered, a caller may ignore the result of write() and look at
 * commit() alone, as writeWholeFile() does.
 */
#include "engine/io/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string reasonOf(int err) {
    return std::strerror(err);
}

}  // namespace

OutputFile::~OutputFile() {
    abandon();
}

void OutputFile::fail(int err) {
    // The first failure wins, as later ones are often its consequence. An err of 0 becomes EIO, so
    // the message still names a reason.
    if (m_error.empty()) m_error = "cannot write '" + m_path + "' (" + reasonOf(err ? err : EIO) + ")";
}

bool OutputFile::open(const std::string& path, std::string& error) {
    abandon();
    m_path = path;
    m_error.clear();
    struct stat st {};
    int fd = -1;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A device or a pipe has no directory entry of its own to replace: write into it.
        if (S_ISDIR(st.st_mode)) {
            error = "cannot write '" + path + "' (" + reasonOf(EISDIR) + ")";
            return false;
        }
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    } else {
        // A name of our own beside the target, so the rename stays on one file system. The
        // mode is what a plain create gives (0666 less the umask).
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_temp = path + ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
            // O_EXCL refuses a name that already exists instead of reusing it; EEXIST then moves
            // on to the next counter value, and another error ends the loop.
            fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST) break;
        }
        if (fd < 0) m_temp.clear();
    }
    if (fd < 0) {
        error = "cannot write '" + path + "' (" + reasonOf(errno) + ")";
        return false;
    }
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        // Saved first, since close() and unlink() may overwrite errno.
        int err = errno;
        ::close(fd);
        if (!m_temp.empty()) ::unlink(m_temp.c_str());
        m_temp.clear();
        error = "cannot write '" + path + "' (" + reasonOf(err) + ")";
        return false;
    }
    return true;
}

bool OutputFile::write(std::string_view bytes) {
    if (!m_file || failed()) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        fail(errno);
        return false;
    }
    return true;
}

bool OutputFile::flush() {
    if (!m_file || failed()) return false;
    if (std::fflush(m_file) != 0) {
        fail(errno);
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string& error) {
    if (!m_file) {
        error = m_error.empty() ? "cannot write '" + m_path + "' (not open)" : m_error;
        return false;
    }
    // The result can be ignored: a failure lands in m_error, which is checked below before the
    // rename.
    flush();
    errno = 0;
    std::FILE* f = m_file;
    // Cleared before fclose(), which ends the stream even when it fails, so abandon() cannot close
    // it a second time.
    m_file = nullptr;
    if (std::fclose(f) != 0) fail(errno);
    if (!failed() && !m_temp.empty() && std::rename(m_temp.c_str(), m_path.c_str()) != 0) fail(errno);
    if (failed()) {
        if (!m_temp.empty()) ::unlink(m_temp.c_str());
        m_temp.clear();
        error = m_error;
        return false;
    }
    m_temp.clear();
    return true;
}

void OutputFile::abandon() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    OutputFile out;
    if (!out.open(path, error)) return false;
    out.write(bytes);
    return out.commit(error);
}

}  // namespace engine
