#pragma once

namespace engine {

// How many processors this process may run on: the affinity mask's count (a `taskset` or a
// container's CPU set), not the machine's, so the workers a program starts fit what it has.
unsigned usableProcessors();

}  // namespace engine
