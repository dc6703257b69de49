/*
 * Adds a plate and a leaderboard button to a given screen, choosing both pictures from the sign-in
 * flag at the moment of the call; a later change of the flag does not update them.
 */
#include "game/screens/LeaderboardCorner.h"

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/shell/GlobalStatic.h"

namespace screens {

void AddLeaderboardCorner(engine::Node* screen, std::function<void()> pressed, int menuTag) {
    const float W = engine::Director::getInstance()->getVisibleSize().width;
    // Any nonzero flag counts as signed out.
    const bool signedOut = GlobalStatic::instance()->GetSiginFlag() != 0;
    // The plate is a picture file, not a sheet frame.
    if (engine::Sprite* plate =
            engine::Sprite::create(signedOut ? "Google_BeforeBoard.png" : "Google_ AfterBoard.png")) {
        plate->setPosition(W / 2, 150.f);
        plate->setScale(0.9f);
        screen->addChild(plate, 1);
    }
    const char* crown = signedOut ? "Main_Btn_Google_1.png" : "Main_Btn_Crown_2.png";
    // The callback is captured by value, because the button outlives this call. It must hold a
    // function: calling an empty std::function throws.
    auto* board = engine::MenuItemImage::create(crown, crown, [pressed](engine::Ref*) { pressed(); });
    board->setPosition(380.f, 150.f);
    board->setScale(1.1f);
    auto* corner = engine::Menu::create({board});
    corner->setPosition(0.f, 0.f);
    screen->addChild(corner, 1, menuTag);
}

}  // namespace screens
