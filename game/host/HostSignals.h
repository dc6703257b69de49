// HostSignals: what the app's Java side last told the game through the native entry: the
// sign-in result, the reward of a video and whether a revive may be offered. The native
// entry writes them here, in the host room, so it needs nothing above it; the screens read
// them through GlobalStatic under the game's own names (GetSiginFlag, GetRewardNum,
// GetRelifeFlag), which keeps them nowhere else.
#pragma once

namespace zm::host {

struct HostSignals {
    int signIn = 0;       // 0 signed in, anything else not
    int reward = 0;       // a video's reward; -1 none, 0 not asked
    bool relife = false;  // a revive may be offered
};

// The process's one set; all zero until something sets it.
HostSignals& hostSignals();

}  // namespace zm::host
