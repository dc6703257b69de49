/*
 * Draws the level editor and links it to the real game and to the quick lab. The session outlives
 * the scenes: a layer holds only a reference to it, shows its document, and rebuilds every node
 * after each edit. A touch goes first to the list of button rectangles filled while drawing, then
 * to the board's cells, where it becomes a stroke on the document. A playtest writes a copy of the
 * level, swaps in the game's scene and is watched each frame from the scheduler until its end
 * brings a fresh editor scene back. Lab results are polled by the layer's timer and shown only
 * while the level still reads as it did when measured.
 */
#include "tools/levels/EditorScene.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/OutputFile.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/ui/Picture.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/shell/GlobalStatic.h"
#include "game/slice/GlobalData.h"
#include "game/slice/PlayingGameScene.h"
#include "game/slice/SliceRules.h"
#include "tools/levels/LevelFileRead.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/SliceDesign.h"

namespace levels::editor {

using engine::Color3B;
using engine::Color4F;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr const char* kFont = "PlayLevelFont.fnt";
constexpr float kSmall = 0.62f;
constexpr float kCellSize = 60.f;
const Color3B kInk{255, 255, 255};
const Color3B kDim{190, 200, 220};
const Color3B kWarn{255, 120, 110};

// Where the slice board stands its fruit: the file's y less 40.
constexpr float kSliceSpriteDrop = 40.f;

// Drawing and hit testing both take positions from here, so they agree. Slice cells are numbered
// row by row: cell = row * kSliceGrid + column. The slice centre gets the same drop as the fruit,
// so a grid y of 500 is drawn at 460.
Vec2 cellCentre(Mode mode, int cell) {
    if (mode == Mode::Classic)
        return {static_cast<float>(cellX(colOf(cell))), static_cast<float>(cellCentreY(rowOf(cell)))};
    return {static_cast<float>(sliceX(cell % kSliceGrid)),
            static_cast<float>(sliceY(cell / kSliceGrid)) - kSliceSpriteDrop};
}

// Null when there is no such picture, so callers that hang a second picture on the result test it
// first. `at` is in the parent's own space: on a sprite, its centre is half its content size, not
// a board position.
engine::Sprite* picture(engine::Node* parent, const std::string& name, Vec2 at, int z, float scale = 1.f) {
    engine::Sprite* s = engine::ui::createPicture(name);
    if (!s) return nullptr;
    s->setPosition(at);
    s->setScale(scale);
    parent->addChild(s, z);
    return s;
}

// Each mode has its own code table. Classic codes with no name of their own read "score"; slice
// codes outside 1-9 and 11-13 read "all". Slice code 12 gives "colour 2".
std::string targetName(Mode mode, int code) {
    if (mode == Mode::Classic) {
        if (code >= 1 && code <= 6) return "fruit " + std::to_string(code);
        if (code == kTargetKey) return "keys";
        if (code == kTargetGround) return "ground";
        if (code == kTargetIce) return "ice";
        return "score";
    }
    if (code >= 1 && code <= 9) return "fruit " + std::to_string(code);
    if (code >= 11 && code <= 13) return "colour " + std::to_string(code - 10);
    return "all";
}

// A watcher of the playtest that lives outside every scene: the scheduler keeps it.
class PlaytestWatch : public engine::Ref {};

// The back key (Esc) during a playtest: back to the editor, whatever the board does with it.
class PlaytestBackKey : public engine::Layer {
public:
    explicit PlaytestBackKey(EditorSession& s) : session_(s) {}
    const char* typeName() const override { return "EditorPlaytestBackKey"; }
    void onKeyBackClicked() override { session_.endPlaytest(true); }

private:
    EditorSession& session_;
};
// Lets tick() find the back-key layer among the scene's children and leave it out when it looks
// for the result screen.
constexpr int kBackKeyTag = 7331;

}  // namespace

// The text has to start with "playtest": drawFooter() tests for that prefix to show a result
// larger and in its own colour.
std::string PlaytestResult::line() const {
    if (left) return "playtest left with the back key";
    char s[128];
    std::snprintf(s, sizeof s, "playtest %s: %d moves left, %d stars, score %d", won ? "won" : "lost",
                  movesLeft, stars, score);
    return s;
}

// ---------------------------------------------------------------------------------------

EditorSession::EditorSession(Document& doc, std::string workDir) : doc_(doc), workDir_(std::move(workDir)) {}

EditorSession::~EditorSession() {
    // The scheduled callback captures this session, so it has to be removed before the session
    // goes, or the next frame would call tick() on a dead object. The release pairs with the `new`
    // in startPlaytest().
    if (watcher_) {
        if (auto* d = engine::Director::getInstance()) d->getScheduler()->unscheduleAllForTarget(watcher_);
        watcher_->release();
    }
}

// If the layer cannot be made, the scene still comes back, only empty, so replaceScene() has
// something to show.
engine::Scene* EditorSession::editorScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = EditorLayer::create(*this)) scene->addChild(layer, 0, 1);
    return scene;
}

