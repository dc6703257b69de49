// Hooks for the real-JVM test, exported by its own build of the library. That test cannot link the
// game itself (the library's singletons must exist once, inside the library the JVM
// loaded), so it reaches them by dlsym through these plain C functions. Nothing else
// calls them.
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/host/HostBridge.h"
#include "game/host/HostSignals.h"
#include "game/host/JniHost.h"

namespace {

using zm::host::HostArg;

std::vector<std::string>& capturedLog() {
    static std::vector<std::string> lines;
    return lines;
}

// Every typed call by its method name; args are taken in order, text is the string one.
int callTyped(const std::string& m, const std::vector<int>& a, const char* text) {
    namespace h = zm::host;
    auto at = [&](size_t i) { return i < a.size() ? a[i] : 0; };
    static const std::map<std::string, std::function<int(const std::function<int(size_t)>&, const char*)>>
        table = {
            {"GoogleExitGame",
             [](auto&, auto) {
                 h::GoogleExitGame();
                 return 0;
             }},
            {"GoogleLike",
             [](auto&, auto) {
                 h::GoogleLike();
                 return 0;
             }},
            {"GoogleShare",
             [](auto&, auto) {
                 h::GoogleShare();
                 return 0;
             }},
            {"GoogleClickIcon",
             [](auto&, auto) {
                 h::GoogleClickIcon();
                 return 0;
             }},
            {"GoogleLogin",
             [](auto&, auto) {
                 h::GoogleLogin();
                 return 0;
             }},
            {"GoogleHideIcon",
             [](auto&, auto) {
                 h::GoogleHideIcon();
                 return 0;
             }},
            {"GoogleLB",
             [](auto&, auto) {
                 h::GoogleLB();
                 return 0;
             }},
            {"GoogleUploadLB",
             [](auto& x, auto) {
                 h::GoogleUploadLB(x(0), x(1));
                 return 0;
             }},
            {"GoogleShowInterstitial2",
             [](auto& x, auto) {
                 h::GoogleShowInterstitial2(x(0), x(1), x(2));
                 return 0;
             }},
            {"GoogleHasNative", [](auto&, auto) { return h::GoogleHasNative(); }},
            {"GoogleShowNative",
             [](auto& x, auto) {
                 h::GoogleShowNative(x(0), x(1), x(2), x(3));
                 return 0;
             }},
            {"GoogleRemoveBanner",
             [](auto&, auto) {
                 h::GoogleRemoveBanner();
                 return 0;
             }},
            {"GoogleHideNative",
             [](auto&, auto) {
                 h::GoogleHideNative();
                 return 0;
             }},
            {"GoogleShowBanner",
             [](auto& x, auto) {
                 h::GoogleShowBanner(x(0));
                 return 0;
             }},
            {"GetGiftADStatus", [](auto&, auto) { return h::GetGiftADStatus(); }},
            {"PlayGiftAD",
             [](auto&, auto) {
                 h::PlayGiftAD();
                 return 0;
             }},
            {"GetVideoADStatus", [](auto&, auto) { return h::GetVideoADStatus(); }},
            {"PlayVideoAD",
             [](auto&, auto) {
                 h::PlayVideoAD();
                 return 0;
             }},
            {"GetVideoADPlayStatus", [](auto&, auto) { return h::GetVideoADPlayStatus(); }},
            {"CopyGameScreenPic",
             [](auto&, const char* t) {
                 h::CopyGameScreenPic(t ? t : "");
                 return 0;
             }},
        };
    auto it = table.find(m);
    if (it == table.end()) return INT_MIN;
    return it->second([&](size_t i) { return at(i); }, text);
}

}  // namespace

extern "C" {

// A typed host call by name; INT_MIN for a name that is not one.
__attribute__((visibility("default"))) int zm_test_host_call(const char* method, const int* args, int nargs,
                                                             const char* text) {
    std::vector<int> a;
    if (args && nargs > 0) a.assign(args, args + nargs);
    return callTyped(method ? method : "", a, text);
}

// Any static method through the installed backend: 1 when it was called, 0 when skipped.
__attribute__((visibility("default"))) int zm_test_call_static(const char* cls, const char* method,
                                                               const char* signature, const int* args,
                                                               int nargs, int* result) {
    std::vector<HostArg> a;
    for (int i = 0; args && i < nargs; ++i) a.emplace_back(args[i]);
    return zm::host::callHost(cls, method, signature, a, result) ? 1 : 0;
}

__attribute__((visibility("default"))) int zm_test_backend_is_jni() {
    return dynamic_cast<zm::host::JniHost*>(zm::host::backend()) != nullptr ? 1 : 0;
}

__attribute__((visibility("default"))) void zm_test_set_engine_helper_class(const char* name) {
    zm::host::setEngineHelperClass(name ? name : "");
}

__attribute__((visibility("default"))) void zm_test_get_host_state(int* signIn, int* reward, int* relife) {
    // What GlobalStatic's GetSiginFlag, GetRewardNum and GetRelifeFlag answer.
    const zm::host::HostSignals& s = zm::host::hostSignals();
    if (signIn) *signIn = s.signIn;
    if (reward) *reward = s.reward;
    if (relife) *relife = s.relife ? 1 : 0;
}

__attribute__((visibility("default"))) void zm_test_set_host_state(int signIn, int reward, int relife) {
    zm::host::HostSignals& s = zm::host::hostSignals();
    s.signIn = signIn;
    s.reward = reward;
    s.relife = relife != 0;
}

// Starts (on != 0) or stops keeping the engine's log lines; starting forgets old ones.
__attribute__((visibility("default"))) void zm_test_capture_log(int on) {
    capturedLog().clear();
    if (on)
        engine::setLogSink([](engine::LogLevel, const std::string& line) { capturedLog().push_back(line); });
    else
        engine::setLogSink({});
}

// The kept lines, one per line; valid until the next call.
__attribute__((visibility("default"))) const char* zm_test_log_text() {
    static std::string text;
    text.clear();
    for (const std::string& l : capturedLog()) text += l + "\n";
    return text.c_str();
}

}  // extern "C"
