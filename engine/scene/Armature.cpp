/*
 * Plays lists of named sprite frames on a node. Armature owns the shared data, a child sprite and
 * an ArmatureAnimation; its timer calls update, which steps through the current movement's delays
 * and hands each new frame name back to showFrame. Listeners run inside update and may play or
 * stop, so a generation number tells update whether the movement it was advancing is still the
 * current one.
 */
#include "engine/scene/Armature.h"

#include "engine/base/Log.h"
#include "engine/scene/ArmatureDataManager.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {
namespace {
const char* const kTimerKey = "armature";
}

// --- ArmatureAnimation -------------------------------------------------------------------

const ArmatureMovementData* ArmatureAnimation::movement() const {
    // The index is -1 until something plays, which gives nullptr. Otherwise the pointer is into
    // the data the armature holds.
    const auto& movs = m_owner.getArmatureData().movements;
    if (m_movement < 0 || m_movement >= static_cast<int>(movs.size())) return nullptr;
    return &movs[static_cast<size_t>(m_movement)];
}

int ArmatureAnimation::getMovementCount() const {
    return static_cast<int>(m_owner.getArmatureData().movements.size());
}

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    // Static because a reference is returned; it must outlive the call.
    static const std::string kNone;
    const ArmatureMovementData* m = movement();
    return m ? m->name : kNone;
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    (void)durationTo;
    const auto& movs = m_owner.getArmatureData().movements;
    if (index < 0 || index >= static_cast<int>(movs.size())) {
        logError("armature '%s': no movement %d (it has %zu)", m_owner.getName().c_str(), index, movs.size());
        return;
    }
    const ArmatureMovementData& mov = movs[static_cast<size_t>(index)];
    // Tells an update now waiting on a listener that its movement was replaced, even by the same
    // index.
    ++m_generation;
    m_movement = index;
    m_frame = 0;
    m_time = 0.f;
    m_loop = loop < 0 ? mov.loop : loop > 0;
    m_playing = true;
    m_paused = false;
    m_complete = false;
    // Start is fired by the next update, not here, so a listener set just after this call still
    // hears it. The first frame shows at once.
    m_startPending = true;
    m_owner.showFrame(mov.frames.front().frame);
}

void ArmatureAnimation::play(const std::string& movement, int durationTo, int loop) {
    int index = m_owner.getArmatureData().movementIndex(movement);
    if (index < 0) {
        logError("armature '%s': no movement named '%s'", m_owner.getName().c_str(), movement.c_str());
        return;
    }
    playWithIndex(index, durationTo, loop);
}

// No event is fired, a pending Start is cancelled, and the frame on screen stays.
void ArmatureAnimation::stop() {
    ++m_generation;
    m_playing = false;
    m_startPending = false;
}

bool ArmatureAnimation::fire(MovementEventType type, uint64_t generation) {
    if (m_callback) {
        // The listener may remove the armature (the timer keeps it alive until we return)
        // or replace itself; it gets its own copies of what it is told.
        RefPtr<Armature> keep(&m_owner);
        MovementCallback cb = m_callback;
        std::string id = getCurrentMovementID();
        cb(&m_owner, type, id);
    }
    // A play inside the listener sets m_playing again, so that flag alone would not reveal the
    // change; the generation does.
    return m_generation == generation && m_playing;
}

void ArmatureAnimation::update(float dt) {
    if (!m_playing || m_paused) return;
    const uint64_t generation = m_generation;
    if (m_startPending) {
        m_startPending = false;
        // The rest of dt is dropped here: a movement begun by the listener starts counting at the
        // next update.
        if (!fire(MovementEventType::Start, generation)) return;
    }
    const ArmatureMovementData* mov = movement();
    if (!mov) return;
    m_time += dt * m_speed;
    // Delays are positive (the reader insists), so this ends within dt's worth of frames.
    while (m_time + 1e-5f >= mov->frames[static_cast<size_t>(m_frame)].delay) {
        // The remainder carries over: with delays of 0.1 s, a dt of 0.25 moves two frames on and
        // leaves 0.05. The small tolerance absorbs rounding, so the remainder can be slightly
        // below zero.
        m_time -= mov->frames[static_cast<size_t>(m_frame)].delay;
        if (m_frame + 1 < static_cast<int>(mov->frames.size())) {
            ++m_frame;
            m_owner.showFrame(mov->frames[static_cast<size_t>(m_frame)].frame);
        } else if (m_loop) {
            // The index is reset before the listener runs, so it already sees the new lap's first
            // frame.
            m_frame = 0;
            m_owner.showFrame(mov->frames.front().frame);
            if (!fire(MovementEventType::LoopComplete, generation)) return;
        } else {
            // Played once: it rests on its last frame.
            m_playing = false;
            // All state is settled before fire; written afterwards, it would overwrite a movement
            // the listener had just started.
            m_complete = true;
            m_time = 0.f;
            fire(MovementEventType::Complete, generation);
            return;
        }
    }
}

// --- Armature ----------------------------------------------------------------------------

Armature::Armature(std::shared_ptr<const ArmatureData> data)
    : m_data(std::move(data)), m_animation(std::make_unique<ArmatureAnimation>(*this)) {
    setAnchorPoint({0.5f, 0.5f});
    m_display = Sprite::create();
    addChild(m_display);
    // Before anything plays it shows its first movement's first frame, and takes its size.
    if (!m_data->movements.empty()) showFrame(m_data->movements.front().frames.front().frame);
    // The size is taken once, here; later frames of another size do not change it. A 100 x 60
    // frame puts the sprite at (50, 30).
    if (!m_shownFrame.empty()) setContentSize(m_display->getContentSize());
    m_display->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

Armature::~Armature() = default;

Armature* Armature::create(const std::string& name) {
    auto data = ArmatureDataManager::getInstance()->getArmatureData(name);
    // Data without movements is refused as well, with the same message.
    if (!data || data->movements.empty()) {
        logError("armature '%s' is not registered (addArmatureFileInfo first)", name.c_str());
        return nullptr;
    }
    return makeAutoreleased<Armature>(std::move(data));
}

// The timer is looked up by key first, since a second one would advance the animation twice per
// tick.
void Armature::onEnter() {
    Node::onEnter();
    // A clean-up drops the timer; an armature put back into a scene gets it again.
    if (!isScheduled(kTimerKey)) schedule([this](float dt) { m_animation->update(dt); }, kTimerKey);
}

void Armature::showFrame(const std::string& frameName) {
    // Repeated names cost nothing, and this includes a missing frame, whose name is recorded too.
    if (frameName == m_shownFrame) return;
    // A frame missing from the sheet was reported at registration; it shows as nothing.
    if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        m_display->setVisible(false);
        m_shownFrame = frameName;
        return;
    }
    m_display->setVisible(true);
    m_display->setSpriteFrame(frameName);
    m_shownFrame = frameName;
}

void Armature::describe(NodeInfo& info) const {
    // This is the requested name, given even when the sheet lacks the frame and the sprite is
    // hidden.
    info.image = m_shownFrame;
}

}  // namespace engine
