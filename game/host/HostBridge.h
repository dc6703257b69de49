// The host bridge: every call the game makes into the app's Java side, typed, and the
// backend that carries them (JNI on a device, a friendly offline host on the desktop, a
// scripted table in tests and headless runs). A call whose method the host lacks is
// skipped; an int call then gives 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zm::host {

// The host's classes as the JNI lookup names them.
inline constexpr const char* kHostClass = "com/quorvane/zindlemark/ZindlemarkNew";
inline constexpr const char* kAdPluginClass = "com/quibo/ad/AdPluginJni";
// The engine's own Java helper (it copies screen pictures for the app); a host app that
// keeps it elsewhere changes it with setEngineHelperClass.
inline constexpr const char* kDefaultEngineHelperClass = "com/zindlemark/engine/EngineHelper";

using HostArg = std::variant<int, std::string>;

// One call the game made, as the host answered it.
struct HostCall {
    uint64_t frame = 0;  // the director's frame count when the call was made
    std::string className;
    std::string method;
    std::string signature;
    std::vector<HostArg> args;
    std::optional<int> result;  // int methods only (0 when the method was missing)
    bool missing = false;       // the call was skipped
};

// Whether a JNI signature's method returns an int ("(III)I").
bool returnsInt(const char* signature);

// One static method call. Returns false when the class or method does not exist (the
// call was skipped); *result gets an int method's answer (0 when skipped).
class HostBackend {
public:
    virtual ~HostBackend() = default;
    virtual bool callStatic(const char* className, const char* method, const char* signature,
                            const std::vector<HostArg>& args, int* result) = 0;
};

// Installs the backend every call goes through (the bridge owns it). With no backend
// every call is skipped.
void installBackend(std::unique_ptr<HostBackend> backend);
HostBackend* backend();

// One call through the installed backend: false when it was skipped (no backend, or the
// host lacks the class or method); an int method's answer, 0 when skipped, in *result.
bool callHost(const char* className, const char* method, const char* signature,
              const std::vector<HostArg>& args = {}, int* result = nullptr);

// Sees every call once the backend has answered it and may change the outcome the game
// gets (a replay answers from its recording): record, replay and the `dump host` log hook
// in here. One hook at a time; an empty one removes it.
using CallHook = std::function<void(HostCall& call)>;
void setCallHook(CallHook hook);

void setEngineHelperClass(std::string className);
const std::string& engineHelperClass();

// --- the host class ------------------------------------------------------------------------
void GoogleExitGame();
void GoogleLike();
void GoogleShare();
void GoogleClickIcon();
void GoogleLogin();
void GoogleHideIcon();
void GoogleLB();
void GoogleUploadLB(int value, int board);
void GoogleShowInterstitial2(int a, int n, int b);
int GoogleHasNative();
void GoogleShowNative(int a, int b, int c, int d);
void GoogleRemoveBanner();
void GoogleHideNative();
void GoogleShowBanner(int where);
int GetGiftADStatus();
void PlayGiftAD();
int GetVideoADStatus();
void PlayVideoAD();
int GetVideoADPlayStatus();

// --- the ad plugin class ----------------------------------------------------------------
// The "()V" method of that name: ShowAds, HideAds, ShowMoreAds, onBackPressed,
// AddAchivment, PlayerRequestSignIn, showAchieveMent.
void AdPluginCall(const char* method);
// The "(III)I" methods HandleGooglePlayMessage and HandleAdsMessage.
int AdPluginMessage(const char* method, int a, int b, int c);

// --- the engine's helper class ------------------------------------------------------------
void CopyGameScreenPic(const std::string& path);

// --- the native entry ---------------------------------------------------------------------
// What the host's onGameCall(code, value) does: code 0 is the sign-in result (value 0 =
// signed in, which also disables the main menu's sign-in button), code > 0 a reward
// (value 0 becomes -1), code < 0 the revive flag (value 1 = a revive may be offered).
// Runs on the engine's main thread. It writes the Java host's trace lines first, which the
// app's log expects from every call.
void onGameCall(int code, int value);
// The same signal without the trace lines: for the desktop's own offline host, whose
// sign-in is no call from Java and would only print a debugging line on the terminal.
void applyGameCall(int code, int value);

}  // namespace zm::host
