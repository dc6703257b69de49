// The board's set-up: the scene factory, reading the level, building the cells with their
// sprites, obstacles and border lines, and the start of play.
#include "game/classic/GamePlayingLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/StringFormat.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/ArmatureDataManager.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Picture.h"
#include "game/classic/BoardConstants.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/ClassicTags.h"
#include "game/host/HostBridge.h"
#include "game/screens/LevelBeginLayer.h"
#include "game/screens/ScreenTags.h"
#include "game/screens/SelectLevelLayer.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/IntegerList.h"
#include "game/shell/SceneFlow.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;

// ---------------------------------------------------------------------------------------
// Scene factory and life cycle

engine::Scene* GamePlayingLayer::scene() {
    return sceneWithLevelFile("LevelOfClassic.plist");
}

// The scene is returned even when the layer could not be created; it is then simply empty, so a
// caller gets no null to test for that case.
engine::Scene* GamePlayingLayer::sceneWithLevelFile(const std::string& levelFile) {
    engine::Scene* s = engine::Scene::create();
    if (GamePlayingLayer* layer = create(levelFile)) s->addChild(layer, 0);
    return s;
}

// Only the level file is carried over. The new layer's init reads the level number from
// GlobalStatic again, so a replay plays whatever level is current there when this is called.
engine::Scene* GamePlayingLayer::ReplayScene() {
    return sceneWithLevelFile(m_strLevelFile);
}

// The layer is owned by hand until init has succeeded: a failure releases it at once, and only a
// good layer is handed to the autorelease pool. A refused level is not a failure here, because
// init returns true for it.
GamePlayingLayer* GamePlayingLayer::create(const std::string& levelFile) {
    auto* layer = new GamePlayingLayer(levelFile);
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GamePlayingLayer::GamePlayingLayer(std::string levelFile) : m_strLevelFile(std::move(levelFile)) {
    InitBlankData();
    initComibCut();
}

GamePlayingLayer::~GamePlayingLayer() = default;

void GamePlayingLayer::RemoveItself(Node* node) {
    shell::RemoveItself(node);
}

void GamePlayingLayer::SetPositionToZero(Node* node) {
    shell::SetPositionToZero(node);
}

// ---------------------------------------------------------------------------------------
// Helpers

Node* GamePlayingLayer::SpriteInCell(int cell) const {
    // Pieces are children of the layer tagged with their bare cell index. The range check keeps an
    // outside number from finding some other child, since the ice, the ground and the background
    // carry tags of their own on the same layer.
    if (cell < 0 || cell >= kCells) return nullptr;
    return getChildByTag(cell);
}

// A swap is recognised by its tagged action still being on the sprite, so there is no separate
// flag to keep in step. A null sprite counts as not swapping.
bool GamePlayingLayer::IsSwapping(Node* sprite) const {
    return sprite && sprite->getActionByTag(ClassicTag::kSwapAction) != nullptr;
}

// Can be called twice on one fruit, once for each direction, as PlaceLevelPieces does for codes 41
// to 49. The marker's tag tells later checks, such as the one in GetFlyDotNum, which stripe the
// fruit has. The fruit is also lifted from z -2 to -1, above the plain pieces.
void GamePlayingLayer::AddStripeMarker(Node* fruit, int tag, int kind, bool lowered) {
    if (!fruit) return;
    const auto& sz = fruit->getContentSize();
    if (fruit->getParent()) fruit->getParent()->reorderChild(fruit, -1);
    if (Sprite* mark =
            engine::ui::createPicture(tag == ClassicTag::kStripeAcross ? "KX_GameEffect_Horizontal.png"
                                                                       : "KX_GameEffect_Vertical.png")) {
        mark->setPosition(sz.width / 2, sz.height / 2 - (lowered ? 2.f : 0.f));
        mark->setScale(0.8f);
        fruit->addChild(mark, -1, tag);
        // One pulse takes two seconds, from 0.8 up to 1.0 and back. It ends at the scale set
        // above, so the loop repeats without a jump.
        mark->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(1.f, 1.0f), engine::ScaleTo::create(1.f, 0.8f)})));
    }
    if (Sprite* hl = engine::ui::createPicture(fruit->getChildByTag(ClassicTag::kBombNumber)
                                                   ? "HLight_Bomb.png"
                                                   : engine::format("HLight%d.png", kind))) {
        hl->setPosition(sz.width / 2, sz.height / 2);
        fruit->addChild(hl, 1);
    }
}

