// GamePlayingLayer: the classic board. It reads one level from the classic level file,
// builds the cells with their fruit, keys, wooden blocks and obstacles, and plays the
// level through four timers: the hit test under the finger (0.02 s), the gravity scan
// (0.07 s), the score bar (0.5 s) and the look-out for a stuck board (3.0 s).
//
// The class is split along its concerns: GamePlayingLayer.cpp (set-up, scene factory,
// building the board), _Swap (touches and the swap), _Lines (lines and the cut of a fruit),
// _Gravity (falling, refill, end of move), _Obstacles (wooden blocks and line blasts),
// _Reshuffle (a stuck board), _Targets, _Score, _Specials (the level flow), _LevelEnd
// (Blast Time, the revive, the result screen, the pause and the tutorial steps).
//
// Board state lives in plain public members under the game's own names, so the level-flow
// code, the scripted dump and the tests read them as they are; the part the node-free steps
// of ClassicBoardSim.h change is classic::BoardState, which the layer is.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "game/classic/BoardCell.h"
#include "game/classic/ClassicBoardSim.h"
#include "game/classic/ClassicLevelFile.h"
#include "game/classic/CompletePlayingLayer.h"
#include "game/screens/PopupBoard.h"
#include "game/shell/FruitMap.h"
#include "game/shell/LevelData.h"

namespace engine {
class Node;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class PlayingNumShow;

class GamePlayingLayer : public engine::Layer, public PopupBoard, public classic::BoardState {
public:
    static constexpr int kCells = classic::kCells;
    static constexpr int kColumns = classic::kColumns;
    static constexpr int kRows = classic::kRows;
    // Where board pieces show, in the board's space. Refills start above the top row, over
    // the top panel's star bar: a piece on the board (every sprite of m_mapFruit) shows only
    // under the panel's lower edge; one leaving for a target icon is let out.
    static constexpr engine::Rect kFruitArea{0.f, -200.f, 480.f, 814.f};

    // A scene with a board for the current level of GlobalStatic, from "LevelOfClassic.plist".
    static engine::Scene* scene();
    // The same from another level file (an asset name); the tests' fixture levels.
    static engine::Scene* sceneWithLevelFile(const std::string& levelFile);
    static GamePlayingLayer* create(const std::string& levelFile);
    // Loads the level file and the board's sheets, animations and fonts into their caches
    // (what init() and the board's popups would load on a first start).
    static void PreloadAssets(const std::string& levelFile = "LevelOfClassic.plist");

    const char* typeName() const override { return "GamePlayingLayer"; }
    ~GamePlayingLayer() override;

    // ---- set-up and board building ---------------------------------------------------
    bool init();
    void InitBlankData();
    void initComibCut();
    static void SeperateStringArr(const std::string& text, std::vector<std::string>& parts, char separator);
    static void TransferStringToIntArr(const std::string& text, std::vector<int>& values);
    void InitFruitPostion();
    void StartPlayGame() override;
    int GetFlyDotNum();
    void RemoveItself(engine::Node* node);
    void SetPositionToZero(engine::Node* node);
    // True when the level was refused at load; the board is empty and leaves at once.
    bool IsLevelRefused() const { return m_bLevelRefused; }

    // ---- touches and the swap -------------------------------------------------------------
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    // The menu key and the back key both press the pause button (and, on the pause popup,
    // close it: the popup takes them there). The back key leaves a popup to that popup.
    void onKeyMenuClicked() override;
    void onPauseWanted() override;
    void onKeyBackClicked() override;
    // Whether the pause button acts now: it is on, and no popup waits for the player (the
    // gift, the revive offer, the pause itself); the targets on their way may be paused.
    bool PauseButtonActs();
    // The digital controls: a cursor over the cells. The first control shows it; arrows
    // move it; the press picks the fruit under it (again: puts it down); an arrow with a
    // fruit picked swipes a finger from it to that neighbour, through the same touch path a
    // finger takes, on the frames that follow.
    bool onKeyNav(engine::NavKey key) override;
    void KeySwipeStep(float dt);
    void ShowKeyCursor();
    static constexpr int kKeyFinger = 7;  // the touch id of the cursor's finger
    int m_nKeyCursor = -1;                // the cell under the cursor; -1 before any control
    bool m_bKeyPicked = false;
    engine::Node* m_pKeyCursor = nullptr;  // a child while it shows
    // The cursor's swipe still to come, one event a frame: the phase and where.
    std::vector<std::pair<int, engine::Vec2>> m_vecKeySwipe;
    void touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    void Check_Fruit_Cut(float dt);
    void AddCutedTag(int cell);
    void SwitchFruitTag(int first, int second);
    void FruitMoveCheck(engine::Node* node);
    void FruitMoveOver(engine::Node* node);
    static float GetDistanceBeteenTwoPoint(engine::Vec2 a, engine::Vec2 b);