// Writes the level to a copy, points the game's global state at it, builds the game's scene and
// only then swaps scenes. Every failure returns before `playing_` is set, leaving the editor on
// screen with the reason in the status line. The level as edited is what gets played, saved or
// not.
bool EditorSession::startPlaytest() {
    if (playing_) return false;
    std::error_code ec;
    // The error code keeps this call from throwing. A folder that could not be made shows up as a
    // failed write of the copy below.
    std::filesystem::create_directories(workDir_, ec);
    const std::string copy =
        workDir_ + "/" + (doc_.mode() == Mode::Classic ? kClassicFileName : kSliceFileName);
    std::string error;
    bool ok = false;
    if (doc_.mode() == Mode::Classic) {
        ok = doc_.writeCopy(copy, error);
    } else {
        // Only the variant on show, so the board's draw of a variant cannot pick another.
        std::vector<SliceLevel> levels = doc_.sliceLevels();
        // `levels` is a copy, so the document keeps its other variants. Levels count from 1 and
        // the vector from 0: level 5 is element 4.
        levels[static_cast<size_t>(doc_.level() - 1)].variants = {doc_.slice()};
        ok = engine::writeWholeFile(copy, sliceFileText(levels), error);
    }
    if (!ok) {
        doc_.setStatus("no playtest: " + error);
        return false;
    }
    engine::Scene* scene = nullptr;
    if (doc_.mode() == Mode::Classic) {
        // The classic game counts levels from 0, so the editor's level 7 is passed as 6. The slice
        // branch below keeps the number as it is.
        GlobalStatic::instance()->setCurrentLevel(doc_.level() - 1);
        scene = GamePlayingLayer::sceneWithLevelFile(copy);
    } else {
        // The slice level reaches the game through the key-value store, so it has to be written
        // before the player data is loaded and the scene is built.
        engine::KeyValueStore::getInstance().setIntegerForKey("SliceMode1_Level", doc_.level());
        GlobalData::instance()->LoadPlayerData();
        scene = PlayingGameScene::sceneWithLevelFile(copy);
        // The count is taken after the scene is built, so calls made while setting up are not
        // mistaken for an outcome. tick() waits for the number to differ from this one.
        chanceCalls_ = GlobalData::instance()->GetPlayChanceCalls();
    }
    if (!scene) {
        doc_.setStatus("no playtest: the game could not open level " + std::to_string(doc_.level()));
        return false;
    }
    // Reset only once a scene exists, so a failed start keeps the last playtest's result. -1 in
    // `endFrames_` means the game is not decided yet.
    playing_ = true;
    playFrames_ = 0;
    endFrames_ = -1;
    result_.reset();
    // The layer is a child of the game's scene and goes away with it. At z 100 it also sorts
    // behind the board, which tick() expects as the first child.
    auto* back = engine::makeAutoreleased<PlaytestBackKey>(*this);
    back->setKeypadEnabled(true);
    scene->addChild(back, 100, kBackKeyTag);
    engine::Director::getInstance()->replaceScene(scene);
    // Made once and kept for later playtests; between them tick() returns at once. As the target
    // is not a node of any scene, replacing scenes does not stop the callback. Interval 0 means
    // every frame.
    if (!watcher_) {
        watcher_ = new PlaytestWatch();
        engine::Director::getInstance()->getScheduler()->schedule([this](float) { tick(); }, watcher_, 0.f,
                                                                  false, "editor-playtest");
    }
    return true;
}

// Ends the playtest from outside by reading the game's own state. A classic game is over when the
// board's flag says so, a slice game when the count of recorded outcomes moves. A board that is
// gone before that counts as leaving.
void EditorSession::tick() {
    if (!playing_) return;
    ++playFrames_;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The swap may not have happened yet on the first ticks. The editor's scene has no board in
    // it, so testing it would end the playtest as left; ticks 1 and 2 are therefore skipped.
    if (!scene || playFrames_ < 3) return;
    const auto& children = scene->getChildren();
    if (doc_.mode() == Mode::Classic) {
        auto* board = children.empty() ? nullptr : dynamic_cast<GamePlayingLayer*>(children[0]);
        if (!board) {
            // The game left the board (a refused level, the pause popup's way out).
            endPlaytest(true);
            return;
        }
        if (!board->m_bGameOver) return;
        // Decided: the result screen joins the scene once a win's bonus is spent.
        if (endFrames_ < 0) endFrames_ = playFrames_;
        // Board and back-key layer make 2 children, less 1 is 1: no result yet. With the result
        // screen it is 3 - 1 = 2. The tag lookup keeps the sum right if the back-key layer is
        // gone.
        const bool resultShown = children.size() - (scene->getChildByTag(kBackKeyTag) ? 1 : 0) >= 2;
        // The wait has a limit of 3600 frames, about a minute at 60 a second, after which the
        // figures are taken as they stand. Reading them this late lets a win's bonus count in the
        // score and moves.
        if (!resultShown && playFrames_ - endFrames_ < 60 * 60) return;
        PlaytestResult r;
        r.won = board->m_bLevelDone != 0;
        r.movesLeft = board->m_nMoves;
        r.stars = board->m_nStarLevel;
        r.score = board->m_nScore;
        result_ = r;
        endPlaytest(false);
    } else {
        auto* board = children.empty() ? nullptr : dynamic_cast<PlayingGameScene*>(children[0]);
        GlobalData* gd = GlobalData::instance();
        // Taken afresh every frame, because the board may already be gone when the outcome is
        // acted on; the last reading then stands. The stars are not set here and keep their
        // default.
        if (board) {
            PlaytestResult r;
            r.movesLeft = board->m_nMoves;
            r.score = board->m_nCarriedScore;
            result_ = r;
        }
        // The board records the outcome once (SetPlayChance): a win gives the run its chances
        // back, a loss takes one.
        if (gd->GetPlayChanceCalls() == chanceCalls_) {
            if (!board) endPlaytest(true);  // gone without an outcome
            return;
        }
        if (endFrames_ < 0) endFrames_ = playFrames_;
        // Ends as soon as the board has been replaced, or 300 frames after the outcome, about five
        // seconds at 60 a second, if it is still there.
        if (board && playFrames_ - endFrames_ < 60 * 5) return;  // the board fades out to the result screen
        // No tick may have seen the board, so there may be no reading to add the outcome to.
        if (!result_) result_ = PlaytestResult{};
        result_->won = gd->GetChance() == gd->GetMostTimeOfMode();
        endPlaytest(false);
    }
}

