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
void restoreUnseededRandom() {
    // An unseeded glibc generator is state 0 with the standard multiplier and increment;
    // seed48 sets those two as well, so the first lrand48() is 0, as in a fresh process.
    // (srand48(0x1234ABCD) would give state 0x1234ABCD330E: another game.)
    unsigned short state[3] = {0, 0, 0};
    seed48(state);
}
std::function<long()> exchangeRandomSource(std::function<long()> source) {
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