// ---------------------------------------------------------------------------------------
// Set-up

void GamePlayingLayer::InitBlankData() {
    // State -1 means that the level has no such cell; PlaceLevelPieces sets it to 1 for the cells
    // it fills. A bomb count of -1 means no bomb. Position and cube are left alone, as they are
    // written together with the state.
    for (int i = 0; i < kCells; ++i) {
        m_cell[i].state = -1;
        m_cell[i].sprite = nullptr;
        m_cell[i].kind = 0;
        m_nBombCount[i] = -1;
    }
}

void GamePlayingLayer::initComibCut() {
    for (int i = 0; i < 7; ++i) m_nLineH1[i] = m_nLineH2[i] = -1;
    for (int i = 0; i < 8; ++i) m_nLineV1[i] = m_nLineV2[i] = -1;
}

void GamePlayingLayer::SeperateStringArr(const std::string& text, std::vector<std::string>& parts,
                                         char separator) {
    shell::SeperateStringArr(text, parts, separator);
}

void GamePlayingLayer::TransferStringToIntArr(const std::string& text, std::vector<int>& values) {
    shell::TransferStringToIntArr(text, values);
}

namespace {

// Called from PreloadAssets and again from init, so the board has its sheets whether or not a
// preload came first.
void LoadBoardSheets() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("BlastLineSource.plist");
    auto* arm = engine::ArmatureDataManager::getInstance();
    arm->addArmatureFileInfo("Export/anim10.png", "Export/anim10.plist", "Export/anim1.ExportJson");
    arm->addArmatureFileInfo("Export/Disapper0.png", "Export/Disapper0.plist", "Export/Disapper.ExportJson");
    arm->addArmatureFileInfo("Export/Birth0.png", "Export/Birth0.plist", "Export/Birth.ExportJson");
}

}  // namespace

void GamePlayingLayer::PreloadAssets(const std::string& levelFile) {
    LoadBoardSheets();
    // The board's head-up display, its level-start and target popups.
    for (const char* font :
         {"PlayLevelFont.fnt", "Game_Font_ScoreNum.fnt", "Game_Fnt_NewMove.fnt", "Game_Font_StepNum.fnt",
          "StartGame_Fnt_TargetNum.fnt", "StartGame_Fnt_Level.fnt"})
        engine::BMFont::load(font);
    // Entry 0 is read whichever level will be played, and both the entry and the error text are
    // dropped. The board reads its own level in LoadLevel.
    ClassicLevelEntry entry;
    std::string error;
    LoadClassicLevel(levelFile, 0, entry, error);  // a bad file is the board's to report
}

