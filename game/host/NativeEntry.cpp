// The library's face to the app's Java side: JNI_OnLoad, the native entry onGameCall and
// the functions the host's native glue calls by name. All of them are plain C symbols of
// libzindlemark.so.
#include <jni.h>

#include "engine/base/Log.h"
#include "game/host/HostBridge.h"
#include "game/host/HostSignals.h"
#include "game/host/JniHost.h"
#include "game/host/SignInButton.h"

namespace zm::host {

void onGameCall(int code, int value) {
    engine::log(engine::LogLevel::Info, "----------Java_com_PlayHelper_onGameCall====%d--------", code);
    if (code < 0) engine::log(engine::LogLevel::Info, "----------onGameCall====%d--------", value);
    applyGameCall(code, value);
}

void applyGameCall(int code, int value) {
    HostSignals& signals = hostSignals();
    if (code == 0) {
        // The sign-in result; 0 means signed in, and the menu's button shows it at once.
        signals.signIn = value;
        if (value == 0) disableSignInButton();
    } else if (code > 0) {
        // A reward; the result screen reads any non-zero value, so "none" is told as -1.
        signals.reward = value == 0 ? -1 : value;
    } else {
        signals.relife = value == 1;
    }
}

}  // namespace zm::host

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    zm::host::installJniHost(vm, env);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_PlayHelper_onGameCall(JNIEnv* /*env*/, jclass /*cls*/, jint code,
                                                      jint value) {
    zm::host::onGameCall(code, value);
}

JNIEXPORT void ShowAds() {
    zm::host::AdPluginCall("ShowAds");
}
JNIEXPORT void HideAds() {
    zm::host::AdPluginCall("HideAds");
}
JNIEXPORT void ShowMoreAds() {
    zm::host::AdPluginCall("ShowMoreAds");
}
JNIEXPORT void onBackPressed() {
    zm::host::AdPluginCall("onBackPressed");
}
JNIEXPORT void AddAchivment() {
    zm::host::AdPluginCall("AddAchivment");
}
JNIEXPORT void PlayerRequestSignIn() {
    zm::host::AdPluginCall("PlayerRequestSignIn");
}
JNIEXPORT void showAchieveMent() {
    zm::host::AdPluginCall("showAchieveMent");
}

JNIEXPORT int HandleGooglePlayMessage(int a, int b, int c) {
    return zm::host::AdPluginMessage("HandleGooglePlayMessage", a, b, c);
}
JNIEXPORT int HandleAdsMessage(int a, int b, int c) {
    return zm::host::AdPluginMessage("HandleAdsMessage", a, b, c);
}

JNIEXPORT void CopyGameScreenPicJNI(const char* path) {
    // A null path from the host's glue is no picture to copy.
    if (!path) return;
    zm::host::CopyGameScreenPic(path);
}

}  // extern "C"
