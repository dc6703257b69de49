// Shared by the host-bridge tests: a fixture on the headless engine with a fresh classic
// store and no host installed, and a temporary directory that removes itself.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/host/HostBridge.h"
#include "game/shell/GlobalStatic.h"
#include "support/EngineFixture.h"

namespace hosttest {

class TempDir {
public:
    TempDir() {
        std::string base = std::filesystem::temp_directory_path().string() + "/zm-host-XXXXXX";
        std::vector<char> buf(base.begin(), base.end());
        buf.push_back('\0');
        const char* made = ::mkdtemp(buf.data());
        m_path = made ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

class HostFixture : public zmtest::EngineFixture {
protected:
    void SetUp() override {
        zmtest::EngineFixture::SetUp();
        GlobalStatic::resetForTests();
        zm::host::installBackend(nullptr);
    }
    void TearDown() override {
        zm::host::installBackend(nullptr);
        zm::host::setEngineHelperClass("");
        GlobalStatic::resetForTests();
        zmtest::EngineFixture::TearDown();
    }
    size_t logCount(const std::string& needle) const {
        size_t n = 0;
        for (const auto& l : logLines()) n += l.find(needle) != std::string::npos;
        return n;
    }
};

}  // namespace hosttest