    // ---- lines and cuts --------------------------------------------------------------------
    int CheckTheLine(int cell, int set);
    void LineFruitBow(int code, int cell, int set);
    void FruitCutedBow(engine::Node* sprite);
    void CutAllSameType(int cell, int kind, int marker);
    void HightLightFlyDot(engine::Node* fairy);
    void KnifeRemoveItself(engine::Node* node);
    void ChongJiBoRemoveItself(engine::Node* node);

    // ---- gravity, refill, end of move ----------------------------------------------------
    void Check_Blank_Data(float dt);
    void CreateNewFruit(int cell, int above);
    void DropFruitDown(engine::Node* sprite, int cell, int y, int rows);
    void MoveOverSetBlank(engine::Node* sprite);
    void Check_Blank_Bow(float dt);
    void SetStartDrop(float dt);
    // A praise word with its sound: fades in at `at`, stays, fades out and goes; it replaces
    // the one still showing.
    void ShowPraise(const char* picture, const char* sound, engine::Vec2 at, float stay, float fadeOut);

    // ---- obstacles and line blasts --------------------------------------------------------
    void setObscaleBow(int cell);
    int GetHObstaleNum(int cell, int direction);
    int GetVObstaleNum(int cell, int direction);
    void CrossFruitBow(engine::Vec2 pos, int cell, int direction);
    void CrossLineBow(engine::Vec2 pos, int direction, int lowObstacle, int highObstacle);
    void CrossStartBow(int cell, int order);

    // ---- reshuffle ---------------------------------------------------------------------------
    void Switch_Check_Blank(float dt);
    void Switch_The_Blank();
    void SwitchRemoveItself(engine::Node* node);
    void Switch_Over_Fly(float dt);
    void ReorderSignShows();  // the reshuffle's sound, caption and turning picture
    void ReorderSignGoes();   // they fade, and no longer hold the board still
    engine::Node* NewReshuffledFruit(int cell, int kind, engine::Vec2 at);
    // The hint after a pause: every 0.1 s; after 6 s with no touch on a board at rest in
    // play, the two fruit of the swap the possible-move search finds pulse until the next
    // touch. It draws nothing at random and changes no cell.
    void HintCheck(float dt);
    void StopHint();

    // ---- level flow: targets, score, HUD, specials, popups (_Targets, _Score, _Specials; the
    // board's own rules never rely on what they do) ---------------------------------------
    void Init_LevelTarget_Positon();
    void ShowTargetLayer(float dt) override;
    void FruitFlyToTarget(engine::Node* sprite, int target);
    void TheKeyIsDown(int cell);
    void CheckTargetOver(float dt);
    // The test again, 0.4 s after a collected fruit or ice arrived or while a loss waits for
    // the board to come to rest: it only decides (no warning, no tutorial step).
    void RecheckTargetOver(float dt);
    // The decision of both; `warn` shows the three-moves warning.
    void DecideTargetOver(bool warn);
    // Nothing on the board will still cut, fall or count: settled, no knife, no blast or
    // rainbow pending, no empty cell, no sprite falling or swapping.
    bool BoardAtRest() const;
    void CreatSpecialFruit(int type, int cell);
    void FlyToSameType(engine::Node* light);
    void LightBowType(float dt);
    void SetBombFruit(int cell, int count);
    void BombFruitBow(int cell);
    void JudgeBigFlyBow();
    void SpecialFreezeEnd(float dt);
    void UpdateTotalScore(float dt);
    void ProgressLongWay();
    void TeachTipShow(int step);
    void UpdateLimitMove(int delta);   // the HUD's move counter
    void UpdateScoreLabel(int value);  // the HUD's score
    void PauseGameCallback(engine::Node* sender);

