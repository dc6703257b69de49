#include "apps/desktop/WindowedSession.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/director/Director.h"
#include "engine/io/DataDir.h"
#include "engine/io/InstanceLock.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/ProtectedFiles.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/LaunchTrace.h"
#include "engine/platform/ReplayFile.h"
#include "engine/platform/ScriptSession.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/TextureCache.h"
#include "game/app/ReplayFiles.h"
#include "game/host/DesktopHost.h"
#include "game/host/HostTape.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/PlayerSettings.h"

namespace zm::desktop {
namespace {

double nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// The window's loop as DesktopLoop::run makes it, except that the game is stepped one
// 1/60 s at a time, so the recording's events go in just before the step of their frame.
// A replay whose game asks the host something its recording does not hold stops (exit 2).
int runReplaying(engine::DesktopLoop& loop, engine::ReplayPlayer& replay, const host::HostTape& tape) {
    if (!loop.launch()) return 1;
    engine::Director* d = engine::Director::getInstance();
    const double interval = d->getAnimationInterval() > 0 ? d->getAnimationInterval() : 1.0 / 60.0;
    double last = nowSeconds();
    double owed = 0.0;
    while (!loop.quitRequested()) {
        double frameStart = nowSeconds();
        if (loop.inBackground()) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 200)) {
                loop.handleEvent(e);
                loop.handleEvents();
            }
            last = nowSeconds();
            owed = 0.0;
            loop.present();
            continue;
        }
        if (!loop.handleEvents()) break;
        double real = frameStart - last;
        last = frameStart;
        // A display at 60 Hz gives a hair more or less than 1/60 s: count it as one step.
        owed += std::abs(real - interval) < 0.0005 ? interval : std::max(0.0, real);
        // After a stall, catch up a few steps at most (as the loop does), not all at once.
        owed = std::min(owed, 8 * interval);
        // While the game fast-forwards (Director::setStepsPerFrame) a step costs a fraction
        // of its interval, as in the loop's own advance.
        auto cost = [&] { return interval / std::max(1, d->getStepsPerFrame()); };
        // A recorded trip to the background stops the steps; the recording's own return
        // must still come in.
        if (!d->isAnimating()) replay.feed(*d);
        while (owed + 1e-9 >= cost() && !loop.quitRequested() && d->isAnimating() && !loop.inBackground()) {
            replay.feed(*d);
            const double paid = cost();
            loop.stepOnce();
            owed -= paid;
            if (!tape.failure().empty()) {
                std::fprintf(stderr, "zindlemark: %s\n", tape.failure().c_str());
                d->end();
                loop.close();
                return 2;
            }
        }
        if (loop.quitRequested()) break;
        loop.present();
        double spent = nowSeconds() - frameStart;
        loop.traceFrame(spent);
        if (spent < interval - 0.002) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
    }
    d->end();
    loop.close();
    return 0;
}

}  // namespace

