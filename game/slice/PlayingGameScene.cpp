// The slice board's set-up: the scene factory, reading the level, the moves and timers of
// its band, and standing the fruit on the grid.
#include "game/slice/PlayingGameScene.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Picture.h"
#include "game/screens/ShakeAction.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/IntegerList.h"
#include "game/slice/GlobalData.h"
#include "game/slice/ShowLevelTime.h"
#include "game/slice/SliceLevelFile.h"
#include "game/slice/SliceRules.h"
#include "game/slice/SliceTags.h"

using engine::Node;
using engine::Vec2;
using namespace zm::slice;

// ---------------------------------------------------------------------------------------
// Scene factory and life cycle

engine::Scene* PlayingGameScene::scene() {
    return sceneWithLevelFile(kLevelFile);
}

engine::Scene* PlayingGameScene::sceneWithLevelFile(const std::string& levelFile) {
    // A board whose init fails comes back null, and the method returns before any scene is made,
    // so the caller gets either a scene with a playable board or nothing.
    PlayingGameScene* layer = create(levelFile);
    if (!layer) return nullptr;
    engine::Scene* s = engine::Scene::create();
    s->addChild(layer);
    return s;
}

PlayingGameScene* PlayingGameScene::create(const std::string& levelFile) {
    auto* layer = engine::makeAutoreleased<PlayingGameScene>(levelFile);
    return layer->init() ? layer : nullptr;
}

PlayingGameScene::~PlayingGameScene() = default;

void PlayingGameScene::SeperateStringArr(const std::string& text, std::vector<std::string>& parts,
                                         char separator) {
    shell::SeperateStringArr(text, parts, separator);
}

void PlayingGameScene::TransferStringToIntArr(const std::string& text, std::vector<int>& values) {
    shell::TransferStringToIntArr(text, values);
}

// Runs as the last step of a sprite's action sequence: flashes, fallen halves and combo words pass
// themselves in here, so none of them needs a pointer kept elsewhere.
void PlayingGameScene::RemoveItself(Node* node) {
    shell::RemoveItself(node);
}

void PlayingGameScene::SetPositionToZero(Node* node) {
    shell::SetPositionToZero(node);
}

// ---------------------------------------------------------------------------------------
// Helpers

void PlayingGameScene::ShakeBoard(float seconds, float strength) {
    ShakeAction* shake = ShakeAction::create(seconds, strength);
    if (!shake) return;
    // The action runs on the layer itself, so the node handed to the callback is the whole board.
    // Resetting it last drops any offset the shake leaves behind.
    runAction(engine::Sequence::create(
        {shake, engine::CallFuncN::create([this](Node* n) { SetPositionToZero(n); })}));
}

void PlayingGameScene::Flash(const char* picture, Vec2 p) {
    engine::Sprite* s = engine::ui::createPicture(picture);
    if (!s) return;
    s->setPosition(p);
    s->setScale(0.1f);
    addChild(s, kFlashZ);
    s->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::FadeTo::create(0.5f, 200), engine::ScaleTo::create(0.5f, 3.0f)}),
         engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
}

// ---------------------------------------------------------------------------------------
// Set-up

