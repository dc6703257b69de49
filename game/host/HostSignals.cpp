#include "game/host/HostSignals.h"

namespace zm::host {

// Holds one HostSignals for the whole process, built on first use.
HostSignals& hostSignals() {
    static HostSignals signals;
    return signals;
}

}  // namespace zm::host
