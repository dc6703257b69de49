// OutputFile: every file the program writes (dumps, screenshots, recordings) goes through
// here, so that a write that fails is noticed and leaves nothing broken behind. The bytes
// go to a temporary file beside the target; each write and the close are checked; only a
// complete file is renamed over the target. A full disk thus gives one clear error and
// leaves an earlier good file where it was, never a truncated one. A target that is not a
// regular file (/dev/stdout, a pipe) is written straight through, still checked.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // abandons what commit() did not finish
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file. False with "cannot write 'PATH' (reason)".
    bool open(const std::string& path, std::string& error);
    // Appends bytes; after the first failure every later write fails too (error() says why).
    bool write(std::string_view bytes);
    // Pushes what is buffered to the file, so a run killed later keeps it (the temporary
    // file then holds it: see partialPath()).
    bool flush();
    // Flushes, closes (checked) and renames the temporary file over the target.
    bool commit(std::string& error);
    // Closes and removes the temporary file; the target is left as it was.
    void abandon();

    bool isOpen() const { return m_file != nullptr; }
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    const std::string& path() const { return m_path; }
    // Where the bytes are until commit() ("" when written straight to the target).
    const std::string& partialPath() const { return m_temp; }

private:
    void fail(int err);

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_temp;
    std::string m_error;
};

// Writes bytes as the whole new content of path, as OutputFile does. False with one line
// naming the file and the reason.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace engine