// The back key and tick() can both get here for the same game; the first call clears `playing_`
// and later ones do nothing. Leaving overwrites any reading tick() took, so a half-played slice
// game does not pass for a loss.
void EditorSession::endPlaytest(bool left) {
    if (!playing_) return;
    playing_ = false;
    if (left) {
        PlaytestResult r;
        r.left = true;
        result_ = r;
    }
    doc_.setStatus(result_ ? result_->line() : "playtest over");
    // The time scale belongs to the director, not to the game's scene, so a speed set during play
    // would carry over into the editor.
    engine::Director::getInstance()->setTimeScale(1.0f);
    // This is a new layer, not the one left behind: the document's state survives the playtest,
    // but the layer's own, such as erase mode, starts again.
    engine::Director::getInstance()->replaceScene(editorScene());
}

void EditorSession::startLab() {
    std::string error;
    QuickLabOptions o = labOptions_;
    bool started = false;
    if (doc_.mode() == Mode::Classic) {
        // The exact text being measured is kept, so labFiguresShown() can tell later whether the
        // figures still belong to the level on screen.
        labLevelText_ = classicLevelText(doc_.classic());
        started = lab_.start(doc_.classic(), doc_.inShippedFile(), o, error);
    } else {
        // The level as the game plays it (a variant drawn each game), from a copy of the file.
        labLevelText_ = sliceLevelText(doc_.sliceLevels()[static_cast<size_t>(doc_.level() - 1)]);
        std::error_code ec;
        std::filesystem::create_directories(workDir_, ec);
        const std::string copy = workDir_ + "/quick-lab-" + kSliceFileName;
        // The steps stop at the first failure: without a program no copy is written, and without a
        // copy no worker starts. Slice levels have a single player, so only the greedy run count
        // is passed on.
        started = !labProgram_.empty() && doc_.writeCopy(copy, error) &&
                  lab_.startSlice(labProgram_, copy, labDataDir_, doc_.level(), o.greedyRuns, o.jobs, error);
        if (labProgram_.empty()) error = "the slice quick lab needs the zindlemark-levels program";
    }
    if (!started) {
        doc_.setStatus("no quick lab: " + error);
        return;
    }
    doc_.setStatus("quick lab running");
    // A headless session has no window timer to collect the records, so it waits here and reports
    // itself. By the time this returns, the figures or the error are in.
    if (labBlocking_) {
        lab_.finish();
        labDone();
    }
}

// Figures appear only for the level number and level text they were measured on. An edit hides
// them and undoing it brings them back without a new run. For slice the text covers all variants,
// so a change to one that is not on show hides them too. The pointer is into the lab's own result:
// use it at once and do not keep it across a new run.
const QuickLabFigures* EditorSession::labFiguresShown() const {
    const auto& f = lab_.figures();
    if (!f || f->level != doc_.level()) return nullptr;
    const std::string now = doc_.mode() == Mode::Classic
                                ? classicLevelText(doc_.classic())
                                : sliceLevelText(doc_.sliceLevels()[static_cast<size_t>(doc_.level() - 1)]);
    return labLevelText_ == now ? &*f : nullptr;
}

void EditorSession::pollLab() {
    // Testing running() first keeps an idle lab from being reported again on every timer tick.
    if (lab_.running() && lab_.poll()) labDone();
}

void EditorSession::labDone() {
    if (!lab_.error().empty()) {
        doc_.setStatus("quick lab: " + lab_.error());
        return;
    }
    if (const auto& f = lab_.figures()) {
        // Added up over the players: with the default options a classic level gives 1000 + 200 =
        // 1200.
        int runs = 0;
        for (const QuickLabPlayer& p : f->players) runs += p.tally.runs;
        // The time goes to the terminal: a dump must not depend on the machine's speed.
        std::fprintf(stderr, "quick lab: level %d, %d runs in %.2f s on %d workers\n", f->level, runs,
                     f->seconds, labOptions_.jobs);
        doc_.setStatus("quick lab: " + std::to_string(runs) + " runs of level " + std::to_string(f->level));
    }
}

engine::DumpJson EditorSession::describe() const {
    engine::DumpJson j = doc_.describe();
    j["playing"] = playing_;
    if (result_) {
        engine::DumpJson r;
        r["won"] = result_->won;
        r["left"] = result_->left;
        r["movesLeft"] = result_->movesLeft;
        r["stars"] = result_->stars;
        r["score"] = result_->score;
        j["playtest"] = r;
    } else {
        // Null is written out, here and for the lab, so both keys are in every dump and a reader
        // need not test for them.
        j["playtest"] = nullptr;
    }
    if (const QuickLabFigures* f = labFiguresShown())
        j["lab"] = f->describe();
    else
        j["lab"] = nullptr;
    return j;
}

