// MenuItemImage: a menu item that shows one of three pictures: normal, selected (while a
// finger is on it) and disabled (when disabled; the normal picture when it has none). Its
// size is the normal picture's. The pictures are found as sprite frames or files (Picture.h).
#pragma once

#include <string>

#include "engine/ui/MenuItem.h"

namespace engine {

class Sprite;

class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback);
    const char* typeName() const override { return "MenuItemImage"; }
    void describe(NodeInfo& info) const override;

    void setNormalImage(const std::string& name);
    void setSelectedImage(const std::string& name);
    void setDisabledImage(const std::string& name);
    // The picture shown now (its file or frame name; empty when it could not be loaded).
    const std::string& getShownImage() const;
    Sprite* getShownSprite() const;

    MenuItemImage();

protected:
    void updateLook() override;

private:
    void replace(Sprite*& slot, const std::string& name);

    Sprite* m_normal = nullptr;  // children, owned as such
    Sprite* m_selected = nullptr;
    Sprite* m_disabled = nullptr;
};

}  // namespace engine
