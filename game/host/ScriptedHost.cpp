/*
 * Stands in for a real host by answering calls from tables and writing each one down. Answers and
 * missing marks are keyed by method name alone, so class and signature play no part in the lookup.
 * callStatic picks the answer and appends a record to the call list, which callsOf filters and the
 * JSON functions turn into a dump.
 */
#include "game/host/ScriptedHost.h"

#include "engine/director/Director.h"

namespace zm::host {
void ScriptedHost::setAnswer(const std::string& method, int value) {
    m_answers[method] = value;
}

void ScriptedHost::pushAnswer(const std::string& method, int value) {
    m_queued[method].push_back(value);
}

void ScriptedHost::setMissing(const std::string& method, bool missing) {
    if (missing)
        m_missing.insert(method);
    else
        m_missing.erase(method);
}

std::vector<HostCall> ScriptedHost::callsOf(const std::string& method) const {
    std::vector<HostCall> out;
    for (const HostCall& c : m_calls)
        if (c.method == method) out.push_back(c);
    return out;
}

bool ScriptedHost::callStatic(const char* className, const char* method, const char* signature,
                              const std::vector<HostArg>& args, int* result) {
    HostCall call;
    call.frame = engine::Director::getInstance()->getTotalFrames();
    call.className = className ? className : "";
    call.method = method ? method : "";
    call.signature = signature ? signature : "";
    call.args = args;
    call.missing = m_missing.count(call.method) > 0;

    int answer = 0;
    // With 5 and 6 queued and a standing answer of 1, successive calls get 5, 6, 1, 1. A missing
    // method gets 0 and uses up nothing, so its queue is intact once the method exists again.
    if (!call.missing) {
        auto q = m_queued.find(call.method);
        if (q != m_queued.end() && !q->second.empty()) {
            answer = q->second.front();
            q->second.pop_front();
        } else if (auto a = m_answers.find(call.method); a != m_answers.end()) {
            answer = a->second;
        }
    }
    // The record holds a result only for signatures that return int, which is how the dump tells
    // an answer of 0 from no answer. The caller's result is written either way.
    if (returnsInt(signature)) call.result = answer;
    if (result) *result = answer;
    bool called = !call.missing;
    m_calls.push_back(std::move(call));
    return called;
}

nlohmann::ordered_json argsJson(const std::vector<HostArg>& args) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const HostArg& a : args) {
        // An argument that is not an int must be a string; std::get would throw for any other
        // alternative.
        if (const int* i = std::get_if<int>(&a))
            out.push_back(*i);
        else
            out.push_back(std::get<std::string>(a));
    }
    return out;
}

nlohmann::ordered_json ScriptedHost::callsJson() const {
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // arguments.
    return host::callsJson(m_calls);
}

nlohmann::ordered_json callsJson(const std::vector<HostCall>& calls) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const HostCall& c : calls) {
        nlohmann::ordered_json j;
        j["frame"] = c.frame;
        j["class"] = c.className;
        j["method"] = c.method;
        j["signature"] = c.signature;
        j["args"] = argsJson(c.args);
        j["result"] = c.result ? nlohmann::ordered_json(*c.result) : nlohmann::ordered_json(nullptr);
        if (c.missing) j["missing"] = true;
        out.push_back(std::move(j));
    }
    return out;
}

ScriptedHost* installScriptedHost() {
    auto host = std::make_unique<ScriptedHost>();
    // Taken before the move, which leaves the unique_ptr null.
    ScriptedHost* raw = host.get();
    installBackend(std::move(host));
    return raw;
}

ScriptedHost* scriptedHost() {
    return dynamic_cast<ScriptedHost*>(backend());
}

}  // namespace zm::host
