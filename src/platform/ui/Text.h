#pragma once
// Text elements: a string in a font at a pixel size (in canvas units), wrapped to the
// element's width unless horizontal overflow is allowed, aligned in its rectangle. The lines
// come from FontLibrary, so what tests measure is what the window draws.

#include <string>

#include "platform/ui/Fonts.h"
#include "platform/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    static void DescribeFields(FieldList<Text>& f) {
        f.Inherit<Graphic>().Add("text", &Text::text).Add("font", &Text::font).Add("fontSize", &Text::fontSize)
            .Add("alignment", &Text::alignment).Add("wrap", &Text::wrap);
    }
    std::string text;
    std::string font = "Default";
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // false: horizontal overflow

    // The lines for the element's current width.
    TextLayout Layout() const;
    // Width and height the text wants without wrapping.
    int PreferredWidth() const;
    int PreferredHeight() const;
};

// An outline round the text of its object: the text drawn first in effectColor, moved by
// effectDistance (canvas units) to each of the four diagonals.
class Outline final : public Behaviour {
public:
    static void DescribeFields(FieldList<Outline>& f) {
        f.Add("effectColor", &Outline::effectColor).Add("effectDistance", &Outline::effectDistance);
    }
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};
};

}  // namespace engine
