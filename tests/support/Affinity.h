#pragma once
// Narrows this process to two of the processors it may run on, for as long as it lives,
// so a test can check that something counts the affinity mask and not the machine.
#include <sched.h>

namespace zmtest {

class TwoProcessors {
public:
    TwoProcessors() {
        CPU_ZERO(&m_before);
        if (sched_getaffinity(0, sizeof m_before, &m_before) != 0 || CPU_COUNT(&m_before) < 2) return;
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, picked = 0; cpu < CPU_SETSIZE && picked < 2; ++cpu)
            if (CPU_ISSET(cpu, &m_before)) CPU_SET(cpu, &two), ++picked;
        m_narrowed = sched_setaffinity(0, sizeof two, &two) == 0;
    }
    ~TwoProcessors() { restore(); }
    TwoProcessors(const TwoProcessors&) = delete;
    TwoProcessors& operator=(const TwoProcessors&) = delete;

    // False with one processor (nothing to narrow) or when the mask cannot be set.
    bool narrowed() const { return m_narrowed; }
    // Back to the mask the process had; how many processors that is.
    int restore() {
        if (m_narrowed) sched_setaffinity(0, sizeof m_before, &m_before);
        m_narrowed = false;
        return CPU_COUNT(&m_before);
    }

private:
    cpu_set_t m_before;
    bool m_narrowed = false;
};

}  // namespace zmtest
