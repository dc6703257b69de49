/*
 * Covers the running scene with a dimmed layer that counts down a number of frames and then
 * removes itself. create assembles the dimming, the digits, a grey track and a coloured bar over
 * it; onEnter claims touches and navigation keys and schedules tick. Each tick advances m_elapsed,
 * from which both the digits (through secondsLeft) and the bar's width are derived, so the two
 * cannot drift apart. The digits are drawn segment by segment as untextured quads.
 */
#include "game/host/VideoOverlay.h"

#include <string>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace zm::host {
namespace {

constexpr float kDigitW = 36.f, kDigitH = 64.f, kStroke = 8.f, kGap = 14.f;
constexpr float kBarWidth = 300.f, kBarHeight = 10.f;

// Segments a..g of each digit: a top, b upper right, c lower right, d bottom, e lower left,
// f upper left, g middle.
constexpr unsigned char kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// Transforms the four corners one by one, so a rotated or scaled node still draws correctly, and
// splits the box into two triangles along the diagonal p0 to p2.
void quad(engine::Renderer& r, const engine::AffineTransform& world, engine::Rect box, engine::Color4B c) {
    engine::Vec2 p0 = world.apply(box.origin), p1 = world.apply({box.getMaxX(), box.getMinY()}),
                 p2 = world.apply({box.getMaxX(), box.getMaxY()}),
                 p3 = world.apply({box.getMinX(), box.getMaxY()});
    engine::Vertex v[6] = {{p0, c, {}}, {p1, c, {}}, {p2, c, {}}, {p0, c, {}}, {p2, c, {}}, {p3, c, {}}};
    r.drawTriangles(v, 6, nullptr, engine::BlendMode::Alpha);
}

}  // namespace

CountdownDigits* CountdownDigits::create() {
    auto* d = engine::makeAutoreleased<CountdownDigits>();
    d->setAnchorPoint({0.5f, 0.5f});
    d->setValue(0);
    return d;
}

// Clamps negatives to 0, which also keeps a minus sign out of the text that draw uses to index
// kSegments. The content size follows the number of digits, with gaps only between them: 12 gives
// 2 * 36 + 14 = 86 wide, and the centred anchor keeps it in the middle.
void CountdownDigits::setValue(int value) {
    m_value = value < 0 ? 0 : value;
    auto n = static_cast<float>(std::to_string(m_value).size());
    setContentSize({n * kDigitW + (n - 1.f) * kGap, kDigitH});
}

void CountdownDigits::describe(engine::NodeInfo& info) const {
    info.text = std::to_string(m_value);
}

void CountdownDigits::draw(engine::Renderer& renderer, const engine::AffineTransform& world) {
    engine::Color4B c{getColor().r, getColor().g, getColor().b, getDisplayedOpacity()};
    std::string text = std::to_string(m_value);
    // Equals 28, so the horizontal bars start at y 0, 28 and 56. The uprights are 36 tall,
    // covering 0 to 36 and 28 to 64, and so reach across the bars at both of their ends.
    const float half = (kDigitH - kStroke) / 2.f;
    for (size_t i = 0; i < text.size(); ++i) {
        float x = static_cast<float>(i) * (kDigitW + kGap);
        unsigned char s = kSegments[text[i] - '0'];
        // y grows upwards: the bottom bar is at 0, the middle at half, the top at 2 * half.
        if (s & 0x01) quad(renderer, world, {x, 2 * half, kDigitW, kStroke}, c);
        if (s & 0x02) quad(renderer, world, {x + kDigitW - kStroke, half, kStroke, half + kStroke}, c);
        if (s & 0x04) quad(renderer, world, {x + kDigitW - kStroke, 0, kStroke, half + kStroke}, c);
        if (s & 0x08) quad(renderer, world, {x, 0, kDigitW, kStroke}, c);
        if (s & 0x10) quad(renderer, world, {x, 0, kStroke, half + kStroke}, c);
        if (s & 0x20) quad(renderer, world, {x, half, kStroke, half + kStroke}, c);
        if (s & 0x40) quad(renderer, world, {x, half, kDigitW, kStroke}, c);
    }
}

// At least one frame, because tick divides by m_frames.
VideoOverlay::VideoOverlay(uint64_t frames) : m_frames(frames == 0 ? 1 : frames) {}

VideoOverlay* VideoOverlay::create(uint64_t frames) {
    auto* o = engine::makeAutoreleased<VideoOverlay>(frames);
    engine::Size size = engine::Director::getInstance()->getVisibleSize();
    o->addChild(engine::LayerColor::create({0, 0, 0, 200}, size.width, size.height), 0);

    o->m_digits = CountdownDigits::create();
    o->m_digits->setPosition(size.width / 2.f, size.height / 2.f + 40.f);
    o->addChild(o->m_digits, 1);

    auto* track = engine::LayerColor::create({90, 90, 90, 255}, kBarWidth, kBarHeight);
    track->setPosition((size.width - kBarWidth) / 2.f, size.height / 2.f - 40.f);
    o->addChild(track, 1);
    o->m_bar = engine::LayerColor::create({255, 200, 40, 255}, kBarWidth, kBarHeight);
    // Same place and size as the track, one layer higher, so the track shows through wherever the
    // bar has shrunk.
    o->m_bar->setPosition(track->getPosition());
    o->addChild(o->m_bar, 2);

    o->m_digits->setValue(o->secondsLeft());
    return o;
}

VideoOverlay* VideoOverlay::showOnRunningScene(uint64_t frames) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    VideoOverlay* o = create(frames);
    scene->addChild(o, kZOrder, kTag);
    return o;
}

int VideoOverlay::secondsLeft() const {
    uint64_t left = m_elapsed >= m_frames ? 0 : m_frames - m_elapsed;
    // Rounds up, counting 60 frames to a second: 90 frames left show 2, 60 down to 1 show 1, and 0
    // appears only when the time is up.
    return static_cast<int>((left + 59) / 60);
}

void VideoOverlay::onEnter() {
    engine::Layer::onEnter();
    // Touches on the dimmed screen belong to the "video", not to the buttons under it.
    // Layer::onExit drops every handler this node owns.
    auto swallow = std::make_shared<engine::TargetedTouchHandler>();
    swallow->owner = this;
    swallow->swallows = true;
    swallow->began = [](engine::Touch*) { return true; };
    swallow->moved = [](engine::Touch*) {};
    swallow->ended = [](engine::Touch*) {};
    swallow->cancelled = [](engine::Touch*) {};
    engine::Director::getInstance()->getTouchDispatcher()->addTargeted(swallow);
    // So are the arrows, Enter and a gamepad's buttons: Enter would press a button under it.
    auto keys = std::make_shared<engine::KeypadHandler>();
    keys->owner = this;
    keys->nav = [](engine::NavKey) { return true; };
    engine::Director::getInstance()->getTouchDispatcher()->addKeypad(keys);
    schedule([this](float) { tick(); }, "video_tick");
}

void VideoOverlay::tick() {
    ++m_elapsed;
    m_digits->setValue(secondsLeft());
    // m_elapsed is capped at m_frames because the subtraction is unsigned and would wrap. With 120
    // frames, the 30th tick leaves 90 / 120 = 0.75, a bar 225 wide.
    float left = static_cast<float>(m_frames - (m_elapsed > m_frames ? m_frames : m_elapsed)) /
                 static_cast<float>(m_frames);
    m_bar->setContentSize({kBarWidth * left, kBarHeight});
    // Has to stay the last statement: leaving the parent may release the final reference to this
    // layer.
    if (m_elapsed >= m_frames) removeFromParent();
}

}  // namespace zm::host