    // ---- the board (the cells, bombs, moves, score, combo and targets are classic::BoardState's)
    FruitMap m_mapFruit;  // every board sprite, in creation order
    int m_nKinds[6] = {0, 0, 0, 0, 0, 0};

    // ---- the level as read ------------------------------------------------------------------
    std::string m_strLevelFile;
    int m_nLevel = 0;
    LevelData m_levelData{};
    int m_nGameMode = 0;
    int m_nStageCount = 0;
    int m_nStageIndex = 0;
    ClassicLevelEntry m_level;  // the level entry as loaded (the file's board dictionaries)
    std::vector<int> m_vecLineData;
    std::vector<int> m_vecScores;
    std::vector<int> m_vecTips;
    std::vector<int> m_vecTips2;
    std::vector<int> m_vecTips3;
    int m_nTipsCount = 0;
    int m_nTargetDataCount = 0;  // integers in "NumOfTarget"
    int m_nTargetDrawMod = 3;

    // ---- play state --------------------------------------------------------------------------
    engine::Vec2 m_ptTouch{0.f, 0.f};
    engine::Node* m_pKnife = nullptr;  // child of the layer while it flies
    int m_nKeyColumn = -1;
    int m_nLineH1[7];
    int m_nLineV1[8];
    int m_nLineH2[7];
    int m_nLineV2[8];

    // ---- level flow: the score, the targets still wanted, the end (the board only adds to them)
    int m_nTargetLeft[5] = {0, 0, 0, 0, 0};
    int m_bGameOver = 0;
    int m_bCanRevive = 1;                  // the revive may still be offered in this level
    engine::Node* m_pPauseMenu = nullptr;  // the pause button's menu, a child of the board
    int m_bGameOverAtPause = 0;            // the decided flag as the pause found it
    std::vector<engine::RefPtr<engine::Node>> m_vecPausedPopups;  // popups hidden under the pause
    engine::Node* m_pTeachFinger = nullptr;                       // tutorial nodes, removed at touch end
    engine::Node* m_pTeachTip = nullptr;
    int m_nChangeFruit[4] = {-1, -1, -1, -1};  // the four fruit-change members of the specials

    // ---- level flow: targets, score bar, level end -------------------------------------------
    void TargetShowOut() override;
    void TheKeyFlyToTarget(engine::Node* sprite, int cell);
    void TargetUpdate(engine::Node* sprite);
    int ChooseTheKeyTag();
    void StarShinSetLevel(int star);
    void LevelCompleteShow(float dt);
    void LevelFaileShow(float dt);
    void MovesZeroToOver(float dt) override;
    void ShowWarningToOver(float dt);
    // ---- level end: Blast Time, the revive, the result screen, the pause (_LevelEnd) ------
    void BlastTimeStart(float dt);
    void BlastTimeShin(float dt);
    void BlastTimeBow(float dt);
    void BlastTimeCheck(float dt);
    int BlastTimeCheckBow();
    void LevelShowOver(float dt);
    void ContinueGameStart() override;
    void TransToGameOver(float dt);
    // What the level held at its start (ice, wooden blocks, bombs), for the result screen's tip.
    CompletePlayingLayer::LevelTraits ResultTraits() const;
    // From the verdict to the result screen or the revive offer a tap fast-forwards the
    // level's end (on); off removes that and plays at normal speed again.
    void OfferLevelEndSkip(bool on);
    void PlayPause(engine::Ref* sender);
    void ContinuePlayGame() override;
    // A new board scene for the same level of the same level file (the pause's replay).
    engine::Scene* ReplayScene() override;
    // Collection targets of the level (0 on a score level).
    int TargetCount() const;

