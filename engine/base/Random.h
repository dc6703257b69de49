// The two seams between game logic and the C library: every random draw and the
// process clock go through here, so tests can script them and runs stay reproducible.
#pragma once

#include <ctime>
#include <functional>

namespace engine {

// One draw: by default exactly one call of lrand48() (non-negative, 31 bits), never seeded.
long Random();
// Installs a scripted source (an empty function restores lrand48).
void setRandomSource(std::function<long()> source);
// Puts lrand48 where glibc starts a process that never seeds it, so an in-process session
// (a test, a tool, a benchmark) draws the numbers a fresh program draws.
void restoreUnseededRandom();
// Installs a source and returns the one it replaces, for code that borrows the seam for a
// moment (the level tools' board model) and must hand it back as it found it.
std::function<long()> exchangeRandomSource(std::function<long()> source);

// The process's processor clock, by default clock().
clock_t ProcessClock();
void setProcessClockSource(std::function<clock_t()> source);

}  // namespace engine
