// Record and replay of input: a text file with one input event per line,
//   FRAME down|move|up|cancel|back ID X Y
// FRAME is the director frame the event was dispatched on, ID the touch id, X Y design
// units (written so that they read back as the same floats); `back` writes 0 0 0.
// Blank lines and `#` comments are allowed. Fed back at the same frames, with the same
// build and store, a recording makes the same run.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/io/OutputFile.h"

namespace engine {

struct ReplayEvent {
    uint64_t frame = 0;
    InputEvent event;
};

// One line of the file (no newline).
std::string formatReplayLine(uint64_t frame, const InputEvent& e);

// Reads a whole recording. On the first bad line: false, and *error is
// "NAME:LINE: message" (NAME is how the caller names the file).
bool parseReplay(std::istream& in, const std::string& name, std::vector<ReplayEvent>& events,
                 std::string* error);
bool loadReplayFile(const std::string& path, std::vector<ReplayEvent>& events, std::string* error);

// Writes every event the director dispatches, a line at a time and flushed at once, so a
// session that ends badly keeps what led there. The lines go to a partial file beside the
// target (OutputFile), renamed over it when the recording stops; a write that fails (a
// full disk) is reported by stop() and leaves an earlier recording of that name intact.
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

private:
    OutputFile m_file;
};

// Hands recorded events back to the director: before the step of frame F, call feed()
// and the events recorded on F are queued, so they are dispatched on F again.
class ReplayPlayer {
public:
    ReplayPlayer() = default;
    explicit ReplayPlayer(std::vector<ReplayEvent> events) : m_events(std::move(events)) {}
    void feed(Director& director);
    bool finished() const { return m_next >= m_events.size(); }
    // Frame of the last event (0 when there is none).
    uint64_t lastFrame() const { return m_events.empty() ? 0 : m_events.back().frame; }
    size_t size() const { return m_events.size(); }

private:
    std::vector<ReplayEvent> m_events;
    size_t m_next = 0;
};

}  // namespace engine
