#include "tools/levels/Jobs.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Processors.h"

namespace levels {

// A pipe may take part of the data, so this loops until all of it has gone. An interrupting signal
// is retried; any other error, or a write of nothing, gives false.
bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// End of file counts as failure even before the first byte, which is how a worker notices a parent
// that has gone and the parent a worker that has died.
bool readAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

namespace {

// The largest result a worker may send: far above any record of ours, far below trouble.
constexpr uint32_t kMaxResult = 64u << 20;

class ProgressBar {
public:
    // The bar is off when total is not positive, and update relies on that because it divides by
    // total_.
    ProgressBar(int total, const JobsOptions& o)
        : total_(total), label_(o.label), on_(o.progress && total > 0), tty_(::isatty(2) != 0) {}

    void update(int done) {
        if (!on_) return;
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        if (tty_) {
            // Redraws come at least 0.2 s apart, but the last update passes regardless, so the
            // closing line with the total time is not skipped.
            if (done < total_ && elapsed - lastDraw_ < 0.2) return;
            lastDraw_ = elapsed;
            constexpr int kWidth = 30;
            // Multiplied as long long before the division, so a large count cannot overflow: 50 of
            // 200 gives 30 * 50 / 200 = 7 marks.
            const int filled = static_cast<int>(static_cast<long long>(kWidth) * done / total_);
            char bar[kWidth + 1];
            for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
            bar[kWidth] = 0;
            // Average time per finished task times the tasks left: 20 of 50 done in 10 s gives 0.5
            // * 30 = 15 s.
            const double left = done > 0 ? elapsed / done * (total_ - done) : 0.0;
            std::fprintf(stderr, "\r[%s] %d/%d %s, %s left   ", bar, done, total_, label_.c_str(),
                         clock(left).c_str());
            if (done == total_)
                std::fprintf(stderr, "\r[%s] %d/%d %s in %s          \n", bar, done, total_, label_.c_str(),
                             clock(elapsed).c_str());
        } else {
            // A log file gets a line every tenth of the way.
            const int tenth = static_cast<int>(10LL * done / total_);
            if (tenth == lastTenth_) return;
            lastTenth_ = tenth;
            std::fprintf(stderr, "%d/%d %s, %s\n", done, total_, label_.c_str(), clock(elapsed).c_str());
        }
        std::fflush(stderr);
    }

private:
    static std::string clock(double seconds) {
        // Rounds to the nearest second first: 89.6 becomes 90 and prints as 1:30.
        const long s = static_cast<long>(seconds + 0.5);
        char text[32];
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
        return text;
    }
    int total_;
    std::string label_;
    bool on_, tty_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    double lastDraw_ = -1;
    int lastTenth_ = -1;
};

struct Worker {
    pid_t pid = -1;
    int toWorker = -1, fromWorker = -1;
    int task = -1;  // the task it is working on, -1 when idle
};

[[noreturn]] void workerLoop(int in, int out, const std::function<std::string(int)>& work) {
    for (;;) {
        int32_t task = -1;
        // _exit skips the exit handlers and the stdio buffers that fork copied from the parent,
        // which would otherwise run or print a second time.
        if (!readAll(in, &task, sizeof task) || task < 0) ::_exit(0);
        const std::string result = work(task);
        const uint32_t size = static_cast<uint32_t>(result.size());
        // The parent reads in this same order, so both sides must change together.
        if (!writeAll(out, &task, sizeof task) || !writeAll(out, &size, sizeof size) ||
            !writeAll(out, result.data(), result.size()))
            ::_exit(3);
    }
}

}  // namespace

int processorCount() {
    return static_cast<int>(engine::usableProcessors());
}

bool parseJobs(const char* text, int& jobs) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    // Refuses overflow (errno), text with no digits (end == text) and trailing characters such as
    // "8x". On failure jobs keeps its old value.
    if (errno != 0 || end == text || *end != 0 || v < 1 || v > 4096) return false;
    jobs = static_cast<int>(v);
    return true;
}

