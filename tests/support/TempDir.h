// TempDir: a fresh folder of its own for one test (or one fixture), removed with everything
// in it when the object goes. Its name is unique (mkdtemp), so tests running in parallel,
// in other processes or other checkouts, never share one.
#pragma once

#include <string>

namespace zmtest {

class TempDir {
public:
    // "zm-" + what + a unique suffix, in the system's temporary folder.
    explicit TempDir(const std::string& what = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Empty only when the folder could not be made (the test then fails on its first use).
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    std::string operator/(const std::string& name) const { return file(name); }
    // Writes text into the file `name` (binary, replacing it) and gives its path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string m_path;
};

// The whole of a file, byte for byte; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace zmtest
