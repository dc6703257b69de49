// PlayerSettings: what the desktop player chose and expects to find again next launch
// (music and sound switches, their volumes, full screen, the window's size). They live in a
// small text file of their own in the data directory, never in the progress store, whose
// keys are the game's; a phone keeps none of this (its system volume does the job), so
// nothing here runs unless the desktop program asks for it.
//
// The file is "key = value" lines, '#' starting a comment:
//   music = on            sound = off
//   music-volume = 80     effects-volume = 100      (0..100)
//   fullscreen = off      window = 553x922          (120x200 .. 16384x16384)
#pragma once

#include <string>
#include <string_view>

struct PlayerSettings {
    static constexpr const char* kFileName = "settings.txt";
    static constexpr int kMaxVolume = 100;
    static constexpr int kMinWindowWidth = 120, kMinWindowHeight = 200, kMaxWindowSide = 16384;

    bool music = true;
    bool sound = true;
    int musicVolume = kMaxVolume;
    int effectsVolume = kMaxVolume;
    bool fullscreen = false;
    int windowWidth = 0;  // 0 x 0: the window's size is chosen from the display
    int windowHeight = 0;

    bool operator==(const PlayerSettings&) const = default;
};

// Reads the file's text. Every good line counts; a bad line (unknown key, a value out of
// range, no '=') leaves that setting at its default, and *problem names the first one as
// "LINE: message" (empty when the text was all good).
PlayerSettings parsePlayerSettings(std::string_view text, std::string* problem);
// The file's text for these settings (parsePlayerSettings reads it back equal).
std::string formatPlayerSettings(const PlayerSettings& settings);

// Reads path. A missing file gives the defaults silently; an unreadable or damaged one
// the defaults for what could not be read, and one warning line naming the file.
PlayerSettings loadPlayerSettings(const std::string& path);
// Writes path through a partial file and a rename. False with one logged line.
bool savePlayerSettings(const std::string& path, const PlayerSettings& settings);