std::vector<std::string> runJobs(int count, const std::function<std::string(int)>& work,
                                 const JobsOptions& options, std::string& error) {
    std::vector<std::string> results(static_cast<size_t>(std::max(0, count)));
    error.clear();
    ProgressBar bar(count, options);
    // More workers than tasks would sit idle, so count caps them.
    const int jobs = std::max(1, std::min(options.jobs, count));
    if (count <= 0) return results;
    if (jobs == 1) {
        for (int i = 0; i < count; ++i) {
            results[static_cast<size_t>(i)] = work(i);
            bar.update(i + 1);
        }
        return results;
    }

    // Text still buffered at the fork would be copied into the children and could be printed again
    // from there.
    std::fflush(stdout);
    std::fflush(stderr);
    // A worker that dies must show up as a failed write, not end this process.
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    for (auto& w : workers) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) {
            error = std::string("cannot make a pipe: ") + std::strerror(errno);
            break;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            // The other workers' pipes belong to the parent.
            for (auto& other : workers) {
                // A copy of another worker's write end kept open here would hide the end of file
                // from that worker if the parent went away.
                if (other.toWorker >= 0) ::close(other.toWorker);
                if (other.fromWorker >= 0) ::close(other.fromWorker);
            }
            workerLoop(down[0], up[1], work);
        }
        ::close(down[0]);
        ::close(up[1]);
        if (pid < 0) {
            ::close(down[1]);
            ::close(up[0]);
            error = std::string("cannot start a worker: ") + std::strerror(errno);
            break;
        }
        w.pid = pid;
        w.toWorker = down[1];
        w.fromWorker = up[0];
    }

    int next = 0, done = 0;
    auto give = [&](Worker& w) {
        if (next >= count || !error.empty()) return;
        const int32_t task = next;
        if (!writeAll(w.toWorker, &task, sizeof task)) {
            error = "a worker stopped taking tasks (task " + std::to_string(next) + ")";
            return;
        }
        // next moves on once the write has succeeded, so a failed hand-over does not count as
        // given out.
        w.task = next++;
    };
    for (auto& w : workers)
        if (w.pid > 0) give(w);

    while (done < count && error.empty()) {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (auto& w : workers)
            if (w.pid > 0 && w.task >= 0) {
                fds.push_back({w.fromWorker, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) {
            error = "no worker left";
            break;
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            error = std::string("poll: ") + std::strerror(errno);
            break;
        }
        for (size_t i = 0; i < fds.size() && error.empty(); ++i) {
            // A dead worker shows up as a hang-up; it is let through so that the read below fails
            // and names its task.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[i];
            int32_t task = -1;
            uint32_t size = 0;
            // The size is checked before the buffer is allocated, and the number must match the
            // task handed out, because it becomes an index into results.
            if (!readAll(w.fromWorker, &task, sizeof task) || !readAll(w.fromWorker, &size, sizeof size) ||
                task != w.task || size > kMaxResult) {
                error = "the worker on task " + std::to_string(w.task) + " died or answered garbage";
                break;
            }
            std::string bytes(size, '\0');
            if (size > 0 && !readAll(w.fromWorker, bytes.data(), size)) {
                error = "the worker on task " + std::to_string(w.task) + " died mid-answer";
                break;
            }
            results[static_cast<size_t>(task)] = std::move(bytes);
            w.task = -1;
            bar.update(++done);
            give(w);
        }
    }

    for (auto& w : workers) {
        if (w.pid <= 0) continue;
        const int32_t quit = -1;
        // The result is ignored, since the worker may already be dead.
        writeAll(w.toWorker, &quit, sizeof quit);
        ::close(w.toWorker);
        ::close(w.fromWorker);
    }
    // Waiting starts after the quit message went to all the workers, so they wind down side by
    // side. An earlier error is kept over a bad exit status, being closer to the cause.
    for (auto& w : workers) {
        if (w.pid <= 0) continue;
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (error.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            error = "a worker ended badly (status " + std::to_string(status) + ")";
    }
    // The vector keeps its length but loses its contents, so callers must test error and not the
    // size.
    if (!error.empty()) results.assign(static_cast<size_t>(count), std::string());
    return results;
}

}  // namespace levels