bool PlayingGameScene::init() {
    GlobalData* gd = GlobalData::instance();
    gd->setKnifeColor();
    if (!BaseLayer::init()) {
        engine::logError("slice board: the background picture Gamebg.png could not be made");
        return false;
    }
    // A run lost to its last chance and left on the result screen (the app was closed
    // there) is over: it starts again from level 1 rather than replaying with no chances.
    if (gd->GetChance() == 0) gd->ReStartTheMode();

    // Read after the possible restart above. TransToGameOver writes this value back as the total
    // score when the chances equal GetMostTimeOfMode, so it must hold the score from before this
    // level.
    m_nCarriedScore = gd->GetTotalScore();
    m_nCutCount = 0;
    // The time scale belongs to the director and outlives a scene, so a slow spell from an earlier
    // board would otherwise carry over into this one.
    engine::Director::getInstance()->setTimeScale(1.0f);
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("BlastLineSource.plist");
    frames->addSpriteFramesWithFile("Blast.plist");
    if (engine::Sprite* logo = engine::ui::createPicture("KX_Tandrel_Logo.png")) {
        logo->setPosition(240.f, 740.f);
        addChild(logo, kLogoZ);
    }
    GlobalStatic::instance()->SetGiftType(-1);

    const int level = gd->GetLevelOfCurrent();
    m_nLevel = LevelIndexOf(level);
    // Both copies are cleared: a carried score left standing could be written back over the zeroed
    // total when the level ends.
    if (m_nLevel == 0) {
        m_nCarriedScore = 0;
        gd->SetTotalScore(0);
    }

    SliceLevelVariant v;
    std::string error;
    // A failed load leaves init before touches and timers are set up, and create then returns
    // null.
    if (!LoadSliceLevel(
            m_strLevelFile, level, [] { return engine::Random(); }, v, error)) {
        engine::logError("%s", error.c_str());
        return false;
    }
    m_nVariant = v.variant;
    m_vecTarget = std::move(v.targets);
    // Needs m_vecTarget and m_nLevel already set: the targets choose the pictures, and the level
    // decides whether the teaching arrow shows.
    Init_LevelTarget_Positon();
    m_vecLineData = std::move(v.lineData);
    InitFruitPostion();

    // The blade test keeps running with no finger down, and (0, 0) is where the blade rests.
    // EndStroke puts it back there after each stroke.
    m_ptTouch = Vec2{0.f, 0.f};
    setTouchEnabled(true);
    // For the pause keys only: the board takes no back key of a phone.
    setKeypadEnabled(true);
    // The fruit must already stand on the board, because this test takes an empty fruit map as a
    // win. DecideLevel stops the timer by this same name.
    schedule([this](float dt) { Check_Fruit_Cut(dt); }, 0.01f, "Check_Fruit_Cut");
    m_nChangeTicks = 0;
    m_nSpecialTag = 0;
    // EndStroke takes any tag from 0 up as a standing bomb, so "no bomb" has to be -1; the
    // member's default of 0 would not do.
    m_nBombTag = -1;
    m_nSmokeTag = -1;
    if (m_nLevel == 0) Show_Tips_Finger();

    const LevelPlan plan = PlanLevel(m_nLevel, [] { return engine::Random(); });
    // EndStroke takes one off for each stroke that cut target fruit and loses the level below 1.
    // With 3 moves, the third such stroke loses unless it also clears the last target, which
    // touchEnded checks first.
    m_nMoves = plan.moves;
    m_nBombMoves = plan.bombMoves;
    m_nSpecialInterval = plan.specialInterval;
    // The first special is tried a second in, then every m_nSpecialInterval seconds: at
    // three seconds a quick player cleared most early levels before any special grew.
    if (plan.specials)
        schedule([this](float dt) { Special_Fruit_Control(dt); }, kFirstSpecialAt, "Special_Fruit_Control");
    if (plan.changes) schedule([this](float dt) { Fruit_Change_Control(dt); }, 2.0f, "Fruit_Change_Control");
    if (plan.refills) schedule([this](float dt) { FruitAddSch(dt); }, 1.0f, "FruitAddSch");
    gd->SetLimitNum(m_nMoves);

    // The display may be null, and the cut code tests for that. Without it the level still plays,
    // but EndStroke skips a standing bomb's countdown.
    if ((m_pLevelTime = ShowLevelTime::create())) {
        m_pLevelTime->setPosition(0.f, 0.f);
        addChild(m_pLevelTime, kDisplayZ);
    }
    return true;
}

void PlayingGameScene::InitFruitPostion() {
    // Each record is four numbers: x, y, kind and group. An incomplete record at the end is
    // ignored: 10 values give two fruit and the last two are dropped.
    for (size_t r = 0; r + 4 <= m_vecLineData.size(); r += 4) {
        const int x = m_vecLineData[r], y = m_vecLineData[r + 1];
        const int kind = m_vecLineData[r + 2], group = m_vecLineData[r + 3];
        engine::Sprite* s = engine::ui::createPicture(KindPicture(kind) ? KindPicture(kind) : "");
        // A record whose picture cannot be made leaves its cell empty, and the rest of the board
        // is still placed.
        if (!s) continue;
        s->setPosition(static_cast<float>(x), static_cast<float>(y - 40));
        // The tag comes from the record's own y, not the lowered one: a record at (240, 440) is
        // drawn at (240, 400) but tagged from (240, 440). Code that looks a fruit up by tag
        // depends on this.
        addChild(s, kFruitZ, CellTagOfRecord(x, y));
        // The stored y is the lowered one, matching the sprite. Insertion order is also the order
        // Check_Fruit_Cut walks, so earlier records are tested first.
        m_mapFruit.insert(s, FruitData{kind, group, x, y - 40});
    }
}
