/*
 * Shows a popup with an optional gift over a board and handles the ways out of it. The play button
 * slides the layer upwards, and RemoveItself then tells the board underneath to go on; the close
 * button and the back key replace the whole scene instead. m_nState is -1 while the popup waits
 * and turns to 0 when play or the back key makes it leave. Opening the gift keeps the popup in
 * place and stores a type number in GlobalStatic.
 */
#include "game/screens/LevelBeginLayer.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Armature.h"
#include "engine/scene/ArmatureDataManager.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TouchGroup.h"
#include "game/host/HostBridge.h"
#include "game/screens/PopupBoard.h"
#include "game/screens/SelectLevelLayer.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"

LevelBeginLayer* LevelBeginLayer::create() {
    auto* layer = engine::makeAutoreleased<LevelBeginLayer>();
    return layer->init() ? layer : nullptr;
}

bool LevelBeginLayer::init() {
    auto* armatures = engine::ArmatureDataManager::getInstance();
    // Both armature files are registered up front: GiftAnimation is created further down in init,
    // PrizeFX not until ShowGiftAds runs.
    armatures->addArmatureFileInfo("Export/GiftAnimation0.png", "Export/GiftAnimation0.plist",
                                   "Export/GiftAnimation.ExportJson");
    armatures->addArmatureFileInfo("Export/PrizeFX0.png", "Export/PrizeFX0.plist",
                                   "Export/PrizeFX.ExportJson");
    m_nState = -1;

    // The mask starts fully transparent and darkens to 200 of 255 over 1.8 seconds. At z -3 it
    // lies behind the board picture at -2. If the picture is missing the popup goes on without it,
    // so later code checks the pointer.
    m_pBlackMask = engine::ui::createPicture("KX_Win_Black.png");
    if (m_pBlackMask) {
        m_pBlackMask->setPosition(240.f, 400.f);
        m_pBlackMask->setOpacity(0);
        addChild(m_pBlackMask, -3);
        m_pBlackMask->runAction(engine::FadeTo::create(1.8f, 200));
    }
    if (engine::Sprite* board = engine::ui::createPicture("StartGame_Board.png")) {
        board->setPosition(240.f, 450.f);
        addChild(board, -2);
    }
    auto* widgets = engine::ui::TouchGroup::create();
    addChild(widgets);

    // The stored level counts from 0, so index 3 is shown as 4.
    m_pLevelLabel = engine::ui::LabelBMFont::create(
        std::to_string(GlobalStatic::instance()->GetCurrentLevel() + 1), "StartGame_Fnt_Level.fnt");
    m_pLevelLabel->setPosition(330.f, 630.f);
    widgets->addWidget(m_pLevelLabel);

    m_pGiftAnim = engine::Armature::create("GiftAnimation");
    if (m_pGiftAnim) {
        m_pGiftAnim->setPosition(240.f, 420.f);
        addChild(m_pGiftAnim, 1);
        m_pGiftAnim->getAnimation()->playWithIndex(0);
    }

    // With a record of 0 or less, neither the caption nor the number is added.
    const int record = GlobalStatic::instance()->GetLevelRecordScore();
    if (record > 0) {
        auto* text = engine::ui::ImageView::create("StartGame_Txt_BreakRecord.png");
        text->setPosition(200.f, 355.f);
        widgets->addWidget(text);
        auto* number = engine::ui::LabelBMFont::create(std::to_string(record), "Win_Font_ScoreNum.fnt");
        number->setPosition(350.f, 355.f);
        widgets->addWidget(number);
    }

    auto* play = engine::MenuItemImage::create("StartGame_Btn_Play_1.png", "StartGame_Btn_Play_2.png",
                                               [this](engine::Ref* s) { SpecialToolCallBack(s); });
    play->setPosition(240.f, 300.f);
    auto* close = engine::MenuItemImage::create("KX_CloseBtn_1.png", "KX_CloseBtn_2.png",
                                                [this](engine::Ref* s) { ReturnToLevelChoose(s); });
    close->setPosition(426.f, 630.f);
    close->setScale(0.8f);
    // This item takes the touch, while the gift that moves is m_pGiftAnim, a separate node. Its
    // position is also where ShowGiftAds puts the prize effect, the light and the reward.
    m_pGiftItem = engine::MenuItemImage::create("Gift_blankArea.png", "Gift_blankArea.png",
                                                [this](engine::Ref* s) { ShowGiftAds(s); });
    m_pGiftItem->setPosition(240.f, 480.f);
    auto* menu = engine::Menu::create({play, close, m_pGiftItem});
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1);

    SoundManager::instance()->PlaySoundEffect("Music/BoardSlide.mp3");
    setKeypadEnabled(true);
    return true;
}

