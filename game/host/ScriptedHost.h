// ScriptedHost: the host of tests and headless runs. Every method exists and every int
// method answers 0 unless told otherwise; each call is recorded with the frame it was
// made in, so a test or a dump can say exactly what the game asked of the host and when.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/host/HostBridge.h"

namespace zm::host {

class ScriptedHost : public HostBackend {
public:
    // The standing answer of an int method, by method name (any class).
    void setAnswer(const std::string& method, int value);
    // A one-time answer, used before the standing one; several queue up in order.
    void pushAnswer(const std::string& method, int value);
    // The method does not exist: its calls are skipped (and still recorded).
    void setMissing(const std::string& method, bool missing = true);

    const std::vector<HostCall>& calls() const { return m_calls; }
    // The calls of one method, in order.
    std::vector<HostCall> callsOf(const std::string& method) const;
    void clearCalls() { m_calls.clear(); }

    // [{"frame", "class", "method", "signature", "args": [...], "result": int|null}, ...];
    // a skipped call also has "missing": true.
    nlohmann::ordered_json callsJson() const;

    bool callStatic(const char* className, const char* method, const char* signature,
                    const std::vector<HostArg>& args, int* result) override;

private:
    std::map<std::string, int> m_answers;
    std::map<std::string, std::deque<int>> m_queued;
    std::set<std::string> m_missing;
    std::vector<HostCall> m_calls;
};

// Installs a fresh scripted host and returns it (the bridge owns it).
ScriptedHost* installScriptedHost();
// The installed backend when it is a scripted host, else null.
ScriptedHost* scriptedHost();

// JSON form of one call argument list, shared with the other backends' logs.
nlohmann::ordered_json argsJson(const std::vector<HostArg>& args);
// The `dump host` form of a list of calls (ScriptedHost::callsJson's).
nlohmann::ordered_json callsJson(const std::vector<HostCall>& calls);

}  // namespace zm::host