// ---------------------------------------------------------------------------------------

EditorLayer* EditorLayer::create(EditorSession& session) {
    auto* layer = engine::makeAutoreleased<EditorLayer>(session);
    return layer->init() ? layer : nullptr;
}

bool EditorLayer::init() {
    // The sheets have to be in the cache before refresh() below, which makes sprites from their
    // frames.
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("BlastLineSource.plist");
    if (session_.doc().mode() == Mode::Slice) frames->addSpriteFramesWithFile("Blast.plist");
    setTouchEnabled(true);
    setKeypadEnabled(true);
    refresh();
    // The quick lab's records arrive while the window runs; the bar follows them.
    schedule(
        [this](float) {
            // Read before the poll: the poll that takes the last record also ends the run, and one
            // more redraw is needed then to remove the bar and show the figures. With no run
            // going, the timer redraws nothing.
            const bool was = session_.lab().running();
            session_.pollLab();
            if (was) refresh();
        },
        0.1f, "editor-lab");
    return true;
}

void EditorLayer::text(const std::string& s, Vec2 at, float scale, Color3B colour, bool centred) {
    engine::LabelBMFont* l = engine::LabelBMFont::create(s, kFont);
    if (!l) return;
    l->setAnchorPoint(centred ? Vec2{0.5f, 0.5f} : Vec2{0.f, 0.5f});
    l->setPosition(at);
    l->setScale(scale);
    l->setColor(colour);
    addChild(l, 5);
}

// `on` changes only the colours. A dimmed button is still entered in the hot list and still runs
// its action when tapped, so "Undo" with nothing to undo reaches the document all the same.
void EditorLayer::button(const std::string& label, Rect r, std::function<void()> action, bool on) {
    auto* d = engine::DrawNode::create();
    const Vec2 pts[4] = {{r.getMinX(), r.getMinY()},
                         {r.getMaxX(), r.getMinY()},
                         {r.getMaxX(), r.getMaxY()},
                         {r.getMinX(), r.getMaxY()}};
    d->drawPolygon(pts, 4, on ? Color4F{0.12f, 0.2f, 0.42f, 0.9f} : Color4F{0.2f, 0.2f, 0.25f, 0.7f}, 1.f,
                   Color4F{0.7f, 0.8f, 1.f, 0.9f});
    addChild(d, 4);
    text(label, {r.getMidX(), r.getMidY()}, kSmall, on ? kInk : kDim, true);
    // onTouchesBegan() takes the first rectangle that contains the touch, so where two overlap,
    // the one drawn earlier wins.
    hot_.push_back({r, std::move(action)});
}

// Nothing is updated in place: all nodes and hot rectangles are dropped together and made again
// from the document. Any Hot reference held across this call is dead afterwards. The timer set in
// init() belongs to the layer itself, so it keeps running.
void EditorLayer::refresh() {
    removeAllChildren();
    hot_.clear();
    if (engine::Sprite* bg = engine::ui::createPicture("Gamebg.png")) {
        bg->setPosition(240.f, 400.f);
        addChild(bg, -10);
    }
    drawPanel();
    drawBoard();
    drawPalette();
    drawFooter();
}

