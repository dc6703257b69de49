/*
 * Draws the running scene once into a software image and writes it as a PNG, without advancing the
 * director, and puts a reason in error on failure.
 */
#include "engine/render/Screenshot.h"

#include "engine/director/Director.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"

namespace engine {

bool saveScreenshot(const std::string& path, std::string& error, int width, int height) {
    Director* d = Director::getInstance();
    Scene* scene = d->getRunningScene();
    if (!scene) {
        error = "no running scene to take a screenshot of";
        return false;
    }
    // Checked before the renderer is built, so a zero, negative or oversized side never reaches
    // it; a side of exactly kMaxImageSide is accepted.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        error = "screenshot size " + std::to_string(width) + "x" + std::to_string(height) + " out of range";
        return false;
    }
    SoftwareRenderer renderer(width, height, d->getWinSize());
    // The same clear colour and traversal as Director::drawScene.
    renderer.beginFrame({0, 0, 0, 255});
    scene->visit(renderer, AffineTransform::identity(), 255, false);
    renderer.endFrame();
    return renderer.writePng(path, error);
}

}  // namespace engine
