// Armature: a node that plays the frame animations of a registered animation file (see
// ArmatureDataManager). Its animation plays movement i (or a movement by name) once or
// looping, as the file says unless the caller says otherwise, on the armature's own timer,
// so pausing the node or changing the time scale slows it like all game time. A movement
// played once stops on its last frame, which stays on screen; a listener hears the start,
// the end of a once-played movement (complete) and each lap of a looping one
// (loop complete), and may remove the armature or start another movement from there.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/ArmatureData.h"
#include "engine/scene/Node.h"

namespace engine {

class Armature;
class Sprite;

enum class MovementEventType { Start = 0, Complete = 1, LoopComplete = 2 };

class ArmatureAnimation {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string& movementID)>;

    // loop: -1 as the file says, 0 once, 1 looping. An unknown index logs one line and
    // leaves the animation as it was. durationTo (a blend time elsewhere) is ignored: our
    // movements are plain frame lists and start on their first frame.
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    void play(const std::string& movement, int durationTo = -1, int loop = -1);
    void stop();
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    // Multiplies the file's delays' speed (2: twice as fast).
    void setSpeedScale(float s) { m_speed = s > 0.f ? s : m_speed; }
    float getSpeedScale() const { return m_speed; }

    bool isPlaying() const { return m_playing && !m_paused; }
    // A once-played movement reached its end.
    bool isComplete() const { return m_complete; }
    const std::string& getCurrentMovementID() const;
    int getCurrentMovementIndex() const { return m_movement; }
    int getCurrentFrameIndex() const { return m_frame; }
    int getMovementCount() const;

    void setMovementEventCallFunc(MovementCallback cb) { m_callback = std::move(cb); }

    // Advances by dt seconds (the armature's timer calls it).
    void update(float dt);

    explicit ArmatureAnimation(Armature& owner) : m_owner(owner) {}

private:
    const ArmatureMovementData* movement() const;
    // Calls the listener; false when the listener started, stopped or left the movement
    // this update was playing, so the update must not go on with it.
    bool fire(MovementEventType type, uint64_t generation);

    Armature& m_owner;
    MovementCallback m_callback;
    int m_movement = -1;
    int m_frame = 0;
    float m_time = 0.f;
    float m_speed = 1.f;
    bool m_loop = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_complete = false;
    bool m_startPending = false;
    uint64_t m_generation = 0;  // bumped by every play and stop
};

class Armature : public Node {
public:
    // nullptr and one log line when no armature of that name is registered.
    static Armature* create(const std::string& name);
    const char* typeName() const override { return "Armature"; }
    void describe(NodeInfo& info) const override;

    ArmatureAnimation* getAnimation() { return m_animation.get(); }
    const std::string& getName() const { return m_data->name; }
    const ArmatureData& getArmatureData() const { return *m_data; }
    // The frame shown now (empty before anything was shown).
    const std::string& getShownFrame() const { return m_shownFrame; }

    void onEnter() override;

    // Shows a frame of the sheet, centred on the armature (the animation calls it).
    void showFrame(const std::string& frameName);

    explicit Armature(std::shared_ptr<const ArmatureData> data);
    ~Armature() override;

private:
    std::shared_ptr<const ArmatureData> m_data;
    std::unique_ptr<ArmatureAnimation> m_animation;
    Sprite* m_display = nullptr;  // child
    std::string m_shownFrame;
};

}  // namespace engine
