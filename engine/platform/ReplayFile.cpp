/*
 * Turns recorded runs into text and back, and feeds them into a later run. While recording, an
 * observer on the director formats each input event as one line, and the host and native hooks add
 * theirs to the same file. Parsing checks those lines strictly and sorts them into one Recording,
 * whose lists stay in frame order. Playback walks the lists with forward-only cursors against the
 * director's frame count, so it has to be fed before each step. Writer and parser share one
 * grammar: a change to a word or a field order has to be made on both sides.
 */
#include "engine/platform/ReplayFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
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

// Inverse of phaseFromName: a new InputType needs an entry in both. The "?" fallback is no word
// the parser knows, so a line holding it does not load.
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
        case InputType::KeyMenu:
            return "menu";
        case InputType::KeyNav:
            return "nav";
        case InputType::KeyNavRelease:
            return "navup";
        case InputType::Pause:
            return "pause";
        case InputType::Controls:
            return "controls";
    }
    return "?";
}

// Matches the whole word, case included; t is left untouched when nothing matches.
bool phaseFromName(const std::string& s, InputType& t) {
    static const struct {
        const char* name;
        InputType type;
    } kPhases[] = {{"down", InputType::TouchDown}, {"move", InputType::TouchMove},
                   {"up", InputType::TouchUp},     {"cancel", InputType::TouchCancel},
                   {"back", InputType::KeyBack},   {"menu", InputType::KeyMenu},
                   {"nav", InputType::KeyNav},     {"navup", InputType::KeyNavRelease},
                   {"pause", InputType::Pause},    {"controls", InputType::Controls}};
    for (const auto& p : kPhases)
        if (s == p.name) {
            t = p.type;
            return true;
        }
    return false;
}

