// Record and replay: a text file of everything that came into the game from outside,
// one line each, in the order it happened:
//   mode WORD...                          the host the session ran with (before any frame)
//   files DIGEST                          what the game read its levels from (before any frame)
//   FRAME down|move|up|cancel|back|menu|nav|navup ID X Y an input event, as the director dispatched it
//                                              (nav: ID is the NavKey, 0 up .. 4 press;
//                                              navup: that control let go)
//   FRAME host METHOD VALUE|missing       the answer of an int host call the game made
//   FRAME native CODE VALUE               a call of the host's native entry
//   FRAME background|foreground           the app left / came back (no game time passes away)
// FRAME is the director frame it happened on, ID the touch id, X Y design units (written
// so that they read back as the same floats); `back` writes 0 0 0. Blank lines and `#`
// comments are allowed; frames never go down. Fed back at the same frames, with the same
// build and store, a recording makes the same run. A recording without a `mode` line (made
// before the host was recorded) holds input only.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/io/OutputFile.h"

namespace engine {

struct ReplayEvent {
    uint64_t frame = 0;
    InputEvent event;
};

// The answer an int host method gave the game: a value, or none when the host lacked it.
struct ReplayHostAnswer {
    uint64_t frame = 0;
    std::string method;
    std::optional<int> value;
};

// What the host did between frames (before the step of `frame`): a call of its native
// entry, or the app leaving for the background or coming back. Kept in one list, in the
// order they happened.
struct ReplayNativeCall {
    enum class Kind { Native, Background, Foreground };
    uint64_t frame = 0;
    int code = 0;
    int value = 0;
    Kind kind = Kind::Native;
};

struct Recording {
    std::string hostMode;  // the `mode` line's words; empty in an input-only recording
    // The `files` line: a digest of the files the game played from (the game says which);
    // empty in a recording made before it was written.
    std::string filesDigest;
    std::vector<ReplayEvent> events;
    std::vector<ReplayHostAnswer> hostAnswers;
    std::vector<ReplayNativeCall> nativeCalls;
    // The frame of the last line of any kind (0 when there is none).
    uint64_t lastFrame() const;
};

// One line of the file (no newline).
std::string formatReplayLine(uint64_t frame, const InputEvent& e);

// Reads a whole recording. On the first bad line: false, and *error is
// "NAME:LINE: message" (NAME is how the caller names the file).
bool parseRecording(std::istream& in, const std::string& name, Recording& out, std::string* error);
bool loadRecording(const std::string& path, Recording& out, std::string* error);
// The same, keeping the input events only.
bool parseReplay(std::istream& in, const std::string& name, std::vector<ReplayEvent>& events,
                 std::string* error);
bool loadReplayFile(const std::string& path, std::vector<ReplayEvent>& events, std::string* error);

// Writes every event the director dispatches, and what the game's host hands it, a line
// at a time and flushed at once, so a session that ends badly keeps what led there. The
// lines go to a partial file beside the target (OutputFile), renamed over it when the
// recording stops; a write that fails (a full disk) is reported by stop() and leaves an
// earlier recording of that name intact.
class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Creates the partial file and becomes the director's input observer.
    bool start(const std::string& path, std::string* error);
    // Leaves the director and puts the file in place. False (with "cannot write 'FILE'
    // (reason)") when any line could not be written: the partial file is then removed.
    bool stop(std::string* error = nullptr);
    bool isRecording() const { return m_file.isOpen(); }

    // The `mode` line: once, before the game launches.
    void recordHostMode(const std::string& mode);
    // The `files` line: once, before the game launches.
    void recordFiles(const std::string& digest);
    void recordHostAnswer(uint64_t frame, const std::string& method, std::optional<int> value);
    void recordNativeCall(uint64_t frame, int code, int value);
    void recordLifecycle(uint64_t frame, bool background);

private:
    void writeLine(const std::string& line);

    OutputFile m_file;
};

// Hands recorded events back to the director: before the step of frame F, call feed()
// and the events recorded on F are queued, so they are dispatched on F again.
// Native calls go to the handler at the same moment (the host's answers are the game's
// to give back: see the host bridge).
class ReplayPlayer {
public:
    using NativeHandler = std::function<void(int code, int value)>;
    using LifecycleHandler = std::function<void(bool background)>;

    ReplayPlayer() = default;
    explicit ReplayPlayer(std::vector<ReplayEvent> events);
    ReplayPlayer(const Recording& recording, NativeHandler native);
    // Who takes the recording's background and foreground lines (none: they are skipped).
    void setLifecycleHandler(LifecycleHandler handler) { m_lifecycle = std::move(handler); }
    void feed(Director& director);
    bool finished() const { return m_next >= m_events.size() && m_nextNative >= m_natives.size(); }
    // Frame of the last line fed back or answered (0 when there is none).
    uint64_t lastFrame() const { return m_lastFrame; }
    bool empty() const { return m_lastFrame == 0 && m_events.empty() && m_natives.empty(); }

private:
    std::vector<ReplayEvent> m_events;
    std::vector<ReplayNativeCall> m_natives;
    NativeHandler m_native;
    LifecycleHandler m_lifecycle;
    size_t m_next = 0;
    size_t m_nextNative = 0;
    uint64_t m_lastFrame = 0;
};

}  // namespace engine