bool GamePlayingLayer::init() {
    GlobalStatic* gs = GlobalStatic::instance();
    // Clears the gift of an earlier game before a popup can choose a new one. With -1 left in
    // place, ApplyGiftAtStart does nothing.
    gs->SetGiftType(-1);
    engine::Director::getInstance()->setTimeScale(1.0f);

    const auto vis = engine::Director::getInstance()->getVisibleSize();
    LoadBoardSheets();
    // The cell backs use z -5 as well, so the background has to be added before them.
    if (Sprite* bg = engine::ui::createPicture("Gamebg.png")) {
        bg->setPosition(vis.width / 2, vis.height / 2);
        addChild(bg, -5, ClassicTag::kBackground);
    }

    // These resets have to come before the pieces are built. Placing fruit fills the first zero
    // slot of m_nKinds, and the wood and ground flags are only ever set to 1 while building, so
    // old values would survive into this game.
    for (int& t : m_nTargetLeft) t = 0;
    for (int& k : m_nKinds) k = 0;
    gs->SetFailType(1);
    m_ptTouch = Vec2{0.f, 0.f};
    m_nSelectFirst = -1;
    m_nLastTouchTag = -1;
    m_bBoardSettled = 1;
    m_nCombo = 0;
    m_nCutCount = 0;
    m_pKnife = nullptr;
    m_bLevelDone = 0;
    m_bSpecialCheck = 0;
    m_nKeyColumn = -1;
    m_bHasWood = 0;
    m_bHasGround = 0;
    InitBlankData();
    initComibCut();
    gs->SetRelifeFlag(true);
    // LoadLevel picks its entry by this index, so it has to be read first.
    m_nLevel = gs->GetCurrentLevel();

    if (!LoadLevel()) {
        // A level the board cannot play: nothing is built and the player goes back to the
        // level select on the next frame, rather than playing on bad data.
        m_bLevelRefused = true;
        // init still returns true here. With false, create would release the layer, and this
        // timer, the only way out of the empty screen, would go with it.
        scheduleOnce([this](float dt) { LeaveRefusedLevel(dt); }, 0.f, "LeaveRefusedLevel");
        return true;
    }

    // From here on the code relies on what LoadLevel filled in: InitFruitPostion reads the cell
    // records, and the move limit is the level's own.
    Init_LevelTarget_Positon();
    InitFruitPostion();
    gs->SetLimitMoves(m_nMoves);

    // From level 4 on, a host with a gift ad opens the gift popup first; otherwise the
    // target popup comes 0.6 s after set-up. Play starts when the target popup leaves.
    if (zm::host::GetGiftADStatus() == 1 && m_nLevel > 2) {
        // The level index counts from zero, so the test above first passes at index 3, which the
        // player sees as level 4. The popup starts at height 1100 and slides down to its place in
        // half a second.
        if (LevelBeginLayer* gift = LevelBeginLayer::create()) {
            gift->setPosition(0.f, 1100.f);
            addChild(gift, 3, ScreenTag::kPopup);
            gift->runAction(engine::MoveTo::create(0.5f, Vec2{0.f, 0.f}));
        }
    } else {
        scheduleOnce([this](float dt) { ShowTargetLayer(dt); }, 0.6f, "ShowTargetLayer");
    }

    m_ptTouch = Vec2{0.f, 0.f};
    m_nSelectFirst = -1;
    for (int& c : m_nChangeFruit) c = -1;

    if (auto* pause = engine::MenuItemImage::create("Game_Btn_Stop_1.png", "Game_Btn_Stop_2.png",
                                                    [this](engine::Ref*) { PauseGameCallback(nullptr); })) {
        pause->setPosition(416.f, 710.f);
        auto* menu = engine::Menu::create({pause});
        // With the menu at the origin, the button's position above is also its position on the
        // board.
        menu->setPosition(0.f, 0.f);
        // P, Space and Esc press it; the arrows are the board's cursor.
        menu->setKeyboardFocusable(false);
        addChild(menu, 1);
        m_pPauseMenu = menu;
    }
    m_nGameMode = gs->GetModeOfCurrent();
    ProgressLongWay();
    // Music that is already running is left alone, so a replay does not start the tune again from
    // its beginning.
    if (gs->GetBacakMusicFlagOfGame() && !SoundManager::instance()->IsPlayBackMusic())
        SoundManager::instance()->PlayBackMusic("Music/GameBGM.mp3", true);

    // The value is 4 for fewer than four target numbers and for six or seven, and 3 otherwise: a
    // count of 5 keeps 3, a count of 6 gives 4.
    m_nTargetDrawMod = 3;
    if (m_nTargetDataCount < 4 || m_nTargetDataCount == 6 || m_nTargetDataCount == 7) m_nTargetDrawMod = 4;

    // Touches stay off while the popups are up; StartPlayGame turns them on.
    setTouchEnabled(false);
    // The menu key (P or Space on the desktop) pauses, as the pause button does.
    setKeypadEnabled(true);
    return true;
}

