#include "game/app/GameScriptCommands.h"

#include "engine/director/Director.h"
#include "engine/platform/ReplayFile.h"
#include "engine/platform/ScriptRunner.h"
#include "game/app/ReplayFiles.h"
#include "game/classic/ClassicBoardDump.h"
#include "game/host/DesktopHost.h"
#include "game/host/HostBridge.h"
#include "game/host/ScriptedHost.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"
#include "game/slice/GlobalData.h"
#include "game/slice/SliceBoardDump.h"

namespace zm::app {
namespace {

uint64_t frameNow() {
    return engine::Director::getInstance()->getTotalFrames();
}

}  // namespace

GameScriptExtensions::GameScriptExtensions(std::string offlineHost) : m_offlineHost(std::move(offlineHost)) {}

GameScriptExtensions::~GameScriptExtensions() {
    afterRun();
}

std::string GameScriptExtensions::beforeLaunch(const engine::SessionContext& context) {
    std::string error;
    if (!host::chooseHostMode(context.replay, context.replayPath, m_offlineHost, host::HostMode{}, m_mode,
                              error))
        return error;
    if (context.replay) {
        error = CheckReplayFiles(*context.replay, context.replayPath, context.replayAnyFiles);
        if (!error.empty()) return error;
    }
    // The game's three singletons start from zero, as in a fresh process, so an in-process
    // session (tests) plays exactly what the program plays. In the program they do not
    // exist yet and this changes nothing.
    GlobalStatic::resetForTests();
    GlobalData::resetForTests();
    SoundManager::resetForTests();
    host::installHostFor(m_mode, context.dataDir);
    m_quitFrame.reset();
    // Headless there is no window to close: the run makes no more frames, and the script's
    // dumps still show where the game ended.
    if (host::DesktopHost* desk = host::desktopHost())
        desk->setQuitHandler([this] {
            if (!m_quitFrame) m_quitFrame = frameNow();
        });
    m_tape = std::make_unique<host::HostTape>();
    m_recorder = context.recorder;
    if (m_recorder) {
        m_recorder->recordHostMode(m_mode.name());
        m_recorder->recordFiles(RecordingFilesDigest());
        m_tape->recordTo(m_recorder);
    }
    if (context.replay && !context.replay->hostMode.empty())
        m_tape->replayFrom(context.replay->hostAnswers, context.replayPath);
    return {};
}

void GameScriptExtensions::afterRun() {
    if (host::DesktopHost* desk = host::desktopHost()) desk->setQuitHandler(nullptr);
    m_tape.reset();
    m_recorder = nullptr;
}

std::optional<engine::SessionStop> GameScriptExtensions::stopped() const {
    if (m_tape && !m_tape->failure().empty()) return engine::SessionStop{2, m_tape->failure()};
    if (m_quitFrame)
        return engine::SessionStop{0, "the game quit at frame " + std::to_string(*m_quitFrame) +
                                          " (the offline host's exit); no frames ran after it"};
    return std::nullopt;
}

void GameScriptExtensions::nativeCall(int code, int value) {
    // Something the host did: it goes into the recording like the input does.
    if (m_recorder) m_recorder->recordNativeCall(frameNow(), code, value);
    // What Java_com_PlayHelper_onGameCall does, on the main thread between two frames,
    // where the host's calls arrive on a device too.
    host::onGameCall(code, value);
}

void GameScriptExtensions::replayNativeCall(int code, int value) {
    nativeCall(code, value);
}

void GameScriptExtensions::registerCommands(engine::ScriptRunner& runner) {
    runner.registerCommand("host", [this](engine::ScriptCall& c) {
        int value = 0;
        if (!c.expectCount(2, 2, "host METHOD VALUE|missing")) return c.error();
        bool missing = c.arg(1) == "missing";
        if (!missing && !c.int32(1, "VALUE", value)) return c.error();
        host::ScriptedHost* h = host::scriptedHost();
        if (!h)
            return engine::ScriptResult::scriptError("host: this run plays the offline host ('" +
                                                     m_mode.name() + "'), whose answers a script cannot set");
        // In a replay that holds its host's answers the recording answers, whatever the
        // table says; the script that made the recording may still carry its host lines.
        h->setMissing(c.arg(0), missing);
        if (!missing) h->setAnswer(c.arg(0), value);
        return engine::ScriptResult::ok();
    });
    runner.registerCommand("native", [this](engine::ScriptCall& c) {
        int code = 0, value = 0;
        if (!c.expectCount(2, 2, "native CODE VALUE") || !c.int32(0, "CODE", code) ||
            !c.int32(1, "VALUE", value))
            return c.error();
        nativeCall(code, value);
        return engine::ScriptResult::ok();
    });
    // The board that runs (slice or classic) with its members, else null.
    runner.registerDump("board", [] {
        if (PlayingGameScene* slice = RunningSliceBoard()) return DumpSliceBoard(slice);
        return DumpClassicBoard(RunningClassicBoard());
    });
    runner.registerDump(
        "host", [this] { return m_tape ? host::callsJson(m_tape->calls()) : engine::DumpJson::array(); });
}

}  // namespace zm::app
