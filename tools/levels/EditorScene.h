// EditorScene: the level editor on the game's own engine, in the game's 480 x 800 design
// space. The level is drawn with the game's pictures where the game draws it (classic
// cells at x = 60c + 60, y = 580 - 60r; slice fruit 40 lower on the 7 x 7 grid), the
// panel (moves, targets, star thresholds, bomb and lock rates) above it, the palette and
// the checker's verdicts below it. A finger (the mouse) paints with the brush and a drag
// paints a run; the eraser (or the window's right button) clears. The buttons at the top:
// the level before and after, undo, redo, save, play (the menu key, P) and the quick lab.
//
// EditorSession owns what outlives a scene: the document, the quick lab, the playtest. The
// playtest replaces the editor's scene with the real game's board on a copy of the file
// and comes back when the level ends or the back key (Esc) is pressed, with the result.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/platform/Dump.h"
#include "engine/scene/Layer.h"
#include "tools/levels/EditorDocument.h"
#include "tools/levels/EditorLab.h"

namespace engine {
class Scene;
}

namespace levels::editor {

struct PlaytestResult {
    bool won = false;
    bool left = false;  // the back key ended it before the level did
    int movesLeft = 0;
    int stars = 0;
    int score = 0;
    std::string line() const;
};

class EditorSession {
public:
    EditorSession(Document& doc, std::string workDir);
    ~EditorSession();
    Document& doc() { return doc_; }
    QuickLab& lab() { return lab_; }

    // The editor's scene (built afresh each time it is shown).
    engine::Scene* editorScene();
    // Opens the real game on the level being edited; false (status says why) when it cannot.
    bool startPlaytest();
    bool inPlaytest() const { return playing_; }
    // Watches the playtest (every frame): returns to the editor when the level has ended.
    void tick();
    void endPlaytest(bool left);
    const std::optional<PlaytestResult>& lastPlaytest() const { return result_; }

    // Starts the quick lab on the level being edited (classic). Blocking: wait for it (a
    // headless session, whose dumps must not depend on the machine's speed).
    void startLab();
    void pollLab();
    // The quick lab's figures when they are of the level as it now stands, else null.
    const QuickLabFigures* labFiguresShown() const;
    void setLab(const QuickLabOptions& o, bool blocking) {
        labOptions_ = o;
        labBlocking_ = blocking;
    }
    // The slice quick lab's workers: this program (`slice-runs`) and the data folder.
    void setSliceLab(std::string program, std::string dataDir) {
        labProgram_ = std::move(program);
        labDataDir_ = std::move(dataDir);
    }

    // `dump editor`: the document, the playtest and the quick lab.
    engine::DumpJson describe() const;

private:
    Document& doc_;
    QuickLab lab_;
    std::string workDir_;
    bool playing_ = false;
    int playFrames_ = 0, endFrames_ = -1;
    int chanceCalls_ = 0;  // the slice store's outcome count when the playtest began
    std::optional<PlaytestResult> result_;
    engine::Ref* watcher_ = nullptr;
    QuickLabOptions labOptions_;
    bool labBlocking_ = false;
    std::string labLevelText_;
    std::string labProgram_, labDataDir_;
    void labDone();
};

class EditorLayer : public engine::Layer {
public:
    static EditorLayer* create(EditorSession& session);
    explicit EditorLayer(EditorSession& session) : session_(session) {}
    const char* typeName() const override { return "EditorLayer"; }

    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void onKeyMenuClicked() override;  // P: playtest

    // Draws everything again from the document.
    void refresh();
    // The board cell under a point, -1 for none.
    int cellAt(engine::Vec2 p) const;

private:
    bool init();
    struct Hot {
        engine::Rect rect;
        std::function<void()> action;
    };
    void button(const std::string& text, engine::Rect r, std::function<void()> action, bool on = true);
    void text(const std::string& s, engine::Vec2 at, float scale, engine::Color3B colour,
              bool centred = false);
    void drawBoard();
    void drawPanel();
    void drawPalette();
    void drawFooter();
    void stroke(engine::Vec2 p);

    EditorSession& session_;
    std::vector<Hot> hot_;
    bool painting_ = false;
    bool erasing_ = false;
    int lastCell_ = -1;
};

}  // namespace levels::editor