// Copies the loaded entry into the members the board works with. On failure it logs the loader's
// message and returns before any of these copies, so the caller must not build from them.
bool GamePlayingLayer::LoadLevel() {
    std::string error;
    if (!LoadClassicLevel(m_strLevelFile, m_nLevel, m_level, error)) {
        engine::logError("%s", error.c_str());
        return false;
    }
    m_nStageCount = m_level.stageCount;
    m_nStageIndex = 0;
    m_vecTips = m_level.tips;
    m_vecTips2 = m_level.tips2;
    m_vecTips3 = m_level.tips3;
    m_nTipsCount = m_level.tipsCount;
    m_nMoves = m_level.moves;
    m_levelData.nMoves = m_level.moves;
    m_levelData.nBombRate = m_level.bombRate;
    m_levelData.nLockRate = m_level.lockRate;
    m_vecScores = m_level.scores;
    m_vecTarget = m_level.target;
    // Counts the single numbers in the target list; init later chooses m_nTargetDrawMod from it.
    m_nTargetDataCount = static_cast<int>(m_vecTarget.size());
    m_vecLineData = m_level.lineData;
    return true;
}

void GamePlayingLayer::LeaveRefusedLevel(float) {
    SceneFlow::FadeTo(0.5f, SelectLevelLayer::scene());
}

// ---------------------------------------------------------------------------------------
// Building the board

void GamePlayingLayer::InitFruitPostion() {
    // The order matters: the second pass finds a cell's neighbours by looking up their sprites, so
    // all the pieces have to be on the layer before the first border is drawn.
    PlaceLevelPieces();
    DrawCellBacks();
}