void LevelBeginLayer::ShowGiftAds(engine::Ref*) {
    // Once only: the item is disabled before anything else, so a second touch finds it
    // passed over by the menu.
    if (!m_pGiftItem || !m_pGiftItem->isEnabled()) return;
    m_pGiftItem->setEnabled(false);
    zm::host::PlayGiftAD();
    const engine::Vec2 at = m_pGiftItem->getPosition();

    if (engine::Armature* prize = engine::Armature::create("PrizeFX")) {
        prize->setPosition(at);
        prize->setScale(0.7f);
        addChild(prize, 1);
        prize->getAnimation()->playWithIndex(0);
    }
    // The pointer is cleared at once: RemoveSelf takes the animation off the layer after the 0.3
    // second fade, and nothing here may touch it after that.
    if (m_pGiftAnim) {
        m_pGiftAnim->runAction(
            engine::Sequence::create({engine::FadeTo::create(0.3f, 180), engine::RemoveSelf::create()}));
        m_pGiftAnim = nullptr;
    }
    if (engine::Sprite* light = engine::ui::createPicture("Gift_light.png")) {
        light->setPosition(at);
        addChild(light, 1);
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, 10.f)));
    }

    // One gift in eight is the rainbow (type 3); the others share the rest evenly.
    int type = 3;
    // The low three bits are zero for one value in eight, such as 16, and then type 3 stays. A
    // first draw of 13 leads to a second draw, where 14 gives 14 % 3 = 2 and the picture
    // reward2.png.
    if ((engine::Random() & 7) != 0) type = static_cast<int>(engine::Random() % 3);
    if (engine::Sprite* reward = engine::ui::createPicture("reward" + std::to_string(type) + ".png")) {
        reward->setPosition(at);
        addChild(reward, 1);
        reward->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(1.f, 1.0f), engine::ScaleTo::create(1.5f, 0.9f)})));
    }
    GlobalStatic::instance()->SetGiftType(type);
    SoundManager::instance()->PlaySoundEffect("Music/Gift_Reward.mp3");
}

// The click sounds on a repeated press too, but only the first press gets past the state check and
// starts the slide.
void LevelBeginLayer::SpecialToolCallBack(engine::Ref*) {
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    if (m_nState != -1) return;
    m_nState = 0;
    runAction(
        engine::Sequence::create({engine::MoveBy::create(0.3f, {0.f, 600.f}),
                                  engine::CallFuncN::create([this](engine::Node* n) { RemoveItself(n); })}));
    // The mask is a child of this layer and would ride up with it, so it goes as soon as the move
    // starts.
    if (m_pBlackMask) {
        m_pBlackMask->removeFromParent();
        m_pBlackMask = nullptr;
    }
}

// A hidden popup, or one already sliding away, ignores the key.
void LevelBeginLayer::onKeyBackClicked() {
    if (m_nState != -1 || !isVisible()) return;
    m_nState = 0;
    ReturnToLevelChoose(nullptr);
}

void LevelBeginLayer::ReturnToLevelChoose(engine::Ref*) {
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.6f, SelectLevelLayer::scene()));
}

// BoardUnder looks at the parent, so the board has to be told before the popup is removed. When
// the parent is not a board, the popup still goes.
void LevelBeginLayer::RemoveItself(engine::Node*) {
    if (PopupBoard* board = BoardUnder(this)) board->ShowTargetLayer(0.f);
    removeFromParent();
}
