#include "engine/platform/ReplayFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

const char* phaseName(InputType t) {
    switch (t) {
        case InputType::TouchDown:
            return "down";
        case InputType::TouchMove:
            return "move";
        case InputType::TouchUp:
            return "up";
        case InputType::TouchCancel:
            return "cancel";
        case InputType::KeyBack:
            return "back";
    }
    return "?";
}

bool phaseFromName(const std::string& s, InputType& t) {
    static const struct {
        const char* name;
        InputType type;
    } kPhases[] = {{"down", InputType::TouchDown},
                   {"move", InputType::TouchMove},
                   {"up", InputType::TouchUp},
                   {"cancel", InputType::TouchCancel},
                   {"back", InputType::KeyBack}};
    for (const auto& p : kPhases)
        if (s == p.name) {
            t = p.type;
            return true;
        }
    return false;
}

template <typename T>
bool parseInteger(const std::string& s, T& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

std::string formatReplayLine(uint64_t frame, const InputEvent& e) {
    // %.9g reads back as the very same float, which an exact replay needs.
    char buf[128];
    std::snprintf(buf, sizeof buf, "%llu %s %d %.9g %.9g", static_cast<unsigned long long>(frame),
                  phaseName(e.type), e.id, static_cast<double>(e.location.x),
                  static_cast<double>(e.location.y));
    return buf;
}

bool parseReplay(std::istream& in, const std::string& name, std::vector<ReplayEvent>& events,
                 std::string* error) {
    events.clear();
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) {
        if (error) *error = name + ":" + std::to_string(lineNo) + ": " + msg;
        events.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        if (w.size() != 5)
            return fail("expected 'FRAME down|move|up|cancel|back ID X Y', got " + std::to_string(w.size()) +
                        " fields");
        ReplayEvent ev;
        if (!parseInteger(w[0], ev.frame)) return fail("bad frame number '" + w[0] + "'");
        if (!phaseFromName(w[1], ev.event.type))
            return fail("unknown event '" + w[1] + "' (down, move, up, cancel, back)");
        if (!parseInteger(w[2], ev.event.id)) return fail("bad touch id '" + w[2] + "'");
        if (!parseFloat(w[3], ev.event.location.x)) return fail("bad x '" + w[3] + "'");
        if (!parseFloat(w[4], ev.event.location.y)) return fail("bad y '" + w[4] + "'");
        if (!events.empty() && ev.frame < events.back().frame)
            return fail("frame " + w[0] + " comes after frame " + std::to_string(events.back().frame) +
                        " (events must be in frame order)");
        events.push_back(ev);
    }
    if (in.bad()) return fail("read error");
    return true;
}

bool loadReplayFile(const std::string& path, std::vector<ReplayEvent>& events, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path + ": cannot open (" + std::strerror(errno) + ")";
        return false;
    }
    return parseReplay(in, path, events, error);
}

ReplayRecorder::~ReplayRecorder() {
    stop();
}

bool ReplayRecorder::start(const std::string& path, std::string* error) {
    stop();
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        if (error) *error = path + ": cannot write (" + std::strerror(errno) + ")";
        return false;
    }
    std::fputs("# zindlemark input recording: FRAME down|move|up|cancel|back ID X Y\n", m_file);
    std::fflush(m_file);
    std::FILE* f = m_file;
    Director::getInstance()->setInputObserver([f](uint64_t frame, const InputEvent& e) {
        std::fputs(formatReplayLine(frame, e).c_str(), f);
        std::fputc('\n', f);
        std::fflush(f);
    });
    return true;
}

void ReplayRecorder::stop() {
    if (!m_file) return;
    Director::getInstance()->setInputObserver(nullptr);
    std::fclose(m_file);
    m_file = nullptr;
}

void ReplayPlayer::feed(Director& director) {
    uint64_t now = director.getTotalFrames();
    // Events of frames already gone (a recording that starts before this run's frame)
    // still go in now, in order, rather than being lost.
    while (m_next < m_events.size() && m_events[m_next].frame <= now)
        director.queueInput(m_events[m_next++].event);
}

}  // namespace engine
