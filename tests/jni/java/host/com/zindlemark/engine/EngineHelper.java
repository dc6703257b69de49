package com.zindlemark.engine;

import zmtest.Calls;

public final class EngineHelper {
    public static void CopyGameScreenPic(String path) { Calls.record("EngineHelper", "CopyGameScreenPic", path); }
}
