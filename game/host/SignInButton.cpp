#include "game/host/SignInButton.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"

namespace zm::host {

namespace {
constexpr int kMenuLayerTag = 22;
constexpr int kMenuTag = 7;
constexpr int kSignInItemTag = 22;
}  // namespace

engine::Node* findSignInButton() {
    engine::Node* node = engine::Director::getInstance()->getRunningScene();
    for (int tag : {kMenuLayerTag, kMenuTag, kSignInItemTag}) {
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    return node;
}

void disableSignInButton() {
    // Another screen may use the same tags for something that is not a button.
    if (auto* item = dynamic_cast<engine::MenuItem*>(findSignInButton())) item->setEnabled(false);
}

}  // namespace zm::host