void EditorLayer::drawBoard() {
    Document& doc = session_.doc();
    const std::set<int> flagged = doc.verdictCells();
    auto* marks = engine::DrawNode::create();
    addChild(marks, 3);
    const QuickLabFigures* lab = session_.labFiguresShown();
    // The heat figures are laid out by classic cell, so slice levels get none. With no lost run
    // there is nothing to share out.
    const bool heat = lab && lab->lostRuns > 0 && doc.mode() == Mode::Classic;
    if (doc.mode() == Mode::Classic) {
        const ClassicLevel& L = doc.classic();
        for (int c = 0; c < kCells; ++c) {
            const Vec2 p = cellCentre(Mode::Classic, c);
            if (!L.exists(c)) {
                // A hole: a faint outline, so the designer sees where a cell could go.
                const Vec2 q[4] = {
                    {p.x - 29, p.y - 29}, {p.x + 29, p.y - 29}, {p.x + 29, p.y + 29}, {p.x - 29, p.y + 29}};
                marks->drawPolygon(q, 4, Color4F{0, 0, 0, 0.15f}, 0.5f, Color4F{1, 1, 1, 0.15f});
                continue;
            }
            const int code = L.code[static_cast<size_t>(c)], cube = L.cube[static_cast<size_t>(c)];
            picture(this, c % 2 ? "kx_cube1.png" : "kx_cube2.png", p, -5);
            if (cube == kCubeGroundIce || cube == kCubeGroundDoubleIce) picture(this, "Ground24.png", p, -5);
            if (cube == kCubeIce || cube == kCubeDoubleIce || cube == kCubeGroundIce ||
                cube == kCubeGroundDoubleIce) {
                // The second layer of ice is a child of the first, so it is placed in that
                // picture's own coordinates.
                if (engine::Sprite* ice = picture(this, "ice_cube.png", p, -4))
                    if (cube == kCubeDoubleIce || cube == kCubeGroundDoubleIce)
                        picture(ice, "ice_cube_double.png",
                                {ice->getContentSize().width / 2, ice->getContentSize().height / 2}, 1);
            }
            // 30 is half a cell, which puts the portal's centre on the cell's lower edge.
            if (cube == kCubePortal) picture(this, "Game_Portal.png", {p.x, p.y - 30}, -3);
            // 99 has to be tested before the fruit range, because its digits would otherwise read
            // as a fruit. Negative codes are obstacles, with a second picture for -2, and 0 draws
            // nothing.
            if (code == 99) {
                picture(this, "Game_Key_Gold.png", p, -2);
            } else if (code < 0) {
                if (engine::Sprite* wood = picture(this, "Ground23.png", p, -2))
                    if (code == -2)
                        picture(wood, "obstacleBig.png",
                                {wood->getContentSize().width / 2, wood->getContentSize().height / 2}, 1);
            } else if (code >= 1 && code <= 98) {
                // The units digit is the fruit and the tens digit its effect: 1 horizontal, 2
                // vertical, 3 thunder, 4 both stripes. So 43 is fruit 3 with both stripes, and 35
                // is fruit 5 with thunder. Stripes sit behind the fruit at z -1, thunder in front
                // at 1.
                const int kind = code % 10, tens = code / 10;
                engine::Sprite* f = picture(this, "Fruit" + std::to_string(kind) + ".png", p, -2);
                if (f) {
                    const Vec2 mid{f->getContentSize().width / 2, f->getContentSize().height / 2 - 2};
                    if (tens == 1 || tens == 4) picture(f, "KX_GameEffect_Horizontal.png", mid, -1, 0.9f);
                    if (tens == 2 || tens == 4) picture(f, "KX_GameEffect_Vertical.png", mid, -1, 0.9f);
                    if (tens == 3) picture(f, "GameEffect_Thunder.png", mid, 1);
                }
            }
        }
        // Lock and bomb rates apply to new fruit: a badge says so on the panel, not here.
    } else {
        const SliceVariant& v = doc.slice();
        for (int c = 0; c < kSliceGrid * kSliceGrid; ++c) {
            const Vec2 p = cellCentre(Mode::Slice, c);
            const Vec2 q[4] = {
                {p.x - 29, p.y - 29}, {p.x + 29, p.y - 29}, {p.x + 29, p.y + 29}, {p.x - 29, p.y + 29}};
            marks->drawPolygon(q, 4, Color4F{0, 0, 0, 0.18f}, 0.5f, Color4F{1, 1, 1, 0.2f});
        }
        // Slice fruit is drawn at its own stored position, not at a cell's centre, so it can stand
        // off the grid. A kind with no picture is left out.
        for (const SliceFruit& f : v.fruits) {
            const char* pic = zm::slice::KindPicture(f.kind);
            if (!pic) continue;
            const bool target = sliceMatchCount(v.targets, f.kind, f.group) > 0;
            if (engine::Sprite* s =
                    picture(this, pic, {static_cast<float>(f.x), f.y - kSliceSpriteDrop}, -2, 0.8f))
                if (!target) s->setOpacity(170);  // fruit no target asks for: cutting it loses the level
        }
    }
    auto* overlay = engine::DrawNode::create();
    addChild(overlay, 6);
    if (heat) {
        for (int c = 0; c < kCells; ++c) {
            const float h = lab->heat[static_cast<size_t>(c)];
            if (h <= 0) continue;
            const Vec2 p = cellCentre(Mode::Classic, c);
            const Vec2 q[4] = {
                {p.x - 30, p.y - 30}, {p.x + 30, p.y - 30}, {p.x + 30, p.y + 30}, {p.x - 30, p.y + 30}};
            // More losses make a cell redder and more solid. A share of 0.2 gives green 0.28 and
            // opacity 0.26; a share of 1 gives pure red at 0.7. Cells with no share stay clear.
            overlay->drawSolidPoly(q, 4, Color4F{1.f, 0.35f * (1 - h), 0.f, 0.15f + 0.55f * h});
        }
    }
    // Drawn into the same node after the heat, so the red outlines stay visible on top of it.
    for (int c : flagged) {
        const Vec2 p = cellCentre(doc.mode(), c);
        const Vec2 q[4] = {
            {p.x - 28, p.y - 28}, {p.x + 28, p.y - 28}, {p.x + 28, p.y + 28}, {p.x - 28, p.y + 28}};
        overlay->drawPolygon(q, 4, Color4F{1, 0, 0, 0.12f}, 2.5f, Color4F{1, 0.15f, 0.1f, 1});
    }
    // Each flagged cell carries the number of its first verdict in the list below.
    int i = 0;
    for (const Problem& p : doc.verdicts()) {
        // Counted before the skip, so the numbers match the footer's, which also lists verdicts
        // that have no cell. If the first verdict has none and the second has one, that cell is
        // marked 2.
        ++i;
        if (p.cell < 0 || i > 9) continue;
        const Vec2 at = cellCentre(doc.mode(), p.cell);
        text(std::to_string(i), {at.x + 18, at.y + 18}, kSmall, kWarn, true);
    }
}

