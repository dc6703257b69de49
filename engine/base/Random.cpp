/*
 * Routes random draws and clock reads to a replaceable function, falling back to the C library
 * when none is installed. Each source sits in a function-local static, so it can be set during
 * static initialization.
 */
#include "engine/base/Random.h"

#include <cstdlib>

namespace engine {
namespace {
std::function<long()>& randomSource() {
    static std::function<long()> s;
    return s;
}
std::function<clock_t()>& clockSource() {
    static std::function<clock_t()> s;
    return s;
}
}  // namespace

long Random() {
    return randomSource() ? randomSource()() : lrand48();
}
void setRandomSource(std::function<long()> source) {
    randomSource() = std::move(source);
}
std::function<long()> exchangeRandomSource(std::function<long()> source) {
    // The old source is moved out before the new one overwrites it.
    std::function<long()> previous = std::move(randomSource());
    randomSource() = std::move(source);
    return previous;
}

clock_t ProcessClock() {
    return clockSource() ? clockSource()() : clock();
}
void setProcessClockSource(std::function<clock_t()> source) {
    clockSource() = std::move(source);
}

}  // namespace engine
