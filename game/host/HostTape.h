// HostTape: the host's part of record and replay. A recording holds everything that came
// into the game from outside, and the host is outside: the session's host mode (which
// backend played the void calls: the scripted host, the generous or the stingy offline
// host) and the answer of every int call at its frame. Recording, the tape writes each
// answer as the game gets it; replaying, it gives the game the recorded answers in their
// order (while the mode's backend still sees every call, so its own state, a video's
// countdown, runs as it did), and a call the recording does not hold stops the replay.
// It also keeps every call for `dump host`, whichever backend is installed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/ReplayFile.h"
#include "game/host/HostBridge.h"

namespace zm::host {

// The host modes a recording names.
struct HostMode {
    bool desktop = false;      // the offline desktop host, else the scripted host
    bool generous = true;      // the desktop host's videos and gifts: always or never
    std::string name() const;  // "scripted", "desktop generous", "desktop stingy"
    static std::optional<HostMode> parse(const std::string& name);
};

// The mode a session plays: the recording's, when it names one (an explicit
// --offline-host that says otherwise is an error); else the offline host asked for;
// else the default. False with a one-line reason.
bool chooseHostMode(const engine::Recording* replay, const std::string& replayPath,
                    const std::string& offlineHost, HostMode fallback, HostMode& out, std::string& error);

// Installs the mode's backend (the desktop host keeps its files in dataDir).
void installHostFor(const HostMode& mode, const std::string& dataDir);

class HostTape {
public:
    // Becomes the bridge's call hook; leaves it when destroyed.
    HostTape();
    ~HostTape();
    HostTape(const HostTape&) = delete;
    HostTape& operator=(const HostTape&) = delete;

    // Every int call's answer goes into the recording from now on.
    void recordTo(engine::ReplayRecorder* recorder) { m_recorder = recorder; }
    // The game's int calls are answered from these (a recording's), in order; name is the
    // recording's file, for the message when a call is not there.
    void replayFrom(std::vector<engine::ReplayHostAnswer> answers, std::string name);

    // Every call since the tape was made, with the answer the game got.
    const std::vector<HostCall>& calls() const { return m_calls; }
    // Why the replay cannot go on ("" while it can).
    const std::string& failure() const { return m_failure; }
    bool replaying() const { return m_replaying; }

private:
    void onCall(HostCall& call);

    engine::ReplayRecorder* m_recorder = nullptr;
    bool m_replaying = false;
    std::vector<engine::ReplayHostAnswer> m_answers;
    size_t m_next = 0;
    std::string m_name;
    std::string m_failure;
    std::vector<HostCall> m_calls;
};

}  // namespace zm::host