void EditorLayer::drawPanel() {
    Document& doc = session_.doc();
    const bool classic = doc.mode() == Mode::Classic;
    char title[96];
    if (classic)
        std::snprintf(title, sizeof title, "Classic level %d/%d%s", doc.level(), doc.levelCount(),
                      doc.dirty() ? " *" : "");
    else
        std::snprintf(title, sizeof title, "Slice level %d/%d  variant %d/%d%s", doc.level(),
                      doc.levelCount(), doc.variant(), doc.variantCount(), doc.dirty() ? " *" : "");
    // The level is read from the document when the button is tapped, not when it is drawn.
    button("<", {4, 766, 40, 30}, [this] { session_.doc().showLevel(session_.doc().level() - 1); });
    button(">", {436, 766, 40, 30}, [this] { session_.doc().showLevel(session_.doc().level() + 1); });
    text(title, {240, 781}, 0.8f, kInk, true);
    // The tools.
    const float y = 730, h = 30;
    button(
        "Undo", {4, y, 76, h}, [this] { session_.doc().undo(); }, doc.undoDepth() > 0);
    button(
        "Redo", {84, y, 76, h}, [this] { session_.doc().redo(); }, doc.redoDepth() > 0);
    button("Save", {164, y, 76, h}, [this] {
        std::string m;
        session_.doc().save(m);
    });
    button("Play P", {244, y, 76, h}, [this] { session_.startPlaytest(); });
    button("Lab L", {324, y, 76, h}, [this] { session_.startLab(); });
    if (!classic)
        button("next variant", {352, 646, 124, 26}, [this] {
            // Variants count from 1, and the remainder wraps the last one round: with three, 1
            // goes to 2, 2 to 3 and 3 back to 1.
            session_.doc().showVariant(session_.doc().variant() % session_.doc().variantCount() + 1);
        });
    button(
        "Erase", {404, y, 72, h}, [this] { erasing_ = !erasing_; }, erasing_);

    // Targets: tap the name to change what a slot asks for, - and + for its count.
    auto stepper = [this](Field f, Rect r, const std::string& label) {
        // Only the two 24-wide ends respond to touch; the label between them is plain text. `f` is
        // captured by value because the action runs long after this call has returned.
        button("-", {r.getMinX(), r.getMinY(), 24, r.size.height},
               [this, f] { session_.doc().adjust(f, -1); });
        text(label, {r.getMidX(), r.getMidY()}, kSmall, kInk, true);
        button("+", {r.getMaxX() - 24, r.getMinY(), 24, r.size.height},
               [this, f] { session_.doc().adjust(f, 1); });
    };
    if (classic) {
        const ClassicLevel& L = doc.classic();
        stepper(Field::Moves, {4, 694, 150, 28}, "moves " + std::to_string(L.moves));
        stepper(Field::Bomb, {164, 694, 150, 28},
                L.bomb >= 1 ? "bomb 1/" + std::to_string(L.bomb) : "no bombs");
        stepper(Field::Lock, {324, 694, 152, 28},
                L.lock > 0 ? "lock 1/" + std::to_string(L.lock) : "no locks");
        for (int s = 0; s < 3; ++s) {
            const int v = s < static_cast<int>(L.scores.size()) ? L.scores[static_cast<size_t>(s)] : 0;
            // Counts on Score1 and the two fields after it being consecutive in Field, as the
            // target steppers below do from Target1. A score missing from the level is shown as 0.
            stepper(static_cast<Field>(static_cast<int>(Field::Score1) + s), {4.f + 158.f * s, 660, 152, 28},
                    std::string(static_cast<size_t>(s + 1), '*') + " " + std::to_string(v));
        }
    }
    if (!classic)
        text("moves: at least " + std::to_string(sliceMinMoves(doc.level())) +
                 " (the band's); dimmed fruit lose when cut",
             {4, 612}, 0.46f, kDim);
    // Target slots.
    std::vector<std::pair<int, int>> slots;  // kind, count (-1: no count)
    if (classic) {
        const ClassicLevel& L = doc.classic();
        // A score target stores one number, the score itself. Other targets are pairs of kind and
        // count: {3, 20, 5, 15} gives fruit 3 with 20 and fruit 5 with 15. A lone number left at
        // the end is not shown.
        if (L.scoreTarget())
            slots.push_back({kFirstScoreTarget, L.targets[0]});
        else
            for (size_t i = 0; i + 1 < L.targets.size(); i += 2)
                slots.push_back({L.targets[i], L.targets[i + 1]});
    } else {
        for (int t : doc.slice().targets) slots.push_back({t, -1});
    }
    const float ty = classic ? 624 : 690;
    for (int s = 0; s < 4; ++s) {
        const float x = 4.f + 118.f * s;
        const bool used = s < static_cast<int>(slots.size());
        // One free slot follows the used ones, up to four in all. With two targets, slots 0 and 1
        // show them, slot 2 reads "+ target" and slot 3 is not drawn.
        if (s > static_cast<int>(slots.size())) break;
        const std::string name =
            used ? targetName(doc.mode(), slots[static_cast<size_t>(s)].first) : "+ target";
        // A slot with a count is split in two: the name takes ty + 16 to ty + 32 and the stepper
        // ty - 2 to ty + 16, so they meet without overlapping. Without a count the name has the
        // whole slot.
        button(
            name,
            {x, ty + (used && slots[static_cast<size_t>(s)].second >= 0 ? 16.f : 0.f), 112,
             used && slots[static_cast<size_t>(s)].second >= 0 ? 16.f : 30.f},
            [this, s] { session_.doc().cycleTarget(s); }, used);
        if (used && slots[static_cast<size_t>(s)].second >= 0)
            stepper(static_cast<Field>(static_cast<int>(Field::Target1) + s), {x, ty - 2, 112, 18},
                    std::to_string(slots[static_cast<size_t>(s)].second));
    }
}

