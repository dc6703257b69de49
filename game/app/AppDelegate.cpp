#include "game/app/AppDelegate.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlGlyph.h"
#include "game/screens/EnterLogoLayer.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"

namespace zm {

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    director->setDesignResolutionSize(480, 800, engine::ResolutionPolicy::ExactFit);
    // The player's settings and both modes' progress are in memory before the first screen
    // reads them (the menu starts its music only when the music switch is on).
    if (!m_settingsFile.empty()) GlobalStatic::instance()->KeepSettingsIn(m_settingsFile);
    GlobalStatic::instance()->LoadPlayerData();
    director->setAnimationInterval(1.0 / 60.0);
    // The buttons the prompts draw for the keys and a pad write their names in this.
    engine::ui::setGlyphFont("Win_Fnt_BestScore.fnt");
    director->runWithScene(EnterLogoLayer::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // Nothing to save here: every store write was flushed when it was made.
    engine::Director::getInstance()->stopAnimation();
    SoundManager::instance()->PauseCurrentBgMusic();
    SoundManager::instance()->StopAllEffect();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    SoundManager::instance()->ResumCurrentBgMusic();
}

}  // namespace zm