// First pass: every cell record of "LineData" becomes a cell with its fruit, key or wooden
// block, with the markers, lock and bomb its code and the level's rates give it.
void GamePlayingLayer::PlaceLevelPieces() {
    const int bombRate = m_levelData.nBombRate;
    const int lockRate = m_levelData.nLockRate;
    // A record is five numbers: cell, x, y, code, cube. For example 8, 100, 435, 31, 5 puts a
    // fruit of kind 1 with the thunder marker in cell 8 at (100, 400), on ground with ice. An
    // incomplete record at the end is not read.
    for (size_t r = 0; r + 5 <= m_vecLineData.size(); r += 5) {
        const int c = m_vecLineData[r];
        const int x = m_vecLineData[r + 1];
        const int y = m_vecLineData[r + 2] - 35;
        const int code = m_vecLineData[r + 3];
        const int cube = m_vecLineData[r + 4];
        if (c < 0 || c >= kCells) continue;  // the loader refuses such a level
        BoardCell& cell = m_cell[c];
        cell.state = 1;
        cell.x = x;
        cell.y = y;
        cell.cube = cube;
        // The remainder keeps the sign, so a block of code -2 has kind -2, and the key, 99, has
        // kind 9. The entry in m_mapFruit holds the full 99 for a key, so the two fields differ
        // there.
        cell.kind = code % 10;

        Sprite* s = nullptr;
        int type = 0;
        // Tested first, so that 99 is never taken for a fruit of kind 9.
        if (code == 99) {
            s = engine::ui::createPicture("Game_Key_Gold.png");
            type = 99;
            if (s) {
                s->setPosition(cell.centre());
                addChild(s, -2, c);
            }
        } else if (code < 0) {
            // Every negative code gives a wooden block, but only -2 gets the second layer on top.
            // That layer is a child tagged kSecondLayer, by which GetFlyDotNum passes over such a
            // block.
            s = engine::ui::createPicture("Ground23.png");
            type = code;
            if (s) {
                s->setPosition(cell.centre());
                addChild(s, -2, c);
                if (code == -2) {
                    if (Sprite* big = engine::ui::createPicture("obstacleBig.png")) {
                        big->setPosition(s->getContentSize().width / 2, s->getContentSize().height / 2);
                        s->addChild(big, 1, ClassicTag::kSecondLayer);
                    }
                }
            }
            m_bHasWood = 1;
        } else if (code >= 1 && code <= 98) {
            const int kind = code % 10;
            type = kind;
            bool bomb = false;
            // A rate of n makes about one fruit in n a bomb, and a rate of 1 makes every fruit
            // one. The test before it also keeps a zero rate out of the remainder.
            if (bombRate >= 1) bomb = engine::Random() % bombRate == 0;
            // Collects the different kinds in the order they are met, with 0 as a free slot:
            // fruits 3, 5, 3 leave 3, 5, 0. A kind of 0 changes nothing, and once the slots are
            // full a new kind is not recorded.
            for (int& k : m_nKinds) {
                if (k == kind) break;
                if (k == 0) {
                    k = kind;
                    break;
                }
            }
            s = engine::ui::createPicture(engine::format(bomb ? "Bomb%d.png" : "Fruit%d.png", kind));
            if (s) {
                s->setPosition(cell.centre());
                // Fruits start at nothing and grow to full size through the ScaleTo at the end of
                // the loop. Keys and blocks are not shrunk first.
                s->setScale(0.f);
                addChild(s, -2, c);
                // Codes ending in 0 (10, 20, 30, 40) carry no marker.
                auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
                // The tens digit chooses the marker and the last digit the kind: 14 is kind 4 with
                // the stripe across, 24 with the stripe down, 44 with both and 34 with thunder.
                // Codes 1 to 9 and 51 to 98 are plain fruits.
                if (in(11, 19) || in(41, 49)) AddStripeMarker(s, ClassicTag::kStripeAcross, kind, true);
                if (in(21, 29) || in(41, 49)) AddStripeMarker(s, ClassicTag::kStripeDown, kind, true);
                if (in(31, 39)) {
                    reorderChild(s, -1);
                    const auto& sz = s->getContentSize();
                    if (Sprite* th = engine::ui::createPicture("GameEffect_Thunder.png")) {
                        th->setPosition(sz.width / 2, sz.height / 2 - 2);
                        s->addChild(th, 1, ClassicTag::kThunder);
                    }
                    if (Sprite* hl = engine::ui::createPicture(engine::format("HLight%d.png", kind))) {
                        hl->setPosition(sz.width / 2, sz.height / 2);
                        s->addChild(hl, 1);
                    }
                }
            }
            // The lock is drawn independently of the bomb, so one fruit can have both. A rate of 0
            // stops the test before the remainder is taken.
            if (lockRate > 0 && engine::Random() % lockRate == 0 && s) {
                if (Sprite* lock = engine::ui::createPicture("Lock.png")) {
                    lock->setPosition(s->getContentSize().width / 2, s->getContentSize().height / 2);
                    s->addChild(lock, 1, ClassicTag::kLock);
                }
            }
            if (bomb) {
                // Six possible values, from 15 to 20. The count is stored for the cell even if the
                // sprite could not be made, while the number picture needs the sprite as its
                // parent.
                const int count = static_cast<int>(engine::Random() % 6) + 15;
                m_nBombCount[c] = count;
                if (s) {
                    const auto& sz = s->getContentSize();
                    if (Sprite* num = engine::ui::createPicture(engine::format("Bomb_Num_%d.png", count))) {
                        num->setPosition(sz.width / 2, sz.height / 2);
                        s->addChild(num, 2, ClassicTag::kBombNumber);
                    }
                    shell::AddParticle(s, "BombFrame.plist", Vec2{sz.width - 6, sz.height - 4}, 0);
                }
            }
        }
        // Codes 0 and above 99: the cell exists and is occupied but shows nothing.
        if (s) {
            s->runAction(engine::ScaleTo::create(0.5f, 1.0f));
            cell.sprite = s;
            // The map is keyed by the sprite, so a piece's data can be found from its node; y is
            // the value already lowered by 35.
            m_mapFruit.insert(s, FruitData{type, cube, x, y});
            s->setClipRect(kFruitArea);
        }
    }
}

