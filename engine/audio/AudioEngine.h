// AudioEngine: the engine-wide current sound backend. Headless runs and tests use the
// recording backend (the default); the desktop installs SDL_mixer, or the recording
// backend with one log line when no audio device opens. The mute switch and the frame
// source outlive backend changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioEngine {
public:
    // The installed backend; a recording backend is installed on first use if none was.
    // Ask again after install(): the reference dies with its backend.
    static AudioBackend& getInstance();
    // Replaces the backend (the old one is destroyed, which stops its sound). A null
    // pointer installs a fresh recording backend. The current mute state is applied.
    static void install(std::unique_ptr<AudioBackend> backend);
    // Headless: a fresh recording backend.
    static void installHeadless();
    // Desktop (defined in DesktopAudio.cpp, with the window's code): SDL_mixer on the default device; when it
    // cannot open, one log line and the recording backend. Returns true when real sound is on.
    static bool installDesktop();
    // The same, for a backend that started as the recording one so the window could show
    // its first frame without waiting for the device (probing a machine without a sound
    // card takes 100 ms): the music the game asked for meanwhile carries over, playing or
    // paused as it was. Without a device the recording backend stays, with one log line.
    static bool installDesktopCarryingOver();
    // The same without making the caller wait: the device is opened on its own thread (on
    // a machine without a sound card that alone takes 100 ms, a frozen window) while the
    // game goes on with the recording backend. finishOpeningDesktop, called once a frame
    // on the game's thread, installs the device once it is open, carrying the music over;
    // it returns true on the call that finishes (real sound or, with one log line, none).
    static void openDesktopInBackground();
    static bool finishOpeningDesktop();
    // Destroys the backend (at exit, before SDL quits; a device still opening is waited
    // for and closed); getInstance makes a new one.
    static void shutdown();
    // Called first by shutdown. The desktop's device (engine/audio/DesktopAudio.cpp, part of
    // the window's code, which headless runs never load) waits here for a device it is
    // still opening.
    static void setBeforeShutdown(std::function<void()> wait);

    // Mutes the current backend and every backend installed later (--mute).
    static void setMuted(bool muted);
    static bool isMuted();
    // The player's volumes (0..1, clamped) for the current backend and every later one.
    static void setVolumes(float music, float effects);
    // Whether the game is being fast-forwarded (a skipped level end makes 24 steps a
    // displayed frame): its steps' effects would all sound within a second, so the device
    // backend starts none meanwhile (they get id 0, as an effect that cannot play); music
    // plays on, and the recording backend records every call. Asked when an effect starts,
    // so a scene that begins at normal speed within a fast step is heard. An empty
    // function means never.
    static void setFastForwardSource(std::function<bool()> source);
    static bool isFastForwarding();

    // Where recorded calls take their frame numbers (the director's frame counter).
    // An empty function means frame 0.
    static void setFrameSource(std::function<uint64_t()> source);
    static uint64_t currentFrame();
};

}  // namespace engine
