// AlsaQuiet: ALSA's library prints its own "ALSA lib ..." lines on stderr when it cannot
// open a device (a machine without a sound card prints eight of them before the game's
// one-line warning). The game says what matters in its own words, so ALSA's error handler
// is replaced by one that prints nothing, before SDL opens the sound device.
#pragma once

namespace engine {

// Loads ALSA's library when it is there (SDL opens the same one later) and silences its
// error handler. Safe to call more than once; does nothing without ALSA.
void silenceAlsaMessages();

}  // namespace engine
