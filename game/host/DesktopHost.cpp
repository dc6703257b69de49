/*
 * Answers the game's host calls without a Java side. callStatic matches class, method and
 * signature, then hands host-class calls to hostMethod, which picks the action by name. A video
 * spans several calls: startVideo fixes an end frame and an outcome, and later status polls
 * compare the director's frame count with it and collect the outcome once. Sharing, leaderboards
 * and exit each finish within their own call, except that exit may wait for the player's
 * confirmation.
 */
#include "game/host/DesktopHost.h"

#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/director/Director.h"
#include "engine/render/Screenshot.h"
#include "game/host/QuitConfirmation.h"
#include "game/host/VideoOverlay.h"

namespace zm::host {
namespace {

// Time here is director frames, not wall-clock time, so a video lasts longer when frames run
// slowly.
uint64_t frameNow() {
    return engine::Director::getInstance()->getTotalFrames();
}

// A missing argument or one holding a string reads as 0, so callers need no checks of their own.
int intArg(const std::vector<HostArg>& args, size_t i) {
    const int* v = i < args.size() ? std::get_if<int>(&args[i]) : nullptr;
    return v ? *v : 0;
}

// Used for log text only; a board without a name here is still submitted and listed, as "other".
const char* boardName(int board) {
    switch (board) {
        case 0:
            return "classic (gold medals)";
        case 1:
            return "slice (best level)";
        default:
            return "other";
    }
}

struct Known {
    const char* method;
    const char* signature;
};

// The ad plugin's methods and the engine helper's: present, and doing nothing offline.
constexpr Known kAdPluginMethods[] = {
    {"ShowAds", "()V"},
    {"HideAds", "()V"},
    {"ShowMoreAds", "()V"},
    {"onBackPressed", "()V"},
    {"AddAchivment", "()V"},
    {"PlayerRequestSignIn", "()V"},
    {"showAchieveMent", "()V"},
    {"HandleGooglePlayMessage", "(III)I"},
    {"HandleAdsMessage", "(III)I"},
};

// Being listed is enough for a call to count as made. Names that hostMethod has no branch for,
// such as GoogleHasNative, succeed with the answer 0.
constexpr Known kHostMethods[] = {
    {"GoogleExitGame", "()V"},
    {"GoogleLike", "()V"},
    {"GoogleShare", "()V"},
    {"GoogleClickIcon", "()V"},
    {"GoogleLogin", "()V"},
    {"GoogleHideIcon", "()V"},
    {"GoogleLB", "()V"},
    {"GoogleUploadLB", "(II)V"},
    {"GoogleShowInterstitial2", "(III)V"},
    {"GoogleHasNative", "()I"},
    {"GoogleShowNative", "(IIII)V"},
    {"GoogleRemoveBanner", "()V"},
    {"GoogleHideNative", "()V"},
    {"GoogleShowBanner", "(I)V"},
    {"GetGiftADStatus", "()I"},
    {"PlayGiftAD", "()V"},
    {"GetVideoADStatus", "()I"},
    {"PlayVideoAD", "()V"},
    {"GetVideoADPlayStatus", "()I"},
};

// Compares text rather than pointers, and needs both strings non-null, which callStatic checks
// first. The right name with another signature is no match.
template <size_t N>
bool known(const Known (&table)[N], const char* method, const char* signature) {
    for (const Known& k : table)
        if (std::strcmp(k.method, method) == 0 && std::strcmp(k.signature, signature) == 0) return true;
    return false;
}

}  // namespace

// The leaderboard path is built from m_dataDir, not from the parameter, which has been moved from
// by then. This relies on m_dataDir being declared before m_leaderboard.
DesktopHost::DesktopHost(std::string dataDir, bool generous)
    : m_dataDir(std::move(dataDir)),
      m_generous(generous),
      m_leaderboard((std::filesystem::path(m_dataDir) / kLeaderboardFile).string()),
      m_screenshot(
          [](const std::string& path, std::string& error) { return engine::saveScreenshot(path, error); }) {}

bool DesktopHost::callStatic(const char* className, const char* method, const char* signature,
                             const std::vector<HostArg>& args, int* result) {
    // Cleared before any check, so each early return leaves 0 for the caller.
    if (result) *result = 0;
    if (!className || !method || !signature) return false;
    // As on a device, a method is found by class, name and signature or not at all.
    if (std::strcmp(className, kHostClass) == 0) {
        if (!known(kHostMethods, method, signature)) return false;
        int answer = 0;
        hostMethod(method, args, answer);
        if (result) *result = answer;
        return true;
    }
    // Nothing runs for the plugin: true only says the method exists, and its int methods answer
    // the 0 set above.
    if (std::strcmp(className, kAdPluginClass) == 0) return known(kAdPluginMethods, method, signature);
    if (engineHelperClass() == className)
        return std::strcmp(method, "CopyGameScreenPic") == 0 &&
               std::strcmp(signature, "(Ljava/lang/String;)V") == 0;
    return false;
}

// Writes answer only for the status queries; otherwise the caller's 0 stands.
void DesktopHost::hostMethod(const std::string& m, const std::vector<HostArg>& args, int& answer) {
    if (m == "GetVideoADStatus" || m == "GetGiftADStatus") {
        answer = m_generous ? 1 : 0;
    } else if (m == "PlayVideoAD") {
        startVideo(true);
    } else if (m == "PlayGiftAD") {
        // The gift is granted by the game when its picture shows; the video is only the show.
        if (m_generous) VideoOverlay::showOnRunningScene(kVideoFrames);
    } else if (m == "GetVideoADPlayStatus") {
        answer = videoPlayStatus();
    } else if (m == "GoogleLogin") {
        if (!m_signInAvailable) {
            engine::logInfo("offline host: sign-in is not available here");
            return;
        }
        engine::logInfo("offline host: signed in");
        applyGameCall(0, 0);
    } else if (m == "GoogleUploadLB") {
        // The value comes first and the board second, the order GoogleUploadLB declares.
        int value = intArg(args, 0), board = intArg(args, 1);
        if (m_leaderboard.submit(board, value))
            engine::logInfo("offline host: new best %d on leaderboard %d %s", value, board, boardName(board));
    } else if (m == "GoogleLB") {
        printLeaderboards();
    } else if (m == "GoogleShare") {
        share();
    } else if (m == "GoogleExitGame") {
        exitGame();
    }
    // Everything else is an ad or a link to a store page: nothing to show offline.
}

// The pending flag alone is not enough: it stays set after the last frame until a poll collects
// the outcome.
bool DesktopHost::videoPlaying() const {
    return m_videoPending && frameNow() < m_videoEndFrame;
}

void DesktopHost::startVideo(bool rewarded) {
    // A second press while the video runs does not start it again.
    if (videoPlaying()) return;
    // Set for both outcomes, since without it a poll would answer 0 and the refusal would never be
    // reported.
    m_videoPending = true;
    if (m_generous && rewarded) {
        m_videoRewarded = true;
        // Started at frame 1000, the video ends at 1180: polls through frame 1179 give 0 and the
        // first from 1180 on gives 1.
        m_videoEndFrame = frameNow() + kVideoFrames;
        VideoOverlay::showOnRunningScene(kVideoFrames);
        engine::logInfo("offline host: playing a %d s video", static_cast<int>(kVideoFrames / 60));
    } else {
        // Nothing to show: the next poll hears "finished without a reward".
        m_videoRewarded = false;
        // An end frame equal to the current one is already reached, so even a poll in this same
        // frame gets 2.
        m_videoEndFrame = frameNow();
        engine::logInfo("offline host: no video available");
    }
}

// Gives 0 while running or with nothing to report, 1 for watched, 2 for ended without a reward.
// Clearing the pending flag makes each outcome heard once; the next poll gives 0 again.
int DesktopHost::videoPlayStatus() {
    if (!m_videoPending || frameNow() < m_videoEndFrame) return 0;
    m_videoPending = false;
    return m_videoRewarded ? 1 : 2;
}

void DesktopHost::printLeaderboards() {
    if (m_leaderboard.boards().empty()) {
        engine::logInfo("offline host: leaderboards are empty (%s)", m_leaderboard.path().c_str());
        return;
    }
    for (const auto& [board, best] : m_leaderboard.boards())
        engine::logInfo("offline host: leaderboard %d %s: best %d", board, boardName(board), best);
}

void DesktopHost::share() {
    if (!m_screenshot) {
        engine::logError("offline host: share needs a screenshot, and this front end cannot take one");
        return;
    }
    std::filesystem::path dir = std::filesystem::path(m_dataDir) / kScreenshotDir;
    std::error_code ec;
    // A directory that already exists is no error, and failures arrive in ec instead of as an
    // exception.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        engine::logError("offline host: cannot create %s (%s)", dir.string().c_str(), ec.message().c_str());
        return;
    }
    // The first free number, so earlier shares are never overwritten.
    std::filesystem::path file;
    for (int n = 1; n < 100000; ++n) {
        // Three digits is a minimum width: 7 gives share-007.png and 1000 gives share-1000.png.
        file = dir / engine::format("share-%03d.png", n);
        if (!std::filesystem::exists(file, ec)) break;
    }
    std::string error;
    if (!m_screenshot(file.string(), error)) {
        engine::logError("offline host: could not save the screenshot %s: %s", file.string().c_str(),
                         error.empty() ? "no reason given" : error.c_str());
        return;
    }
    // Set only after a successful write, so a failed share leaves the previous path in place.
    m_lastScreenshot = file.string();
    engine::logInfo("offline host: shared screenshot saved as %s", m_lastScreenshot.c_str());
}

