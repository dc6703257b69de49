// Jobs: many independent runs spread over worker processes (`--jobs N`). The game keeps its
// director, scheduler and random source in process-wide singletons, so runs share nothing
// only in separate processes: each worker is a fork that takes the next task as soon as it
// is free (a slow level does not hold the others back) and sends its result back through a
// pipe. Results come back in task order, so a table does not depend on how many workers
// made it. A progress bar with the runs done and the time left goes to the terminal.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace levels {

// Writes or reads exactly size bytes on a pipe or file (a signal in between is retried);
// false when the other end is gone or the bytes ran out.
bool writeAll(int fd, const void* data, size_t size);
bool readAll(int fd, void* data, size_t size);

// The processors this run may use (its affinity mask, at least 1): the default of --jobs.
int processorCount();

// Parses a --jobs value: 1..4096. False when it is not a number in range.
bool parseJobs(const char* text, int& jobs);

struct JobsOptions {
    int jobs = 1;
    std::string label = "runs";  // what the bar counts
    bool progress = true;        // draw the bar (only on a terminal; else a line every 10%)
};

// Runs work(0) .. work(count - 1) and returns their results by task index. With one job
// everything runs in this process. A worker that dies or answers garbage is an error: the
// result is empty and `error` names the task.
std::vector<std::string> runJobs(int count, const std::function<std::string(int)>& work,
                                 const JobsOptions& options, std::string& error);

// A fixed-size record as the bytes a worker sends, and back.
template <class T>
std::string packRecord(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof(T));
}
template <class T>
bool unpackRecord(const std::string& bytes, T& value) {
    if (bytes.size() != sizeof(T)) return false;
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(&value));
    return true;
}

}  // namespace levels
