#pragma once
// Gives the image of its object an atlas sprite ("atlas/sprite") as the template's own picture: a
// template's sprite field is read as the file loads, before a panel's atlas sheet is in the sprite
// library. An image that has a sprite already (a copy of a drawn object) keeps it.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"

namespace ui {

class AutoLoadSprite : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<AutoLoadSprite>& f) { f.Add("spritePath", &AutoLoadSprite::spritePath); }
    std::string spritePath;

protected:
    void Awake() override;
};

}  // namespace ui