void DesktopHost::exitGame() {
    // A player who presses Esc once by mistake keeps the game: the host asks first, and
    // the back key pressed again (the game asks to exit a second time) or Yes quits.
    if (QuitConfirmation* shown = QuitConfirmation::onRunningScene()) {
        shown->dismiss();
        quitNow();
        return;
    }
    // When the question cannot be shown, the game quits at once rather than ignoring the request.
    // The callback holds this, so the host must outlive the question.
    if (!QuitConfirmation::showOnRunningScene([this] { quitNow(); })) quitNow();
}

// The flag is raised before the handler runs, so a handler that reads exitRequested() already sees
// true.
void DesktopHost::quitNow() {
    engine::logInfo("offline host: exit");
    m_exitRequested = true;
    if (m_quit) m_quit();
}

DesktopHost* installDesktopHost(const std::string& dataDir, bool generous) {
    auto host = std::make_unique<DesktopHost>(dataDir, generous);
    // Taken before the move, which empties host. The pointer is good only while the bridge keeps
    // this backend.
    DesktopHost* raw = host.get();
    installBackend(std::move(host));
    return raw;
}

// The cast gives null both for another kind of backend and for none at all.
DesktopHost* desktopHost() {
    return dynamic_cast<DesktopHost*>(backend());
}

}  // namespace zm::host
