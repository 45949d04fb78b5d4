#pragma once
// Drawn UI elements: a Graphic has a colour and may catch pointer raycasts; Image draws a
// sprite (simple, sliced, tiled or filled), RawImage a texture region, Text lives in Text.h.
// RectMask clips everything under its object to its rectangle.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
public:
    static void DescribeFields(FieldList<Graphic>& f) {
        f.Add("color", &Graphic::color).Add("raycastTarget", &Graphic::raycastTarget);
    }
    Color color = Color::White();
    bool raycastTarget = true;
    std::shared_ptr<engine::Material> material;  // null: the default UI material
    RectTransform& Rect() const;
};

class Image : public Graphic {
public:
    static void DescribeFields(FieldList<Image>& f) {
        f.Inherit<Graphic>().Add("sprite", &Image::sprite).Add("type", &Image::type).Add("fillMethod", &Image::fillMethod)
            .Add("fillAmount", &Image::fillAmount).Add("preserveAspect", &Image::preserveAspect);
    }
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical };
    std::shared_ptr<const Sprite> sprite;  // null: a plain rectangle of the colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;  // Filled: the part shown, from the left (or bottom)
    bool preserveAspect = false;
    // Sets the RectTransform's size to the sprite's pixel size.
    void SetNativeSize();
};

class RawImage : public Graphic {
public:
    static void DescribeFields(FieldList<RawImage>& f) { f.Inherit<Graphic>(); }
    std::shared_ptr<const Texture> texture;
    // In texture units 0..1, (0,0) at the texture's bottom left.
    struct UvRect {
        float x = 0, y = 0, width = 1, height = 1;
    } uvRect;
};

class RectMask final : public Behaviour {};

}  // namespace engine
