/*
 * Turns the desktop player's settings into a few lines of text and back, and moves that text to
 * and from disk. Loading reads a bounded amount of the file and hands it to the parser, which cuts
 * it into lines, strips comments and tries each setting on a copy, so that a bad line costs only
 * itself. Problems travel upwards as message strings, an empty one meaning success, and only
 * loading and saving log them. No state is kept between calls.
 */
#include "game/shell/PlayerSettings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/io/OutputFile.h"

namespace {

// A carriage return is stripped at the end only: lines are cut at the newline, so a file saved
// with Windows line ends leaves one there, and it would spoil every comparison with "on" or "off".
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool readSwitch(std::string_view v, bool& out) {
    // The comma operator assigns first and then yields the second true, so "off" reports success
    // as well; returning the assignment alone would make it look like a bad value.
    if (v == "on") return out = true, true;
    if (v == "off") return out = false, true;
    return false;
}

// out is written only after the range check has passed. The callers' bounds all fit an int, so the
// cast loses nothing.
bool readNumber(std::string_view v, long long min, long long max, int& out) {
    long long n = 0;
    if (engine::parseDecimalInteger(v, min, max, n) != engine::NumberStatus::Ok) return false;
    out = static_cast<int>(n);
    return true;
}

// The first 'x' splits the text: "553x922" gives 553 and 922. Both halves must pass before either
// output is written.
bool readWindow(std::string_view v, int& w, int& h) {
    size_t x = v.find('x');
    if (x == std::string_view::npos) return false;
    int width = 0, height = 0;
    if (!readNumber(v.substr(0, x), PlayerSettings::kMinWindowWidth, PlayerSettings::kMaxWindowSide, width) ||
        !readNumber(v.substr(x + 1), PlayerSettings::kMinWindowHeight, PlayerSettings::kMaxWindowSide,
                    height))
        return false;
    w = width;
    h = height;
    return true;
}

// One line's key and value into the settings; the message when they do not fit.
std::string applyLine(std::string_view key, std::string_view value, PlayerSettings& s) {
    // Keys and switch words are compared exactly, so "On" is refused. The ranges in the messages
    // are typed out and must change together with the limits in PlayerSettings.
    const std::string shown = engine::quotedExcerpt(value);
    if (key == "music") return readSwitch(value, s.music) ? "" : "music: " + shown + " is not on or off";
    if (key == "sound") return readSwitch(value, s.sound) ? "" : "sound: " + shown + " is not on or off";
    if (key == "fullscreen")
        return readSwitch(value, s.fullscreen) ? "" : "fullscreen: " + shown + " is not on or off";
    if (key == "music-volume")
        return readNumber(value, 0, PlayerSettings::kMaxVolume, s.musicVolume)
                   ? ""
                   : "music-volume: " + shown + " is not a whole number from 0 to 100";
    if (key == "effects-volume")
        return readNumber(value, 0, PlayerSettings::kMaxVolume, s.effectsVolume)
                   ? ""
                   : "effects-volume: " + shown + " is not a whole number from 0 to 100";
    if (key == "window") {
        int w = 0, h = 0;
        if (!readWindow(value, w, h))
            return "window: " + shown + " is not WIDTHxHEIGHT from 120x200 to 16384x16384";
        s.windowWidth = w;
        s.windowHeight = h;
        return "";
    }
    return "unknown setting " + engine::quotedExcerpt(key);
}

}  // namespace

PlayerSettings parsePlayerSettings(std::string_view text, std::string* problem) {
    PlayerSettings s;
    std::string first;
    int bad = 0, lineNo = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline has end at npos, and npos + 1 wraps to 0: without this
        // case the same text would be read again forever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNo;
        // Comments go before '=' is looked for, so "music = on # loud" still reads as on.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        std::string why;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            why = engine::quotedExcerpt(line) + " is not KEY = VALUE";
        } else {
            // A bad value must not leave half of itself behind: it is read into a copy.
            PlayerSettings tried = s;
            why = applyLine(trim(line.substr(0, eq)), trim(line.substr(eq + 1)), tried);
            if (why.empty()) s = tried;
        }
        if (why.empty()) continue;
        // Only the first message is kept, the others are counted. Blank and comment lines count in
        // lineNo too, so the number matches what an editor shows.
        if (bad++ == 0) first = std::to_string(lineNo) + ": " + why;
    }
    if (problem) {
        *problem = first;
        if (bad > 1) *problem += " (and " + std::to_string(bad - 1) + " more bad line(s))";
    }
    return s;
}

std::string formatPlayerSettings(const PlayerSettings& s) {
    std::ostringstream out;
    out << "# Zindlemark's settings, kept by the game (a bad line falls back to its default).\n";
    out << "music = " << (s.music ? "on" : "off") << "\n";
    out << "sound = " << (s.sound ? "on" : "off") << "\n";
    out << "music-volume = " << s.musicVolume << "\n";
    out << "effects-volume = " << s.effectsVolume << "\n";
    out << "fullscreen = " << (s.fullscreen ? "on" : "off") << "\n";
    // An unchosen size is left out, since the parser would refuse 0x0 as below 120x200; the
    // missing line reads back as the default 0 x 0.
    if (s.windowWidth > 0 && s.windowHeight > 0)
        out << "window = " << s.windowWidth << "x" << s.windowHeight << "\n";
    return out.str();
}

PlayerSettings loadPlayerSettings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Relies on the failed open having left its reason in errno, so nothing may run in between
        // that could overwrite it.
        if (errno != ENOENT)
            engine::logWarning("settings: cannot read %s (%s); using the defaults",
                               engine::oneLine(path).c_str(), std::strerror(errno));
        return PlayerSettings{};
    }
    // A settings file is a few lines; anything far bigger is not one.
    constexpr std::streamsize kMaxBytes = 64 * 1024;
    // One byte more than the limit is asked for: 65536 bytes still pass, while a 65537th proves
    // the file too big without reading the rest.
    std::string text(static_cast<size_t>(kMaxBytes) + 1, '\0');
    in.read(text.data(), kMaxBytes + 1);
    // A short read is the normal case; cutting at gcount removes the zero padding, which the
    // parser would otherwise take for text.
    text.resize(static_cast<size_t>(in.gcount()));
    if (static_cast<std::streamsize>(text.size()) > kMaxBytes) {
        engine::logWarning("settings: %s is larger than 64 KiB, not a settings file; using the defaults",
                           engine::oneLine(path).c_str());
        return PlayerSettings{};
    }
    std::string problem;
    PlayerSettings s = parsePlayerSettings(text, &problem);
    if (!problem.empty())
        engine::logWarning("settings: %s:%s; that setting keeps its default", engine::oneLine(path).c_str(),
                           engine::oneLine(problem).c_str());
    return s;
}

bool savePlayerSettings(const std::string& path, const PlayerSettings& settings) {
    std::string error;
    if (engine::writeWholeFile(path, formatPlayerSettings(settings), error)) return true;
    engine::logWarning("settings: %s", engine::oneLine(error).c_str());
    return false;
}