void EditorLayer::drawPalette() {
    Document& doc = session_.doc();
    const auto& p = palette(doc.mode());
    const float size = 38, gap = 3, top = 128;
    const int perRow = 11;
    // A picture scaled to sit inside the palette's square.
    auto icon = [this](const std::string& name, Vec2 at, float box, int z) {
        engine::Sprite* s = picture(this, name, at, z);
        if (s) {
            // The smaller ratio fits the longer side and keeps the shape: a 100 by 50 picture in a
            // box of 32 is scaled by 0.32. An empty size is skipped, as it would divide by zero.
            const engine::Size cs = s->getContentSize();
            if (cs.width > 0 && cs.height > 0) s->setScale(std::min(box / cs.width, box / cs.height));
        }
        return s;
    };
    for (size_t i = 0; i < p.size(); ++i) {
        const Brush& b = p[i];
        // Eleven squares a row, 41 units apart, with rows going down. Brush 12 is in column 1 of
        // row 1: x = 45, its top at 128 - 41 = 87 and its bottom at 49.
        const float x = 4 + (size + gap) * static_cast<float>(i % perRow),
                    y = top - (size + gap) * static_cast<float>(i / perRow);
        const Rect r{x, y - size, size, size};
        // Brushes are told apart by name, so names have to differ within a palette. In erase mode
        // none is lit.
        const bool chosen = !erasing_ && doc.brush().name == b.name;
        auto* d = engine::DrawNode::create();
        const Vec2 q[4] = {{r.getMinX(), r.getMinY()},
                           {r.getMaxX(), r.getMinY()},
                           {r.getMaxX(), r.getMaxY()},
                           {r.getMinX(), r.getMaxY()}};
        d->drawPolygon(q, 4, chosen ? Color4F{1, 0.85f, 0.3f, 0.6f} : Color4F{0, 0, 0, 0.35f},
                       chosen ? 2.f : 0.5f, chosen ? Color4F{1, 0.9f, 0.4f, 1} : Color4F{1, 1, 1, 0.3f});
        addChild(d, 4);
        const Vec2 mid{r.getMidX(), r.getMidY()};
        if (b.layer == Brush::Layer::Marker) icon("Fruit1.png", mid, size - 8, 4);
        if (b.layer == Brush::Layer::Cube && b.value == 0)
            text("none", mid, 0.45f, kInk, true);
        else
            // The stripes' pictures reach past their own frames (they glow over the fruit's
            // neighbours in the game): drawn smaller, they stay in their square.
            icon(b.picture, mid, b.layer == Brush::Layer::Marker ? size - 18 : size - 6, 5);
        // These brushes need a second picture, and their names here have to match the palette's; a
        // brush renamed there would show only its first.
        if (b.name == "both") icon("KX_GameEffect_Vertical.png", mid, size - 18, 5);
        if (b.name == "grounddouble") icon("ice_cube_double.png", mid, size - 12, 6);
        if (b.name == "ground") icon("ice_cube.png", mid, size - 12, 6);
        text(std::string(1, b.key), {r.getMaxX() - 6, r.getMinY() + 6}, 0.42f, kDim, true);
        // The brush is copied into the action, which runs after this loop is over. Choosing one
        // also leaves erase mode, or the next touch would still erase.
        hot_.push_back({r, [this, b] {
                            erasing_ = false;
                            session_.doc().setBrush(b);
                        }});
    }
}

namespace {

// Lines of at most `width` characters, broken between words.
std::vector<std::string> wrap(const std::string& s, size_t width) {
    // Fills each line with whole words and indents the following lines by three spaces, which
    // count towards the width. At width 10, "aaa bbbb cccc" becomes "aaa bbbb" and "   cccc". A
    // word is never split, so a long one can pass the width. Empty text gives no lines at all.
    std::vector<std::string> out;
    std::string line;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find(' ', i);
        if (j == std::string::npos) j = s.size();
        const std::string word = s.substr(i, j - i);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out.push_back(line);
            line = "   " + word;
        } else {
            line += (line.empty() ? "" : " ") + word;
        }
        i = j + 1;
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

}  // namespace

