/*
 * Makes a uniquely named folder, removes it with its contents on destruction, and reads and writes
 * whole files as raw bytes.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace zmtest {

TempDir::TempDir(const std::string& what) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("zm-" + what + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = ::mkdtemp(buf.data());
    EXPECT_NE(made, nullptr) << "cannot make a folder like " << pattern;
    m_path = made ? made : "";
}

TempDir::~TempDir() {
    if (m_path.empty()) return;
    // With an error code, filesystem failures are not thrown out of the destructor.
    std::error_code ec;
    // Tests may leave the folder read-only; give it back before removing.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    // The temporary stream closes as this statement ends, so the text is flushed before the caller
    // gets the path.
    std::ofstream(file(name), std::ios::binary | std::ios::trunc) << text;
    return file(name);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zmtest
