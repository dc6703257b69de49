package com.quibo.ad;

import zmtest.Calls;

// The ad plugin as the test plays it.
public final class AdPluginJni {
    public static void ShowAds() { Calls.record("AdPluginJni", "ShowAds"); }
    public static void HideAds() { Calls.record("AdPluginJni", "HideAds"); }
    public static void ShowMoreAds() { Calls.record("AdPluginJni", "ShowMoreAds"); }
    public static void onBackPressed() { Calls.record("AdPluginJni", "onBackPressed"); }
    public static void AddAchivment() { Calls.record("AdPluginJni", "AddAchivment"); }
    public static void PlayerRequestSignIn() { Calls.record("AdPluginJni", "PlayerRequestSignIn"); }
    public static void showAchieveMent() { Calls.record("AdPluginJni", "showAchieveMent"); }
    public static int HandleGooglePlayMessage(int a, int b, int c) {
        Calls.record("AdPluginJni", "HandleGooglePlayMessage", a, b, c);
        return Calls.answer("HandleGooglePlayMessage");
    }
    public static int HandleAdsMessage(int a, int b, int c) {
        Calls.record("AdPluginJni", "HandleAdsMessage", a, b, c);
        return Calls.answer("HandleAdsMessage");
    }
}
