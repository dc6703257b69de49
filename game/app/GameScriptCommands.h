// The game's part of a headless session: the host installed before the launch (the
// scripted host; the offline desktop host with --offline-host; the recording's host when
// a replay names one), the host tape that records and replays its answers, and the script
// commands that reach into the game (`host`, `native`, `dump board`, `dump host`). A board
// registers its dump here; `dump board` writes the running one's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/ScriptSession.h"
#include "game/host/HostTape.h"

namespace zm::app {

class GameScriptExtensions : public engine::ScriptExtensions {
public:
    // offlineHost: --offline-host's word, "" when it was not given.
    explicit GameScriptExtensions(std::string offlineHost = "");
    ~GameScriptExtensions() override;

    // Fresh game singletons and a fresh host of the session's mode: the scripted host
    // (every method exists, every int method answers 0) unless told otherwise.
    std::string beforeLaunch(const engine::SessionContext& context) override;
    void registerCommands(engine::ScriptRunner& runner) override;
    void replayNativeCall(int code, int value) override;
    std::optional<engine::SessionStop> stopped() const override;
    void afterRun() override;

    const host::HostMode& hostMode() const { return m_mode; }

private:
    void nativeCall(int code, int value);

    std::string m_offlineHost;
    host::HostMode m_mode;
    std::unique_ptr<host::HostTape> m_tape;
    engine::ReplayRecorder* m_recorder = nullptr;
    std::optional<uint64_t> m_quitFrame;
};

}  // namespace zm::app
