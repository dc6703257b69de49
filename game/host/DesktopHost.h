// DesktopHost: a friendly offline stand-in for the app's Java side, so the desktop game
// plays every path a phone would. Generous (the default): videos and gifts are always
// available; a video is three seconds of a dimmed screen with a countdown, after which
// the game's next status poll hears "watched" once. Sign-in succeeds at once. Leaderboards
// keep each board's best locally and print it to the log. "Exit" asks "Quit Zindlemark?"
// first (QuitConfirmation) and quits on Yes or a second exit; "share" saves a screenshot. Ads do nothing.
// Stingy: no video or gift is ever available, and a video the game starts anyway ends at once without a
// reward.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/host/HostBridge.h"
#include "game/host/LocalLeaderboard.h"

namespace zm::host {

class DesktopHost : public HostBackend {
public:
    static constexpr uint64_t kVideoFrames = 180;  // 3 s at 60 frames a second
    // File names inside the data directory.
    static constexpr const char* kLeaderboardFile = "leaderboards.json";
    static constexpr const char* kScreenshotDir = "screenshots";

    // Writes a picture of the current screen to a PNG file; false with a reason when it
    // could not. The default draws the running scene through the engine's software renderer.
    using ScreenshotWriter = std::function<bool(const std::string& pngPath, std::string& error)>;

    DesktopHost(std::string dataDir, bool generous);

    bool generous() const { return m_generous; }
    // What "exit" does; without one, exitRequested() turns true for the loop to see.
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }
    bool exitRequested() const { return m_exitRequested; }
    // The screen capture "share" uses (an empty one: this front end cannot take pictures).
    void setScreenshotWriter(ScreenshotWriter writer) { m_screenshot = std::move(writer); }
    // Whether sign-in can succeed (true by default). Off, as in a browser, where no
    // account service is reached, a sign-in request is answered with nothing: the game
    // stays signed out and its sign-in button stays offered.
    void setSignInAvailable(bool available) { m_signInAvailable = available; }
    // Where the last share went (empty before the first).
    const std::string& lastScreenshot() const { return m_lastScreenshot; }
    LocalLeaderboard& leaderboard() { return m_leaderboard; }
    // A video is showing (started and its frames not yet run).
    bool videoPlaying() const;

    bool callStatic(const char* className, const char* method, const char* signature,
                    const std::vector<HostArg>& args, int* result) override;

private:
    void hostMethod(const std::string& method, const std::vector<HostArg>& args, int& answer);
    void startVideo(bool rewarded);
    int videoPlayStatus();
    void printLeaderboards();
    void share();
    void exitGame();
    void quitNow();

    std::string m_dataDir;
    bool m_generous;
    LocalLeaderboard m_leaderboard;
    std::function<void()> m_quit;
    ScreenshotWriter m_screenshot;
    std::string m_lastScreenshot;
    bool m_exitRequested = false;
    bool m_signInAvailable = true;
    // The rewarded video: 0 none; otherwise the frame at which it has been watched.
    uint64_t m_videoEndFrame = 0;
    bool m_videoRewarded = false;
    bool m_videoPending = false;
};

// Installs the offline host with its files in dataDir; generous = false is the stingy
// host. Returns it (the bridge owns it).
DesktopHost* installDesktopHost(const std::string& dataDir, bool generous);
// The installed backend when it is the desktop host, else null.
DesktopHost* desktopHost();

}  // namespace zm::host
