// Shared by the host-bridge tests: a fixture on the headless engine with a fresh classic
// store and no host installed (the scratch folder is the suites' TempDir).
#pragma once

#include <string>

#include "game/host/HostBridge.h"
#include "game/shell/GlobalStatic.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace hosttest {

using zmtest::TempDir;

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
