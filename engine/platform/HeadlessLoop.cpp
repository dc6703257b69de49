/*
 * Drives the director by hand, one main loop call per requested frame, and passes launch and
 * background changes on to the application.
 */
#include "engine/platform/HeadlessLoop.h"

#include "engine/director/Director.h"
#include "engine/platform/Application.h"

namespace engine {

bool HeadlessLoop::launch() {
    return m_app.applicationDidFinishLaunching();
}

void HeadlessLoop::frames(uint64_t n) {
    Director* d = Director::getInstance();
    for (uint64_t i = 0; i < n; ++i) {
        // Counted even when the animation is stopped, so this can run ahead of the steps made.
        ++m_framesRun;
        if (d->isAnimating()) d->mainLoop();
    }
}

void HeadlessLoop::enterBackground() {
    if (m_background) return;
    m_background = true;
    m_app.applicationDidEnterBackground();
}

void HeadlessLoop::enterForeground() {
    if (!m_background) return;
    m_background = false;
    m_app.applicationWillEnterForeground();
}

}  // namespace engine
