/*
 * Chooses and installs a session's backend, and records or replays int answers through the
 * bridge's call hook. chooseHostMode settles the mode, installHostFor puts its backend in place,
 * and a HostTape sees each call after that backend has answered. In replay the recorded answer
 * replaces the backend's; the first mismatch is kept in m_failure, which the owner has to check
 * because nothing is thrown.
 */
#include "game/host/HostTape.h"

#include "game/host/DesktopHost.h"
#include "game/host/ScriptedHost.h"

namespace zm::host {

std::string HostMode::name() const {
    if (!desktop) return "scripted";
    return generous ? "desktop generous" : "desktop stingy";
}

std::optional<HostMode> HostMode::parse(const std::string& name) {
    // Comparing with name() keeps the spellings in one place. The match is exact, and generous
    // makes no difference to the scripted name, so one scripted entry is enough.
    for (HostMode m : {HostMode{false, true}, HostMode{true, true}, HostMode{true, false}})
        if (m.name() == name) return m;
    return std::nullopt;
}

bool chooseHostMode(const engine::Recording* replay, const std::string& replayPath,
                    const std::string& offlineHost, HostMode fallback, HostMode& out, std::string& error) {
    if (replay && !replay->hostMode.empty()) {
        std::optional<HostMode> recorded = HostMode::parse(replay->hostMode);
        if (!recorded) {
            error = "--replay " + replayPath + ": unknown host mode '" + replay->hostMode +
                    "' (scripted, desktop generous, desktop stingy)";
            return false;
        }
        // A scripted recording clashes with any --offline-host. Otherwise only "stingy" means not
        // generous: a "desktop generous" recording clashes with it but accepts other values.
        bool clash =
            !offlineHost.empty() && (!recorded->desktop || recorded->generous != (offlineHost != "stingy"));
        if (clash) {
            error = "--offline-host " + offlineHost + " does not go with --replay " + replayPath +
                    ", which was made with the host '" + recorded->name() + "' and replays with it";
            return false;
        }
        out = *recorded;
        return true;
    }
    if (!offlineHost.empty()) {
        out = HostMode{true, offlineHost != "stingy"};
        return true;
    }
    out = fallback;
    return true;
}

void installHostFor(const HostMode& mode, const std::string& dataDir) {
    if (mode.desktop)
        installDesktopHost(dataDir, mode.generous);
    else
        installScriptedHost();
}

HostTape::HostTape() {
    setCallHook([this](HostCall& call) { onCall(call); });
}

HostTape::~HostTape() {
    // Removes whichever hook is set at that moment, so only one tape should exist at a time.
    setCallHook(nullptr);
}

void HostTape::replayFrom(std::vector<engine::ReplayHostAnswer> answers, std::string name) {
    m_answers = std::move(answers);
    m_next = 0;
    m_name = std::move(name);
    m_replaying = true;
}

void HostTape::onCall(HostCall& call) {
    // Void calls carry nothing back: the mode's backend plays them again by itself.
    bool intCall = call.result.has_value();
    // After a failure, later int calls keep the backend's own answers.
    if (intCall && m_replaying && m_failure.empty()) {
        const std::string where = "--replay " + m_name + ": frame " + std::to_string(call.frame) +
                                  ": the game asked the host for " + call.method;
        if (m_next >= m_answers.size()) {
            m_failure = where + ", and the recording holds no more host answers";
        } else if (const engine::ReplayHostAnswer& a = m_answers[m_next];
                   a.frame != call.frame || a.method != call.method) {
            m_failure = where + ", which the recording does not hold (its next host answer is " + a.method +
                        " at frame " + std::to_string(a.frame) + ")";
        } else {
            ++m_next;
            // A recorded answer without a value means the call was skipped then, so it is skipped
            // again and gives 0.
            call.missing = !a.value.has_value();
            call.result = a.value.value_or(0);
        }
    }
    // Comes after the replay step, so the recorder receives the answer the game gets.
    if (intCall && m_recorder)
        m_recorder->recordHostAnswer(call.frame, call.method,
                                     call.missing ? std::nullopt : std::optional<int>(call.result));
    m_calls.push_back(call);
}

}  // namespace zm::host
