/*
 * Offers a second chance after a lost level and carries the answer back to the board. The watch
 * button starts the host's video and a repeating timer that polls its status; the close button and
 * the back key decline. Each answer ends in Leave, which marks the layer as leaving, stops the
 * timer and slides the layer out. Only when the slide is over does the board under it hear whether
 * to continue or to end the level.
 */
#include "game/screens/WatchAdLayer.h"

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TouchGroup.h"
#include "game/host/HostBridge.h"
#include "game/screens/PopupBoard.h"
#include "game/screens/ScreenTags.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"

WatchAdLayer* WatchAdLayer::create() {
    auto* layer = engine::makeAutoreleased<WatchAdLayer>();
    return layer->init() ? layer : nullptr;
}

bool WatchAdLayer::init() {
    auto* container = engine::ui::TouchGroup::create();
    addChild(container, -3);
    if (engine::Sprite* board = engine::ui::createPicture("VideoAd_Board.png")) {
        board->setPosition(240.f, 430.f);
        container->addChild(board);
    }
    // Fail type 1 shows the text about moves, any other value the one about bombs.
    const char* reason =
        GlobalStatic::instance()->GetFailType() == 1 ? "VideoAd_MoveTxt.png" : "Revive_Bomb.png";
    if (engine::Sprite* text = engine::ui::createPicture(reason)) {
        text->setPosition(240.f, 450.f);
        container->addChild(text, 1, ScreenTag::kReviveReason);
    }

    auto* close = engine::MenuItemImage::create("KX_CloseBtn_1.png", "KX_CloseBtn_2.png",
                                                [this](engine::Ref* r) { ReturnToolCallBack(r); });
    close->setPosition(420.f, 580.f);
    close->setTag(ScreenTag::kReviveClose);
    auto* watch = engine::MenuItemImage::create("VideoAds_Btn_Play_1.png", "VideoAds_Btn_Play_2.png",
                                                [this](engine::Ref* r) { NextSceneCallBack(r); });
    watch->setPosition(240.f, 340.f);
    watch->setScale(0.9f);
    watch->setTag(ScreenTag::kReviveWatch);
    // The pulse starts from the 0.9 set above and returns to it, so the 4 s cycle repeats without
    // a jump.
    watch->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(2.f, 1.0f), engine::ScaleTo::create(2.f, 0.9f)})));
    auto* menu = engine::Menu::create({close, watch});
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1, ScreenTag::kPopupMenu);

    SoundManager::instance()->PlaySoundEffect("Music/BoardSlide.mp3");
    setKeypadEnabled(true);
    return true;
}

void WatchAdLayer::NextSceneCallBack(engine::Ref*) {
    if (m_bLeaving) return;
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    zm::host::PlayVideoAD();
    // The key must stay the same text in onKeyBackClicked, which asks whether the timer runs, and
    // in Leave, which stops it.
    schedule([this](float dt) { CheckTheRewardNum(dt); }, 0.5f, "CheckTheRewardNum");
}

void WatchAdLayer::CheckTheRewardNum(float) {
    if (m_bLeaving) return;
    // Status 1 revives and 2 gives up; any other value leaves the timer running for another look
    // 0.5 s later.
    const int status = zm::host::GetVideoADPlayStatus();
    if (status == 1)
        Leave(true);
    else if (status == 2)
        Leave(false);
}

void WatchAdLayer::onKeyBackClicked() {
    // While the video plays the offer waits for its answer.
    if (isScheduled("CheckTheRewardNum")) return;
    ReturnToolCallBack(nullptr);
}

void WatchAdLayer::ReturnToolCallBack(engine::Ref*) {
    if (m_bLeaving) return;
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    Leave(false);
}

// Callers check m_bLeaving first, since a second run would start another slide and report to the
// board twice. The flag is set at once, because the layer stays on screen for the 0.3 s of the
// slide.
void WatchAdLayer::Leave(bool revived) {
    m_bLeaving = true;
    unschedule("CheckTheRewardNum");
    auto* done = revived ? engine::CallFuncN::create([this](engine::Node* n) { ContinueRemoveItself(n); })
                         : engine::CallFuncN::create([this](engine::Node* n) { RemoveItself(n); });
    runAction(engine::Sequence::create({engine::MoveBy::create(0.3f, {0.f, 600.f}), done}));
}

void WatchAdLayer::ContinueRemoveItself(engine::Node*) {
    // The board is told while the layer is still in the tree; removal comes last because it may
    // free this layer. With no board found, the layer just goes.
    if (PopupBoard* board = BoardUnder(this)) board->ContinueGameStart();
    removeFromParentAndCleanup(true);
}

void WatchAdLayer::RemoveItself(engine::Node*) {
    if (PopupBoard* board = BoardUnder(this)) board->MovesZeroToOver(0.f);
    removeFromParentAndCleanup(true);
}
