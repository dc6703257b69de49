package com.quorvane.zindlemark;

import zmtest.Calls;

// The app's host class as the test plays it: every method records its call; the int
// methods answer what the test set.
public final class ZindlemarkNew {
    public static void GoogleExitGame() { Calls.record("ZindlemarkNew", "GoogleExitGame"); }
    public static void GoogleLike() { Calls.record("ZindlemarkNew", "GoogleLike"); }
    public static void GoogleShare() { Calls.record("ZindlemarkNew", "GoogleShare"); }
    public static void GoogleClickIcon() { Calls.record("ZindlemarkNew", "GoogleClickIcon"); }
    public static void GoogleLogin() { Calls.record("ZindlemarkNew", "GoogleLogin"); }
    public static void GoogleHideIcon() { Calls.record("ZindlemarkNew", "GoogleHideIcon"); }
    public static void GoogleLB() { Calls.record("ZindlemarkNew", "GoogleLB"); }
    public static void GoogleUploadLB(int a, int b) { Calls.record("ZindlemarkNew", "GoogleUploadLB", a, b); }
    public static void GoogleShowInterstitial2(int a, int b, int c) { Calls.record("ZindlemarkNew", "GoogleShowInterstitial2", a, b, c); }
    public static int GoogleHasNative() {
        Calls.record("ZindlemarkNew", "GoogleHasNative");
        return Calls.answer("GoogleHasNative");
    }
    public static void GoogleShowNative(int a, int b, int c, int d) { Calls.record("ZindlemarkNew", "GoogleShowNative", a, b, c, d); }
    public static void GoogleRemoveBanner() { Calls.record("ZindlemarkNew", "GoogleRemoveBanner"); }
    public static void GoogleHideNative() { Calls.record("ZindlemarkNew", "GoogleHideNative"); }
    public static void GoogleShowBanner(int a) { Calls.record("ZindlemarkNew", "GoogleShowBanner", a); }
    public static int GetGiftADStatus() {
        Calls.record("ZindlemarkNew", "GetGiftADStatus");
        return Calls.answer("GetGiftADStatus");
    }
    public static void PlayGiftAD() { Calls.record("ZindlemarkNew", "PlayGiftAD"); }
    public static int GetVideoADStatus() {
        Calls.record("ZindlemarkNew", "GetVideoADStatus");
        return Calls.answer("GetVideoADStatus");
    }
    public static void PlayVideoAD() { Calls.record("ZindlemarkNew", "PlayVideoAD"); }
    public static int GetVideoADPlayStatus() {
        Calls.record("ZindlemarkNew", "GetVideoADPlayStatus");
        return Calls.answer("GetVideoADPlayStatus");
    }
}
