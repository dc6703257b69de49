// The host bridge: every call the game makes into the app's Java side, typed, and the
// backend that carries them (JNI on a device, a friendly offline host on the desktop, a
// scripted table in tests and headless runs). A call whose method the host lacks is
// skipped; an int call then gives 0.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace zm::host {

// The host's classes as the JNI lookup names them.
inline constexpr const char* kHostClass = "com/quorvane/zindlemark/ZindlemarkNew";
inline constexpr const char* kAdPluginClass = "com/quibo/ad/AdPluginJni";

using HostArg = std::variant<int, std::string>;

// One static method call. Returns false when the class or method does not exist (the
// call was skipped); *result gets an int method's answer (0 when skipped).
class HostBackend {
public:
    virtual ~HostBackend() = default;
    virtual bool callStatic(const char* className, const char* method, const char* signature,
                            const std::vector<HostArg>& args, int* result) = 0;
};

// Installs the backend every call goes through (the bridge owns it).
void installBackend(std::unique_ptr<HostBackend> backend);
HostBackend* backend();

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

}  // namespace zm::host