// Second pass: the cell backgrounds, obstacles and border lines, for every cell that shows
// a sprite.
void GamePlayingLayer::DrawCellBacks() {
    // Only a sprite counts as a neighbour. A cell that exists but shows nothing is treated like a
    // gap, and a border is drawn towards it.
    auto has = [this](int tag) { return tag >= 0 && tag < kCells && getChildByTag(tag) != nullptr; };
    for (int c = 0; c < kCells; ++c) {
        Node* s = getChildByTag(c);
        if (!s) continue;
        const Vec2 pos = s->getPosition();
        // Rows are seven cells wide, an odd number, so odd and even indexes alternate downwards as
        // well as across: cell 0 is even, while 1 beside it and 7 in the next row are odd.
        Sprite* back = engine::ui::createPicture(c % 2 ? "kx_cube1.png" : "kx_cube2.png");
        if (back) {
            back->setPosition(pos);
            addChild(back, -5);
        }
        const int cube = m_cell[c].cube;
        // The ice carries the cell index on top of kIce, so it can be found without its fruit. The
        // second layer is a child of the ice and goes when the ice goes.
        auto addIce = [&](bool twice) {
            if (Sprite* ice = engine::ui::createPicture("ice_cube.png")) {
                ice->setPosition(pos);
                addChild(ice, -4, ClassicTag::kIce + c);
                if (twice) {
                    if (Sprite* dbl = engine::ui::createPicture("ice_cube_double.png")) {
                        dbl->setPosition(ice->getContentSize().width / 2, ice->getContentSize().height / 2);
                        ice->addChild(dbl, 1, ClassicTag::kSecondLayer);
                    }
                }
            }
        };
        // Cube 5 is ground under single ice and 6 ground under double ice; 1 and 3 are the same
        // ice without ground, and 2 is a portal. Other values add nothing to the cell.
        if (cube == 5 || cube == 6) {
            if (Sprite* g = engine::ui::createPicture("Ground24.png")) {
                g->setPosition(pos);
                addChild(g, -5, ClassicTag::kGround + c);
            }
            addIce(cube == 6);
            m_bHasGround = 1;
        } else if (cube == 1 || cube == 3) {
            addIce(cube == 3);
        } else if (cube == 2 && back) {
            // The portal hangs on the cell's back, centred on its lower edge, which is why the
            // branch needs the back to exist.
            if (Sprite* portal = engine::ui::createPicture("Game_Portal.png")) {
                portal->setPosition(back->getContentSize().width / 2, 0.f);
                back->addChild(portal, 1);
                if (Node* light = shell::AddParticle(
                        portal, "Portal_Light.plist",
                        Vec2{portal->getContentSize().width / 2, portal->getContentSize().height / 2}, 1))
                    light->setScale(1.2f);
            }
        }
        // Border lines and shadow are children of the back, so without one there is nothing to
        // attach them to.
        if (!back) continue;
        const auto& bs = back->getContentSize();
        bool shadow = false;
        // Adds one border picture and, with the first bottom or right line, the shadow. The flag
        // is kept per cell, so a cell open on both of those sides still gets a single shadow.
        auto line = [&](const char* name, bool bottomOrRight) {
            if (Sprite* l = engine::ui::createPicture(name)) {
                l->setPosition(bs.width / 2, bs.height / 2);
                back->addChild(l);
            }
            if (bottomOrRight && !shadow) {
                shadow = true;
                if (Sprite* sh = engine::ui::createPicture("kx_cube_shadow.png")) {
                    sh->setPosition(bs.width / 2 + 3, bs.height / 2 - 3);
                    back->addChild(sh, -2, c);
                }
            }
        };
        // The first eight and the last eight cells always close the board at the top and
        // the bottom.
        if (c <= 7) {
            line("kx_cube_line1.png", false);
            if (!has(c + 7)) line("kx_cube_line2.png", true);
        } else if (c >= 48) {
            line("kx_cube_line2.png", true);
            if (!has(c - 7)) line("kx_cube_line1.png", false);
        } else {
            if (!has(c - 7)) line("kx_cube_line1.png", false);
            if (!has(c + 7)) line("kx_cube_line2.png", true);
        }
        // The outer columns are closed without looking at a neighbour, because the next index lies
        // in another row: cell 20 is in column 6, and cell 21 is the first of the row after it.
        const int col = c % kColumns;
        if (col == 6) {
            line("kx_cube_line4.png", true);
        } else if (col == 0) {
            line("kx_cube_line3.png", false);
        } else {
            if (!has(c - 1)) line("kx_cube_line3.png", false);
            if (!has(c + 1)) line("kx_cube_line4.png", true);
        }
    }
}

