/*
 * Keeps one global pointer to the latest Application constructed, and clears it when that object
 * dies.
 */
#include "engine/platform/Application.h"

namespace engine {
namespace {
Application* g_app = nullptr;
}

Application::Application() {
    g_app = this;
}
Application::~Application() {
    if (g_app == this) g_app = nullptr;
}
Application* Application::getInstance() {
    return g_app;
}

}  // namespace engine
