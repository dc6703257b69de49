#include "engine/platform/ReplayFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/NumberText.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/RunLimits.h"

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

// What a recording holds is what the recorder writes: plain decimals in range. A frame
// beyond the run cap would make a replay run for ever.
bool parseFrame(const std::string& s, uint64_t& out) {
    long long v = 0;
    if (parseDecimalInteger(s, 0, kMaxRunFrames, v) != NumberStatus::Ok) return false;
    out = static_cast<uint64_t>(v);
    return true;
}

bool parseId(const std::string& s, int& out) {
    long long v = 0;
    if (parseDecimalInteger(s, INT32_MIN, INT32_MAX, v) != NumberStatus::Ok) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseCoordinate(const std::string& s, float& out) {
    return parseDecimalFloat(s, static_cast<float>(kMaxCoordinate), out) == NumberStatus::Ok;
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
        if (!parseFrame(w[0], ev.frame))
            return fail("bad frame number '" + excerptForMessage(w[0]) + "' (0 to " +
                        std::to_string(kMaxRunFrames) + ")");
        if (!phaseFromName(w[1], ev.event.type))
            return fail("unknown event '" + excerptForMessage(w[1]) + "' (down, move, up, cancel, back)");
        if (!parseId(w[2], ev.event.id)) return fail("bad touch id '" + excerptForMessage(w[2]) + "'");
        const std::string range = " (a decimal number from -" + std::to_string(static_cast<long>(kMaxCoordinate)) +
                                  " to " + std::to_string(static_cast<long>(kMaxCoordinate)) + ")";
        if (!parseCoordinate(w[3], ev.event.location.x))
            return fail("bad x '" + excerptForMessage(w[3]) + "'" + range);
        if (!parseCoordinate(w[4], ev.event.location.y))
            return fail("bad y '" + excerptForMessage(w[4]) + "'" + range);
        if (!events.empty() && ev.frame < events.back().frame)
            return fail("frame " + w[0] + " comes after frame " + std::to_string(events.back().frame) +
                        " (events must be in frame order)");
        events.push_back(ev);
    }
    if (in.bad()) return fail("read error");
    return true;
}

bool loadReplayFile(const std::string& path, std::vector<ReplayEvent>& events, std::string* error) {
    std::ifstream in;
    std::string why;
    if (!FileUtils::openInputFile(path, in, why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return parseReplay(in, path, events, error);
}

ReplayRecorder::~ReplayRecorder() {
    stop();
}

bool ReplayRecorder::start(const std::string& path, std::string* error) {
    stop();
    std::string why;
    if (!m_file.open(path, why)) {
        if (error) *error = why;
        return false;
    }
    m_file.write("# zindlemark input recording: FRAME down|move|up|cancel|back ID X Y\n");
    m_file.flush();
    Director::getInstance()->setInputObserver([this](uint64_t frame, const InputEvent& e) {
        // Flushed line by line: a run that dies keeps what led there (in the partial file).
        m_file.write(formatReplayLine(frame, e) + "\n");
        m_file.flush();
    });
    return true;
}

bool ReplayRecorder::stop(std::string* error) {
    if (!m_file.isOpen()) return true;
    Director::getInstance()->setInputObserver(nullptr);
    std::string why;
    if (m_file.commit(why)) return true;
    if (error) *error = why;
    return false;
}

void ReplayPlayer::feed(Director& director) {
    uint64_t now = director.getTotalFrames();
    // Events of frames already gone (a recording that starts before this run's frame)
    // still go in now, in order, rather than being lost.
    while (m_next < m_events.size() && m_events[m_next].frame <= now)
        director.queueInput(m_events[m_next++].event);
}

}  // namespace engine
