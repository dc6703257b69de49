package com;

// The app's way back into the library.
public final class PlayHelper {
    public static native void onGameCall(int code, int value);
}
