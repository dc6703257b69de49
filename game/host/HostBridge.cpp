/*
 * Carries the game's typed calls to the installed backend: the wrappers supply class, name,
 * signature and arguments, and callHost makes the call, lets the hook change the outcome and hands
 * back the answer. Backend, hook and helper class name are process-wide and have no locks, so use
 * them from one thread. A backend may be replaced, or make further host calls, while one of its
 * own calls runs; the call depth decides when the old object can go.
 */
#include "game/host/HostBridge.h"

#include <cstring>

#include "engine/director/Director.h"

namespace zm::host {
namespace {

// A local static is built on first use, so it works even when called during another file's static
// initialisation.
std::unique_ptr<HostBackend>& installed() {
    static std::unique_ptr<HostBackend> b;
    return b;
}

// A backend replaced while one of its calls runs is kept here until the call returns.
std::vector<std::unique_ptr<HostBackend>>& retired() {
    static std::vector<std::unique_ptr<HostBackend>> r;
    return r;
}
// How many host calls are on the stack; above 1 when a backend's method leads to another host
// call.
int g_callDepth = 0;

CallHook& hook() {
    static CallHook h;
    return h;
}

std::string& helperClass() {
    static std::string name = kDefaultEngineHelperClass;
    return name;
}

void callVoid(const char* className, const char* method, const char* signature,
              const std::vector<HostArg>& args = {}) {
    callHost(className, method, signature, args, nullptr);
}

int callInt(const char* className, const char* method, const char* signature,
            const std::vector<HostArg>& args = {}) {
    int result = 0;
    callHost(className, method, signature, args, &result);
    return result;
}

}  // namespace

// Outside a call the old backend is destroyed right here. Passing null leaves no backend
// installed.
void installBackend(std::unique_ptr<HostBackend> backend) {
    if (g_callDepth > 0 && installed()) retired().push_back(std::move(installed()));
    installed() = std::move(backend);
}
HostBackend* backend() {
    return installed().get();
}

bool callHost(const char* className, const char* method, const char* signature,
              const std::vector<HostArg>& args, int* result) {
    int answer = 0;
    bool called = false;
    if (HostBackend* b = backend()) {
        ++g_callDepth;
        called = b->callStatic(className, method, signature, args, &answer);
        // Only the outermost return may clear the list: when a nested call drops the depth from 2
        // to 1, a retired backend may still be running the outer one.
        if (--g_callDepth == 0) retired().clear();
    }
    // Drops anything a backend wrote into the answer before it reported the call as skipped.
    if (!called) answer = 0;
    if (hook()) {
        HostCall call;
        call.frame = engine::Director::getInstance()->getTotalFrames();
        // Building a std::string from a null pointer is undefined, so null becomes empty text.
        call.className = className ? className : "";
        call.method = method ? method : "";
        call.signature = signature ? signature : "";
        call.args = args;
        call.missing = !called;
        // A void call leaves result empty, which is how HostTape tells the two kinds apart.
        if (returnsInt(signature)) call.result = answer;
        // A copy: the hook may replace itself.
        CallHook h = hook();
        h(call);
        // The hook has the last word: it can turn a skipped call into an answered one, or set
        // missing so that the caller gets false and 0.
        called = !call.missing;
        answer = call.missing ? 0 : call.result.value_or(0);
    }
    if (result) *result = answer;
    return called;
}

void setCallHook(CallHook h) {
    hook() = std::move(h);
}

// Looks at the character after the last ')': "(III)I" gives true and "(I)V" false. Null, or text
// without a ')', gives false.
bool returnsInt(const char* signature) {
    const char* close = signature ? std::strrchr(signature, ')') : nullptr;
    return close && close[1] == 'I';
}

void setEngineHelperClass(std::string className) {
    helperClass() = className.empty() ? std::string(kDefaultEngineHelperClass) : std::move(className);
}
const std::string& engineHelperClass() {
    return helperClass();
}

void GoogleExitGame() {
    callVoid(kHostClass, "GoogleExitGame", "()V");
}
void GoogleLike() {
    callVoid(kHostClass, "GoogleLike", "()V");
}
void GoogleShare() {
    callVoid(kHostClass, "GoogleShare", "()V");
}
void GoogleClickIcon() {
    callVoid(kHostClass, "GoogleClickIcon", "()V");
}
void GoogleLogin() {
    callVoid(kHostClass, "GoogleLogin", "()V");
}
void GoogleHideIcon() {
    callVoid(kHostClass, "GoogleHideIcon", "()V");
}
void GoogleLB() {
    callVoid(kHostClass, "GoogleLB", "()V");
}
void GoogleUploadLB(int value, int board) {
    callVoid(kHostClass, "GoogleUploadLB", "(II)V", {value, board});
}
void GoogleShowInterstitial2(int a, int n, int b) {
    callVoid(kHostClass, "GoogleShowInterstitial2", "(III)V", {a, n, b});
}
int GoogleHasNative() {
    return callInt(kHostClass, "GoogleHasNative", "()I");
}
void GoogleShowNative(int a, int b, int c, int d) {
    callVoid(kHostClass, "GoogleShowNative", "(IIII)V", {a, b, c, d});
}
void GoogleRemoveBanner() {
    callVoid(kHostClass, "GoogleRemoveBanner", "()V");
}
void GoogleHideNative() {
    callVoid(kHostClass, "GoogleHideNative", "()V");
}
void GoogleShowBanner(int where) {
    callVoid(kHostClass, "GoogleShowBanner", "(I)V", {where});
}
int GetGiftADStatus() {
    return callInt(kHostClass, "GetGiftADStatus", "()I");
}
void PlayGiftAD() {
    callVoid(kHostClass, "PlayGiftAD", "()V");
}
int GetVideoADStatus() {
    return callInt(kHostClass, "GetVideoADStatus", "()I");
}
void PlayVideoAD() {
    callVoid(kHostClass, "PlayVideoAD", "()V");
}
// Not a plain query: the desktop host hands over a finished video's outcome once, so the caller
// must keep the answer.
int GetVideoADPlayStatus() {
    return callInt(kHostClass, "GetVideoADPlayStatus", "()I");
}

// The name is checked only when the call runs; one the host lacks is skipped without an error.
void AdPluginCall(const char* method) {
    callVoid(kAdPluginClass, method, "()V");
}
int AdPluginMessage(const char* method, int a, int b, int c) {
    return callInt(kAdPluginClass, method, "(III)I", {a, b, c});
}

void CopyGameScreenPic(const std::string& path) {
    // A copy of the name: the call may change the setting.
    std::string helper = engineHelperClass();
    callVoid(helper.c_str(), "CopyGameScreenPic", "(Ljava/lang/String;)V", {path});
}

}  // namespace zm::host
