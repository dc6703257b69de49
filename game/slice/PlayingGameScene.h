// PlayingGameScene: the slice board. One level of still fruit on a 7 x 7 grid and a short
// list of targets; the player draws strokes, and every fruit the finger passes within 21
// pixels of is cut. A stroke that cut target fruit costs a move; cutting a fruit no target
// asks for loses the level at once; the level is won the moment no fruit on the board
// answers a target. From the fourth level on special fruit appear over time.
//
// The class is split along its concerns: PlayingGameScene.cpp (the scene, set-up, placing
// the fruit), _Cut (touches, the blade test, the cut of a fruit, the end of a stroke),
// _Hud (the target bar, the first level's tutorial, the end of the level), _Specials (the
// specials' timers and the bomb). The rules that need no scene are in SliceRules.
//
// Board state lives in plain public members under the game's own names, so the display,
// the scripted dump and the tests read them as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "game/shell/FruitMap.h"
#include "game/slice/BaseLayer.h"
#include "game/slice/SliceLoss.h"

namespace engine {
class Node;
class Scene;
class Touch;
}  // namespace engine

class ShowLevelTime;
class SlicePauseLayer;

class PlayingGameScene : public BaseLayer {
public:
    static constexpr const char* kLevelFile = "LevelOfGuanKaList.plist";

    // A scene with a board for the stored slice level, or null (one log line) when the
    // level cannot be played: the caller then stays where it is.
    static engine::Scene* scene();
    // The same from another level file (an asset name or a path); the tests' fixtures.
    static engine::Scene* sceneWithLevelFile(const std::string& levelFile);
    static PlayingGameScene* create(const std::string& levelFile);

    const char* typeName() const override { return "PlayingGameScene"; }
    ~PlayingGameScene() override;

    // ---- set-up ------------------------------------------------------------------------
    bool init();
    void InitFruitPostion();
    static void SeperateStringArr(const std::string& text, std::vector<std::string>& parts, char separator);
    static void TransferStringToIntArr(const std::string& text, std::vector<int>& values);
    void RemoveItself(engine::Node* node);
    void SetPositionToZero(engine::Node* node);

    // ---- touches and the cut (_Cut) ---------------------------------------------------
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    void Check_Fruit_Cut(float dt);
    static float GetDistanceBeteenTwoPoint(engine::Vec2 a, engine::Vec2 b);
    // True when no entry of the board answers a target (an empty board included).
    bool NoTargetLeft() const;
    // The cut of one board entry: juice, splash, flash, sounds, and what its kind does.
    void CutFruitEntry(engine::Node* sprite, FruitData data);
    // A cut fruit's two halves fall apart and fade (drawn in its place, out of the board).
    void FallInHalves(engine::Node* sprite);
    // The word for 3 or more target fruit in one stroke; a newer one replaces it.
    void ShowCombo(int cut, engine::Vec2 at);
    // A stroke this fast (pixels a second over a tenth of a second) swishes, once a stroke.
    static constexpr float kSwishSpeed = 1200.f;

    // ---- the blade on the digital controls (_Keys) -----------------------------------------
    // The arrows (a pad's d-pad or left stick) move a blade cursor at a steady speed while
    // held; while the press (Enter, a pad's A) is held the board gets the finger a player
    // would give it there: down, a move each frame the cursor moves, up when it is let go.
    bool onKeyNav(engine::NavKey key) override;
    void onKeyNavReleased(engine::NavKey key) override;
    bool onKeyBlade(bool down) override;
    void onPauseWanted() override;
    // Whether the keys may play now; the first time, the blade cursor shows.
    bool KeysMayPlay();
    // The blade put on the glass at the cursor / lifted: a finger the board gives itself.
    void KeyBladeDown();
    void KeyBladeUp();
    void KeyBladeStep(float dt);
    // Design units the cursor moves a frame, one direction held (diagonals: each axis).
    static constexpr float kBladeStep = 6.f;
    engine::Vec2 m_ptKeyBlade{240.f, 400.f};  // the cursor, in the layer's units
    int m_nKeyHeld = 0;                       // bit per held direction (1 << NavKey)
    int m_bKeyBladeDown = 0;                  // the press holds the blade on the glass
    uint64_t m_nKeyStepFrame = ~uint64_t{0};  // the frame the cursor last stepped

    // ---- display, tutorial, end of the level (_Hud) -------------------------------------
    void Init_LevelTarget_Positon();
    void Show_Tips_Finger();
    void Finger_Sch(float dt);
    void FigerRemoveItself(engine::Node* finger);
    void TransToGameOver(float dt);

    // ---- specials (_Specials) ------------------------------------------------------------
    // Timers: a fruit turns into a special (every 3 s from the fourth level), fruit change
    // kind (every 2 s from the sixteenth), empty cells fill (every 1 s from the thirty-first),
    // a green peach counts to its smoke (every 1 s while one stands).
    void Special_Fruit_Control(float dt);
    static constexpr float kFirstSpecialAt = 1.0f;
    void Fruit_Change_Control(float dt);
    void FruitAddSch(float dt);
    void SmokeTimeGoUpdate(float dt);
    void SpecialFruitChangeSch();
    void FruitChangeSch();
    // The timers' walk: the entry taken this time (one draw an entry), or null.
    engine::Node* TakeAnEntry();
    // Shrinks the sprite to nothing in 0.5 s, then calls `then` with it.
    void ShrinkThen(engine::Node* sprite, std::function<void(engine::Node*)> then);
    // Ends of the shrinks those timers start: the special, or a fresh random fruit (none:
    // into the empty cell m_nNewFruitTag). A sprite no longer on the board is left alone.
    void SpecialFruitCall(engine::Node* sprite);
    void ChangeFruitCall(engine::Node* sprite);
    // What a cut special does.
    void TipPicFade(engine::Vec2 p, FruitData data);
    void SpecialFreezeCallBack();
    void SpecialFreezeEnd(float dt);
    void SpecialCutALLCallBack(FruitData data);
    void SetSchTimeNormal(float dt);
    void SpecialTaoCallBack(FruitData data);
    void BombBowOut(engine::Node* bomb);
    void BombBowOutOver(engine::Node* bomb);
    void BombOutLineEmitter(float dt);
    // A special's tip, its end, and the touch that sends it away (specials start again).
    void SpecialTipsShow(float dt);
    void TipOverCallFor(engine::Node* tip);
    void DismissSpecialTip();
    // The juice of a cut fruit of `type` at p: its particles and its splash (frame n, 0..2),
    // which fades over `splashSeconds` and goes.
    void SpillJuice(int type, engine::Vec2 p, int n, float splashSeconds);