void EditorLayer::drawFooter() {
    Document& doc = session_.doc();
    const auto& verdicts = doc.verdicts();
    QuickLab& lab = session_.lab();
    constexpr size_t kLines = 3, kWidth = 66;
    if (lab.running()) {
        auto* bar = engine::DrawNode::create();
        bar->drawSolidRect({4, 46}, {476, 52}, Color4F{0, 0, 0, 0.5f});
        // The track is 472 units wide, so at half way the bar ends at 4 + 236 = 240.
        bar->drawSolidRect({4, 46}, {4 + 472 * static_cast<float>(lab.progress()), 52},
                           Color4F{0.3f, 0.8f, 0.4f, 1});
        addChild(bar, 5);
    }
    std::vector<std::pair<std::string, bool>> lines;  // text, a warning
    // Figures take the place of the checker's list while they match the level; an edit hides them,
    // and the verdicts come back.
    if (const QuickLabFigures* f = session_.labFiguresShown()) {
        for (const QuickLabPlayer& p : f->players) {
            const Interval ci = p.tally.ci();
            char s[160];
            std::snprintf(s, sizeof s,
                          "%s %.0f%% (95%%: %.0f-%.0f), %.1f tries a win, moves left %.0f/%.0f/%.0f",
                          p.name.c_str(), 100 * p.tally.rate(), 100 * ci.low, 100 * ci.high, p.triesPerWin(),
                          percentile(p.tally.movesLeft, 0.1), percentile(p.tally.movesLeft, 0.5),
                          percentile(p.tally.movesLeft, 0.9));
            lines.push_back({s, false});
        }
        char s[160];
        std::snprintf(s, sizeof s, "planning helps %+.0f points", f->planningGain());
        std::string line = s;
        // With one slice player there is no second rate to compare, so the planning text is
        // replaced here, while the classic band is added to it.
        if (doc.mode() == Mode::Slice) {
            std::snprintf(s, sizeof s, "the slice player at a human pace; the design aims at %d%%",
                          sliceAimPercent(doc.level()));
            line = s;
        } else if (f->banded) {
            std::snprintf(s, sizeof s, "; greedy meant to win %.0f-%.0f%%", 100 * f->band.low,
                          100 * f->band.high);
            line += s;
        }
        if (f->lostRuns > 0 && doc.mode() == Mode::Classic) line += "; red: targets lost runs left";
        lines.push_back({line, false});
    } else {
        // Goes up once per problem, not per wrapped line, since the loop's range is worked out
        // once for each problem. The lines a message runs on to carry no number.
        int i = 0;
        for (const Problem& p : verdicts)
            for (const std::string& w : wrap(std::to_string(++i) + ". " + p.key + ": " + p.message, kWidth))
                lines.push_back({w, true});
        if (verdicts.empty()) lines.push_back({"checker: no problems", false});
        // The last line kept gives way to the total. Five one-line problems show as 1, 2 and "...
        // 5 problems in all"; the total counts problems, not lines.
        if (lines.size() > kLines) {
            lines.resize(kLines);
            lines.back().first =
                "   ... " + std::to_string(verdicts.size()) + " problems in all (check lists them)";
        }
    }
    // Three lines at y 40, 28 and 16 fit between the progress bar and the status line at 5.
    float y = 40;
    for (size_t k = 0; k < lines.size() && k < kLines; ++k, y -= 12)
        text(lines[k].first, {4, y}, 0.46f, lines[k].second ? kWarn : kInk);
    // A playtest's result is what the designer came back for: it stands out.
    const bool result = doc.status().rfind("playtest", 0) == 0;
    // The test has to come first: wrap() returns no lines for empty text, and the first line is
    // taken from its result. A longer status is cut to that line.
    if (!doc.status().empty())
        text(wrap(doc.status(), kWidth + 4)[0], {4, 5}, result ? 0.5f : 0.46f,
             result ? Color3B{255, 220, 90} : kDim);
}

// Looks for a centre less than 30 units away on both axes; a point exactly on an edge belongs to
// no cell, and -1 means none.
int EditorLayer::cellAt(Vec2 p) const {
    const Mode mode = session_.doc().mode();
    const int n = mode == Mode::Classic ? kCells : kSliceGrid * kSliceGrid;
    for (int c = 0; c < n; ++c) {
        const Vec2 q = cellCentre(mode, c);
        if (std::abs(p.x - q.x) < kCellSize / 2 && std::abs(p.y - q.y) < kCellSize / 2) return c;
    }
    return -1;
}

// `lastCell_` keeps a finger moving within one cell from painting it again and again. Coming back
// to a cell after visiting another does paint it again. Call it only between beginStroke() and
// endStroke().
void EditorLayer::stroke(Vec2 p) {
    const int c = cellAt(p);
    if (c < 0 || c == lastCell_) return;
    lastCell_ = c;
    if (erasing_)
        session_.doc().clear(c);
    else
        session_.doc().paint(c);
}

void EditorLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    // This layer can still get touches after a playtest has started and before the scenes are
    // swapped, so they are dropped here.
    if (touches.empty() || session_.inPlaytest()) return;
    const Vec2 p = touches[0]->getLocation();
    for (const Hot& h : hot_)
        if (h.rect.containsPoint(p)) {
            auto action = h.action;  // refresh() below rebuilds hot_
            action();
            // The action may have started a playtest, and then this layer is about to be replaced
            // and needs no redraw.
            if (!session_.inPlaytest()) refresh();
            return;
        }
    if (cellAt(p) < 0) return;
    painting_ = true;
    // Forgets the last stroke's cell, so a tap on that same cell counts again.
    lastCell_ = -1;
    session_.doc().beginStroke();
    stroke(p);
    refresh();
}

void EditorLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (!painting_ || touches.empty()) return;
    const int before = lastCell_;
    stroke(touches[0]->getLocation());
    // Redraws only when a new cell was reached, as each refresh rebuilds the whole screen.
    if (lastCell_ != before) refresh();
}

void EditorLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    (void)touches;
    // A touch that began on a button or off the board opened no stroke, so there is none to close.
    if (!painting_) return;
    painting_ = false;
    session_.doc().endStroke();
    refresh();
}

void EditorLayer::onTouchesCancelled(const std::vector<engine::Touch*>& touches) {
    // A cancelled touch keeps what it has painted and closes the stroke, so the document is not
    // left with one open.
    onTouchesEnded(touches);
}

void EditorLayer::onKeyMenuClicked() {
    session_.startPlaytest();
}

}  // namespace levels::editor