int runWindowedSession(engine::Application& app, const DesktopOptions& options) {
    auto fail = [](int code, const std::string& message) {
        std::fprintf(stderr, "zindlemark: %s\n", engine::oneLine(message).c_str());
        return code;
    };
    engine::Recording recording;
    if (!options.replay.empty()) {
        std::string why;
        if (!engine::loadRecording(options.replay, recording, &why)) return fail(2, "--replay " + why);
        why = zm::app::CheckReplayFiles(recording, options.replay, options.replayAnyFiles);
        if (!why.empty()) return fail(2, why);
    }
    // The recording's host, when it names one; else the offline host of --offline-host.
    // (A recording made before the host was recorded plays with the offline host, as it did.)
    host::HostMode mode;
    {
        std::string why;
        if (!host::chooseHostMode(options.replay.empty() ? nullptr : &recording, options.replay,
                                  options.offlineHost, host::HostMode{true, offlineHostGenerous(options)},
                                  mode, why))
            return fail(2, why);
    }
    // Inputs first, so that bad input changes nothing; then no output on an input.
    engine::StoreInitValues storeInit;
    if (!options.storeInit.empty()) {
        std::string why;
        if (!engine::readStoreInit(options.storeInit, storeInit, &why)) return fail(2, why);
    }
    std::string dataDir = engine::resolveDataDir(options.dataDir);
    engine::ProtectedFiles inputs;
    inputs.add(options.replay, "the --replay file");
    inputs.add(options.storeInit, "the --store-init file");
    inputs.addStore(dataDir + "/" + engine::KeyValueStore::kFileName);
    // A file renamed over the lock would let a second game take a lock of its own.
    inputs.add(dataDir + "/" + engine::InstanceLock::kFileName, "the data directory's lock");
    inputs.add(dataDir + "/" + PlayerSettings::kFileName, "the settings file");
    if (std::string clash = inputs.conflict(options.record); !clash.empty())
        return fail(2, "--record " + options.record + ": " + clash + "; write elsewhere");

    // The player's settings before the window exists: its size and full screen are theirs
    // unless the command line says otherwise for this run.
    GlobalStatic* gs = GlobalStatic::instance();
    gs->KeepSettingsIn(dataDir + "/" + PlayerSettings::kFileName);
    const PlayerSettings& saved = gs->Settings();
    engine::DesktopConfig config;
    config.scale = static_cast<float>(options.scale);
    config.windowWidth = saved.windowWidth;
    config.windowHeight = saved.windowHeight;
    config.fullscreen = options.windowModeGiven ? options.fullscreen : saved.fullscreen;
    // F11 and the settings popup switch full screen; the choice is kept for next time.
    gs->ShowsFullscreen(config.fullscreen);
    config.onFullscreenChanged = [gs](bool on) {
        gs->ShowsFullscreen(on);
        PlayerSettings s = gs->Settings();
        if (s.fullscreen == on) return;
        s.fullscreen = on;
        gs->ChangeSettings(s);
    };
    config.rendering = options.renderer == "gl"         ? engine::WindowRendering::OpenGl
                       : options.renderer == "software" ? engine::WindowRendering::Software
                                                        : engine::WindowRendering::Auto;
    config.maxSteps = options.frames;
    config.screenshotDir = dataDir + "/screenshots";
    // The sound device opens on its own thread once the first frame is up; until it is
    // open the game's calls go to the recording backend and its music carries over.
    config.afterFirstFrame = [] { engine::AudioEngine::openDesktopInBackground(); };
    config.afterEachFrame = [] {
        if (engine::AudioEngine::finishOpeningDesktop()) engine::markLaunchPhase("audio");
    };
    // The recorder of this run, once it records: the app's trips to the background go in.
    engine::ReplayRecorder* lifecycleRecorder = nullptr;
    config.onLifecycle = [&lifecycleRecorder](bool background) {
        if (lifecycleRecorder)
            lifecycleRecorder->recordLifecycle(engine::Director::getInstance()->getTotalFrames(), background);
    };
    engine::DesktopLoop loop(app, config);
    gs->SetFullscreenHook([&loop](bool on) { loop.setFullscreen(on); });
    // The display first: without one the run stops here, before the store or the sound
    // device is touched. The window itself comes after the game's launch (below).
    std::string openError;
    if (!loop.openDisplay(openError)) return fail(1, openError);

    // One game per data directory: a second one would write its launch-time view of the
    // progress over the first one's. The player started it from a menu, perhaps, and sees
    // no terminal: the line comes in a message box too.
    engine::InstanceLock instanceLock;
    if (instanceLock.acquire(dataDir) == engine::InstanceLock::Outcome::HeldByOther) {
        const std::string line = engine::InstanceLock::busyLine(dataDir);
        fail(2, line);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Zindlemark", line.c_str(), nullptr);
        loop.close();
        return 2;
    }
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    std::string storeWhy;
    if (!store.open(dataDir, &storeWhy)) {
        if (!store.isReadOnly()) {
            store.close();
            loop.close();
            return fail(1, "cannot open the store in '" + dataDir + "': " + storeWhy);
        }
        // The progress is read and the game plays; said once, here.
        fail(0, engine::readOnlyStoreLine(dataDir, storeWhy));
    }
    if (!storeInit.empty()) {
        std::string why;
        if (!engine::writeStoreInit(storeInit, &why)) {
            store.abandon();
            loop.close();
            return fail(1, why);
        }
    }

    // The device is opened once the first frame is up (afterFirstFrame above).
    engine::AudioEngine::installHeadless();
    engine::AudioEngine::setFrameSource([] { return engine::Director::getInstance()->getTotalFrames(); });
    engine::AudioEngine::setFastForwardSource(
        [] { return engine::Director::getInstance()->getStepsPerFrame() > 1; });
    host::installHostFor(mode, dataDir);
    // "Exit" on the host closes the window the way the window's close button does.
    if (host::DesktopHost* deskHost = host::desktopHost())
        deskHost->setQuitHandler([] {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });

    int code = 0;
    std::string error;
    {
        engine::ReplayRecorder recorder;
        host::HostTape tape;
        if (!options.record.empty() && !recorder.start(options.record, &error)) {
            code = fail(1, "--record: " + error);
        } else {
            if (recorder.isRecording()) {
                recorder.recordHostMode(mode.name());
                recorder.recordFiles(zm::app::RecordingFilesDigest());
                tape.recordTo(&recorder);
                lifecycleRecorder = &recorder;
            }
            if (!recording.hostMode.empty()) tape.replayFrom(recording.hostAnswers, options.replay);
            engine::ReplayPlayer replay(recording, [&recorder](int c, int v) {
                recorder.recordNativeCall(engine::Director::getInstance()->getTotalFrames(), c, v);
                host::onGameCall(c, v);
            });
            replay.setLifecycleHandler([&loop](bool background) {
                if (background)
                    loop.enterBackground();
                else
                    loop.enterForeground();
            });
            // The game launches before the window is made: the pictures of its first screen
            // decode on other threads while SDL makes the window and its renderer.
            engine::TextureCache::getInstance()->setDecodeAhead(true);
            if (!loop.launch()) {
                code = 1;
            } else if (!loop.open(error)) {
                code = fail(1, error);
            } else {
                code = options.replay.empty() ? loop.run() : runReplaying(loop, replay, tape);
            }
            lifecycleRecorder = nullptr;
            // The window's size as the player left it, for the next launch (a size forced by
            // --scale is this run's only).
            if (const engine::PixelRect r = loop.windowedBounds();
                options.scale <= 0.0 && r.w > 0 && r.h > 0) {
                PlayerSettings s = gs->Settings();
                if (s.windowWidth != r.w || s.windowHeight != r.h) {
                    s.windowWidth = r.w;
                    s.windowHeight = r.h;
                    gs->ChangeSettings(s);
                }
            }
            gs->SetFullscreenHook(nullptr);
            if (!recorder.stop(&error) && code == 0) code = fail(1, "--record: " + error);
        }
    }
    engine::Director::reset();
    engine::TextureCache::getInstance()->setDecodeAhead(false);
    host::installBackend(nullptr);
    engine::AudioEngine::setFrameSource(nullptr);
    engine::AudioEngine::setFastForwardSource(nullptr);
    engine::AudioEngine::shutdown();
    store.close();
    return code;
}

}  // namespace zm::desktop