// A method name or a mode word: letters, digits and underscores.
bool isName(const std::string& s) {
    if (s.empty()) return false;
    // The cast matters: isalnum is undefined for a negative char, which bytes above 127 can be.
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// The whole string must be the number: "12x" stops from_chars early and "+5" is not accepted at
// all. Overflow of T fails too. After a false return out may still have been written (12 for
// "12x"), so callers must not use it.
template <typename T>
bool parseInteger(const std::string& s, T& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// What a recording holds is what the recorder writes: plain decimals in range. A frame
// beyond the run cap would make a replay run for ever; a coordinate too small for a float
// (a denormal) is still a coordinate.
bool parseFrame(const std::string& s, uint64_t& out) {
    long long v = 0;
    if (parseDecimalInteger(s, 0, kMaxRunFrames, v) != NumberStatus::Ok) return false;
    out = static_cast<uint64_t>(v);
    return true;
}

bool parseCoordinate(const std::string& s, float& out) {
    return parseDecimalFloat(s, static_cast<float>(kMaxCoordinate), out) == NumberStatus::Ok;
}

}  // namespace

// Frame 120 with a TouchDown of id 0 at (240, 400.5) gives "120 down 0 240 400.5", the five fields
// parseRecording expects in that order.
std::string formatReplayLine(uint64_t frame, const InputEvent& e) {
    // %.9g reads back as the very same float, which an exact replay needs.
    char buf[128];
    // The longest line is 20 digits of frame, "controls", an 11-character id, two floats of 15
    // characters and four spaces: 73 characters, well within buf.
    std::snprintf(buf, sizeof buf, "%llu %s %d %.9g %.9g", static_cast<unsigned long long>(frame),
                  phaseName(e.type), e.id, static_cast<double>(e.location.x),
                  static_cast<double>(e.location.y));
    return buf;
}

// Looks only at the back of each list, which is the largest frame because the parser refuses
// decreasing frames; lists filled another way must be sorted too. With events ending at 300 and
// native calls at 420 the result is 420. An empty recording gives 0.
uint64_t Recording::lastFrame() const {
    uint64_t last = 0;
    if (!events.empty()) last = std::max(last, events.back().frame);
    if (!hostAnswers.empty()) last = std::max(last, hostAnswers.back().frame);
    if (!nativeCalls.empty()) last = std::max(last, nativeCalls.back().frame);
    return last;
}

// All or nothing: out is cleared first and again on any failure, so a caller never sees half a
// recording. An input without any lines is a valid, empty recording.
bool parseRecording(std::istream& in, const std::string& name, Recording& out, std::string* error) {
    out = Recording{};
    std::string line;
    int lineNo = 0;
    uint64_t lastFrame = 0;
    bool anyFrame = false;
    // Returns false so that each check can end with "return fail(...)". lineNo is captured by
    // reference, so the message names the line being read.
    auto fail = [&](const std::string& msg) {
        if (error) *error = name + ":" + std::to_string(lineNo) + ": " + msg;
        out = Recording{};
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // A '#' ends the line wherever it stands, so the recorder's own header line comes out
        // empty and is skipped below.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on whitespace makes tabs, repeated blanks and a carriage return before the
        // line end harmless.
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        if (w[0] == "mode") {
            // An empty hostMode doubles as "no mode line yet", which works because the line must
            // carry at least one word.
            if (!out.hostMode.empty()) return fail("a second 'mode' line");
            if (anyFrame) return fail("the 'mode' line must come before the first frame");
            if (w.size() < 2) return fail("'mode' needs the host's name, like 'mode desktop generous'");
            for (size_t i = 1; i < w.size(); ++i) {
                if (!isName(w[i])) return fail("bad host mode word " + quotedExcerpt(w[i]));
                // "mode desktop generous" is stored as "desktop generous", joined by single spaces
                // whatever the file had.
                out.hostMode += (i > 1 ? " " : "") + w[i];
            }
            continue;
        }
        if (w[0] == "files") {
            if (!out.filesDigest.empty()) return fail("a second 'files' line");
            if (anyFrame) return fail("the 'files' line must come before the first frame");
            if (w.size() != 2 || !isName(w[1])) return fail("expected 'files DIGEST'");
            out.filesDigest = w[1];
            continue;
        }
        uint64_t frame = 0;
        if (!parseFrame(w[0], frame))
            return fail("bad frame number " + quotedExcerpt(w[0]) + " (0 to " +
                        std::to_string(kMaxRunFrames) + ")");
        // Equal frames are allowed, and the order holds across every kind of line, not per list.
        // ReplayPlayer::feed stops at the first entry later than the current frame, so an entry
        // out of order would be held up behind it.
        if (anyFrame && frame < lastFrame)
            return fail("frame " + w[0] + " comes after frame " + std::to_string(lastFrame) +
                        " (lines must be in frame order)");
        // A line with only a frame number gets an empty kind, falls through to the input branch
        // and fails there on its field count.
        const std::string kind = w.size() > 1 ? w[1] : "";
        if (kind == "host") {
            if (out.hostMode.empty())
                return fail("a host answer in a recording without the 'mode' line that names its host");
            if (w.size() != 4)
                return fail("expected 'FRAME host METHOD VALUE|missing', got " + std::to_string(w.size()) +
                            " fields");
            ReplayHostAnswer a;
            a.frame = frame;
            if (!isName(w[2])) return fail("bad host method " + quotedExcerpt(w[2]));
            a.method = w[2];
            int v = 0;
            // "missing" is what recordHostAnswer writes for an empty optional; a.value is then not
            // assigned, which keeps it apart from an answer of 0.
            if (w[3] != "missing") {
                if (!parseInteger(w[3], v))
                    return fail("bad host answer " + quotedExcerpt(w[3]) + " (a 32-bit integer or missing)");
                a.value = v;
            }
            out.hostAnswers.push_back(std::move(a));
        } else if (kind == "background" || kind == "foreground") {
            if (w.size() != 2)
                return fail("expected 'FRAME " + kind + "', got " + std::to_string(w.size()) + " fields");
            ReplayNativeCall c;
            c.frame = frame;
            c.kind = kind == "background" ? ReplayNativeCall::Kind::Background
                                          : ReplayNativeCall::Kind::Foreground;
            // Lifecycle changes share the list with native calls, so playback keeps their order
            // relative to each other within a frame.
            out.nativeCalls.push_back(c);
        } else if (kind == "native") {
            if (w.size() != 4)
                return fail("expected 'FRAME native CODE VALUE', got " + std::to_string(w.size()) +
                            " fields");
            // c.kind is not set here, so this relies on its default: feed() gives only
            // Kind::Native entries to the native handler.
            ReplayNativeCall c;
            c.frame = frame;
            if (!parseInteger(w[2], c.code)) return fail("bad native code " + quotedExcerpt(w[2]));
            if (!parseInteger(w[3], c.value)) return fail("bad native value " + quotedExcerpt(w[3]));
            out.nativeCalls.push_back(c);
        } else {
            // The count is checked before the word, so "12 jump 0" is reported for its 3 fields
            // rather than as an unknown event.
            if (w.size() != 5)
                return fail(
                    "expected 'FRAME down|move|up|cancel|back|menu|nav|navup|pause|controls ID X Y', got " +
                    std::to_string(w.size()) + " fields");
            ReplayEvent ev;
            ev.frame = frame;
            if (!phaseFromName(w[1], ev.event.type))
                return fail("unknown event " + quotedExcerpt(w[1]) +
                            " (down, move, up, cancel, back, menu, nav, navup, pause, controls, host, "
                            "native, background, "
                            "foreground)");
            if (!parseInteger(w[2], ev.event.id)) return fail("bad touch id " + quotedExcerpt(w[2]));
            // For these events the id is a key index, not a touch id, and must lie in 0 to
            // kNavKeyCount - 1. Touch ids have no such bound.
            if ((ev.event.type == InputType::KeyNav || ev.event.type == InputType::KeyNavRelease) &&
                (ev.event.id < 0 || ev.event.id >= kNavKeyCount))
                return fail("bad nav key " + quotedExcerpt(w[2]) +
                            " (0 up, 1 down, 2 left, 3 right, 4 press, 5 blade)");
            if (ev.event.type == InputType::Controls && (ev.event.id < 0 || ev.event.id >= kControlsCount))
                return fail("bad controls " + quotedExcerpt(w[2]) + " (0 touch, 1 keys, 2 pad)");
            const std::string range = " (a decimal number from -" +
                                      std::to_string(static_cast<long>(kMaxCoordinate)) + " to " +
                                      std::to_string(static_cast<long>(kMaxCoordinate)) + ")";
            if (!parseCoordinate(w[3], ev.event.location.x))
                return fail("bad x " + quotedExcerpt(w[3]) + range);
            if (!parseCoordinate(w[4], ev.event.location.y))
                return fail("bad y " + quotedExcerpt(w[4]) + range);
            out.events.push_back(ev);
        }
        // Reached only by lines that carry a frame; 'mode' and 'files' lines continue earlier, so
        // they may come in either order.
        anyFrame = true;
        lastFrame = frame;
    }
    // getline ends the loop both at the end of the input and on a read error; without this test a
    // recording cut short by an error would pass as complete.
    if (in.bad()) return fail("read error");
    return true;
}

// When the file cannot be opened out keeps its old content, unlike a parse failure, which empties
// it.
bool loadRecording(const std::string& path, Recording& out, std::string* error) {
    std::ifstream in;
    std::string why;
    if (!FileUtils::openInputFile(path, in, why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return parseRecording(in, path, out, error);
}

// Every line is still checked, but the mode, host answers and native calls are dropped. On failure
// events ends up empty.
bool parseReplay(std::istream& in, const std::string& name, std::vector<ReplayEvent>& events,
                 std::string* error) {
    Recording r;
    bool ok = parseRecording(in, name, r, error);
    events = std::move(r.events);
    return ok;
}

bool loadReplayFile(const std::string& path, std::vector<ReplayEvent>& events, std::string* error) {
    Recording r;
    bool ok = loadRecording(path, r, error);
    events = std::move(r.events);
    return ok;
}

// Takes the observer, which holds this, out of the director before the object goes. A failed
// commit goes unreported here; call stop() with an error string to learn of it.
ReplayRecorder::~ReplayRecorder() {
    stop();
}

// Ends a recording in progress first. If the new file cannot be opened no observer is installed
// and the record calls do nothing.
bool ReplayRecorder::start(const std::string& path, std::string* error) {
    stop();
    std::string why;
    if (!m_file.open(path, why)) {
        if (error) *error = why;
        return false;
    }
    writeLine(
        "# zindlemark recording: FRAME down|move|up|cancel|back|menu ID X Y, FRAME host METHOD "
        "VALUE|missing, FRAME native CODE VALUE, FRAME background|foreground");
    // The lambda keeps this, so the recorder must stay at the same address until stop().
    Director::getInstance()->setInputObserver(
        [this](uint64_t frame, const InputEvent& e) { writeLine(formatReplayLine(frame, e)); });
    return true;
}

// Does nothing without an open file, so the record methods can be called whether or not a
// recording runs. Lines go out in call order and frames are not checked here, though the parser
// demands that they never decrease.
void ReplayRecorder::writeLine(const std::string& line) {
    if (!m_file.isOpen()) return;
    // Flushed line by line: a run that dies keeps what led there (in the partial file). A
    // failed write is kept by the file and reported by stop().
    m_file.write(line + "\n");
    m_file.flush();
}

// Must come before any line with a frame, or the parser refuses the file. An empty mode is left
// out because a bare "mode" does not parse either.
void ReplayRecorder::recordHostMode(const std::string& mode) {
    if (!mode.empty()) writeLine("mode " + mode);
}

// The digest has to be a single word of letters, digits and underscores to load again, and it too
// must precede the first frame.
void ReplayRecorder::recordFiles(const std::string& digest) {
    if (!digest.empty()) writeLine("files " + digest);
}

// Frame 42, method "foo" and value 3 give "42 host foo 3"; without a value, "42 host foo missing".
// Such lines load only after a mode line.
void ReplayRecorder::recordHostAnswer(uint64_t frame, const std::string& method, std::optional<int> value) {
    writeLine(std::to_string(frame) + " host " + method + " " + (value ? std::to_string(*value) : "missing"));
}

void ReplayRecorder::recordNativeCall(uint64_t frame, int code, int value) {
    writeLine(std::to_string(frame) + " native " + std::to_string(code) + " " + std::to_string(value));
}

void ReplayRecorder::recordLifecycle(uint64_t frame, bool background) {
    writeLine(std::to_string(frame) + (background ? " background" : " foreground"));
}

// Returns true when nothing is being recorded, so repeated calls do no harm. The observer is
// removed before the commit so that no input is written to a file being finished.
bool ReplayRecorder::stop(std::string* error) {
    if (!m_file.isOpen()) return true;
    Director::getInstance()->setInputObserver(nullptr);
    std::string why;
    if (m_file.commit(why)) return true;
    if (error) *error = why;
    return false;
}

// m_lastFrame reads the member because the parameter has already been moved from; m_events must
// therefore be declared before m_lastFrame.
ReplayPlayer::ReplayPlayer(std::vector<ReplayEvent> events)
    : m_events(std::move(events)), m_lastFrame(m_events.empty() ? 0 : m_events.back().frame) {}

// Copies the lists, so the Recording need not outlive the player. Host answers are not played from
// here, yet they count towards the last frame.
ReplayPlayer::ReplayPlayer(const Recording& recording, NativeHandler native)
    : m_events(recording.events),
      m_natives(recording.nativeCalls),
      m_native(std::move(native)),
      m_lastFrame(recording.lastFrame()) {}

void ReplayPlayer::feed(Director& director) {
    // Frame count before the coming step. With now at 10 and events at 8, 10, 10 and 12, three are
    // queued and the cursor waits at 12.
    uint64_t now = director.getTotalFrames();
    // Native calls ran between frames, before the step that dispatched this frame's input.
    while (m_nextNative < m_natives.size() && m_natives[m_nextNative].frame <= now) {
        // The cursor moves on before any handler runs, so an entry is used up even when no handler
        // is set for it.
        const ReplayNativeCall& c = m_natives[m_nextNative++];
        if (c.kind != ReplayNativeCall::Kind::Native) {
            if (m_lifecycle) m_lifecycle(c.kind == ReplayNativeCall::Kind::Background);
        } else if (m_native) {
            m_native(c.code, c.value);
        }
    }
    // Events of frames already gone (a recording that starts before this run's frame)
    // still go in now, in order, rather than being lost.
    while (m_next < m_events.size() && m_events[m_next].frame <= now)
        director.queueInput(m_events[m_next++].event);
}

}  // namespace engine