    engine::Vec2 m_ptTarget[4];                  // icon of each target, where collected pieces fly
    int m_bKeyFlying = 0;                        // a key or ground patch is on its way to target 0
    std::set<std::uint64_t> m_setKeyFlights;     // serials of the keys and ground patches in the air
    std::set<std::uint64_t> m_setTargetFlights;  // serials of every piece flying to a target icon
    int m_nTipsLeft = 0;                         // tutorial steps not yet shown
    float m_fIdleTime = 0.f;                     // seconds the board has waited at rest for a touch
    int m_nHint[2] = {-1, -1};                   // the cells whose fruit pulse as the hint, or -1
    int m_bTipWaiting = 0;                       // a step after a move shows until the next touch
    PlayingNumShow* m_pNumShow = nullptr;        // the HUD, a child of the board
    engine::Node* m_pProgress = nullptr;         // the score bar's fill; its x is the bar's head
    float m_fScoreScale = 0.f;                   // bar units per score point
    engine::Vec2 m_ptStar[3];                    // the stars on the bar; m_ptStar[2].x is its end
    int m_nStarLevel = 0;                        // stars lit, 0..3

    // ---- helpers shared by the source files ---------------------------------------------------
    // The sprite in a cell, looked up by the layer's child tag (what the game's code does).
    engine::Node* SpriteInCell(int cell) const;
    bool IsSwapping(engine::Node* sprite) const;
    // True while the selected pair is on its way (its sprites run their swap actions).
    bool SwapRunning() const;
    // A sprite of the running swap is about to leave the board: the pair stops where the
    // cell records already put it, and the selection ends.
    void EndSwapOf(engine::Node* sprite);
    // Adds the pulsing stripe marker (tag ClassicTag::kStripeAcross or kStripeDown) and the highlight.
    void AddStripeMarker(engine::Node* fruit, int tag, int kind, bool lowered);
    // The first free fairy tag of base..base + 6 (base ClassicTag::kFairyAcross or kFairyDown).
    int FreeFairyTag(int base) const;
    void RingAndFairy(engine::Node* sprite, int fairyBase);
    // Leaves a refused level for the level select.
    void LeaveRefusedLevel(float dt);

private:
    // The board's pieces and their effects as classic::CutFruit and CreateSpecial see them
    // (GamePlayingLayer_Lines.cpp); the steps below are its effects, in the order they run.
    struct BoardView;
    // The ice of the cut cell: its sprite (null once it flies to a target) and its double layer.
    struct CutIce {
        engine::Node* ice = nullptr;
        engine::Node* doubleLayer = nullptr;
    };
    // The two passes of InitFruitPostion.
    void PlaceLevelPieces();
    void DrawCellBacks();

    bool CutLock(engine::Node* sprite, engine::Vec2 at);  // true: the lock took the cut
    void CutSound();
    void CutBurst(engine::Vec2 at, int type, bool bomb);
    void CutRiders(engine::Node* sprite);       // fairies riding on the fruit take off
    void CutScore(engine::Vec2 at, int value);  // the value rises from the cut
    CutIce CrackIce(int cell, engine::Vec2 at);
    bool LaunchKnife(engine::Vec2 at);  // true: the knife flies from `at`
    void IceFlies(CutIce& ice, engine::Vec2 at, int target);
    void CutHalves(engine::Node* sprite, engine::Vec2 at, int type);
    void BreakIce(const CutIce& ice);
    // The special a line leaves: its sound and pictures, the rainbow's sprite, the thunder marker.
    void SpecialEffects(engine::Vec2 at, int type);
    engine::Node* NewRainbow(int cell);
    void AddThunderMarker(engine::Node* fruit);
    // The hit test's and the swap's effects: the first pick's glow, the rings, the pair's moves.
    void PickedGlow(engine::Node* hit);
    void SwapRings(int a, int b);
    void SwapActions(engine::Node* first, engine::Node* second, int a, int b);
    void ComboPraise(int combo);  // the end of move's praise word for a big combo

    explicit GamePlayingLayer(std::string levelFile);
    bool LoadLevel();
    void ApplyGiftAtStart();
    bool m_bLevelRefused = false;
};