    // ---- the pause (_Pause) ----------------------------------------------------------------
    // P and Space (the menu key) and the desktop keyboard's Esc open the pause and close it
    // again. A phone's back key does nothing here, as the board never took it.
    void onKeyMenuClicked() override;
    void onKeyEscapeClicked() override;
    // Freezes the board under the pause: a stroke in progress ends as a finger taken away
    // does, every timer and action of the board stops, touches go to the pause. False when
    // the level has been decided (or is paused already).
    bool OpenPause();
    // The board goes on where it stopped.
    void ClosePause();
    // Home from the pause: the level counts as lost (a chance goes, or the run ends and
    // starts again at level 1) and the main menu follows.
    void LeaveFromPause();
    bool IsPaused() const { return m_pPause != nullptr; }
    // What leaving from the pause does to the run, as the pause says it.
    std::string LeavingCost() const;
    SlicePauseLayer* m_pPause = nullptr;

    // ---- the level's end, once ------------------------------------------------------------
    // The outcome is decided: the blade test, the touch handlers and every callback of the
    // level stop from here on. False when it was decided already.
    bool DecideLevel();
    // Won or lost now: records the outcome once and leaves for the result screen. A loss
    // first shows its cause where it happened (at `at`), for kLossHold seconds or until the
    // next touch, and the result screen says it again.
    void LevelWon();
    void LevelLost(zm::slice::LossCause cause, engine::Vec2 at = {240.f, 440.f}, bool mark = true);
    static constexpr float kLossHold = 1.2f;
    // The cause's mark on the board: a red cross over a fruit and its word above it.
    void ShowLossMark(zm::slice::LossCause cause, engine::Vec2 at);
    bool IsLevelOver() const { return m_bLevelOver != 0; }

    // ---- the board ------------------------------------------------------------------------
    FruitMap m_mapFruit;  // every fruit and special on the board, in creation order
    std::vector<int> m_vecTarget;
    std::vector<int> m_vecLineData;
    std::string m_strLevelFile;
    int m_nLevel = 0;
    int m_nTargetCount = 0;
    ShowLevelTime* m_pLevelTime = nullptr;
    engine::Vec2 m_ptTouch{0.f, 0.f};
    int m_nMoves = 0;
    int m_nBombMoves = 0;
    int m_nCutCount = 0;
    int m_nCarriedScore = 0;
    int m_nSpecialInterval = 0;
    int m_nChangeTicks = 0;
    int m_nNewFruitTag = 0;
    int m_nSpecialTag = 0;
    int m_nBombTag = 0;
    int m_nSmokeTag = 0;
    int m_nAllCutHits = 0;
    int m_nSpecialKind = 0;
    engine::Vec2 m_ptSpecial{0.f, 0.f};
    int m_nVariant = 0;  // the level file's variant being played (0-based)
    int m_bLevelOver = 0;
    // The slow spells: a freeze period runs (its overlay may still be fading in), and the
    // verdicts of the cut-alls whose 0.8 s have not run out, oldest first (0: it cleared a
    // kind no target asks for). The game runs at half speed while either is on.
    int m_bFreezeRunning = 0;
    std::vector<int> m_vecCutAllHits;
    std::vector<engine::Vec2> m_vecCutAllAt;  // where each of those cut-alls was cut

    // ---- helpers shared by the source files ----------------------------------------------------
    // The layer shakes for `seconds` and is put back at (0, 0).
    void ShakeBoard(float seconds, float strength);
    // A flash picture at p: grows and fades in, then goes.
    void Flash(const char* picture, engine::Vec2 p);

    explicit PlayingGameScene(std::string levelFile) : m_strLevelFile(std::move(levelFile)) {}

private:
    // Half speed while a freeze or a cut-all runs, full speed otherwise.
    void ApplySlowSpells();
    int m_nCutAllSerial = 0;  // names each cut-all's own timer
    // What a lift does after its blade test (a cancelled touch does only this): the blade
    // rests, a standing bomb counts down, and a stroke that cut target fruit costs a move.
    void EndStroke();
    // Records the outcome (3 won, 0 lost) and leaves, at once or after `hold` seconds (a
    // touch leaves sooner); runs once per level.
    void FinishLevel(int chanceCode, float hold = 0.f);
    int m_bHolding = 0;  // a lost level shows its cause before it leaves
    int m_bLevelFinished = 0;
    int m_bLeaving = 0;
    int m_bTouchWasOn = 0;  // the board took touches when the pause opened
    int m_bSmokeHeld = 0;   // the green peach's countdown waits under a special's tip
    // The swish: where and on which frame the finger was last measured, and whether this
    // stroke has swished.
    engine::Vec2 m_ptSwishFrom{0.f, 0.f};
    uint64_t m_nSwishFrame = 0;
    int m_bSwished = 0;
};