// The choice is made by PickFlyDot; this method supplies the random source and the test for a
// usable cell. The cell's record and the layer must both have a sprite, and it must carry neither
// a stripe nor a second layer. Ice does not count, since its second layer hangs on the ice and not
// on the piece.
int GamePlayingLayer::GetFlyDotNum() {
    return classic::PickFlyDot(
        m_cell, [] { return engine::Random(); },
        [this](int c) {
            Node* s = SpriteInCell(c);
            return m_cell[c].sprite && s && !s->getChildByTag(ClassicTag::kStripeAcross) &&
                   !s->getChildByTag(ClassicTag::kStripeDown) && !s->getChildByTag(ClassicTag::kSecondLayer);
        });
}

// ---------------------------------------------------------------------------------------
// Start of play

void GamePlayingLayer::StartPlayGame() {
    // A refused level has no pieces, so neither touches nor timers may start on it.
    if (m_bLevelRefused) return;
    setTouchEnabled(true);
    // Each check runs on a timer of its own, and set-up starts none of them, so the pieces stay
    // where they were placed until play begins.
    schedule([this](float dt) { Check_Fruit_Cut(dt); }, classic::kHitTestInterval, "Check_Fruit_Cut");
    schedule([this](float dt) { Check_Blank_Data(dt); }, classic::kGravityInterval, "Check_Blank_Data");
    schedule([this](float dt) { UpdateTotalScore(dt); }, classic::kScoreBarInterval, "UpdateTotalScore");
    schedule([this](float dt) { Switch_Check_Blank(dt); }, classic::kStuckCheckInterval,
             "Switch_Check_Blank");
    schedule([this](float dt) { HintCheck(dt); }, classic::kHintInterval, "HintCheck");
    if (m_nTipsCount > 0) TeachTipShow(1);
    // The gift is read only now, after the popup has had its chance to change the -1 that init
    // stored.
    ApplyGiftAtStart();
}

void GamePlayingLayer::ApplyGiftAtStart() {
    int type = 0;
    // Turns the gift's number into the type that CreatSpecialFruit takes: 0 to 3, 1 to 2, 2 to 5
    // and 3 to 4. Anything else, including the -1 for no gift, returns before a cell is picked.
    switch (GlobalStatic::instance()->GetGiftType()) {
        case 0:
            type = 3;
            break;
        case 1:
            type = 2;
            break;
        case 2:
            type = 5;
            break;
        case 3:
            type = 4;
            break;
        default:
            return;
    }
    // The cell is chosen among the pieces on the board at this moment, so the pieces have to be
    // placed before this call.
    CreatSpecialFruit(type, GetFlyDotNum());
}
