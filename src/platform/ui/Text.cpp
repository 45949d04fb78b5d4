/*
 * Hands the string, font and size to the shared FontLibrary to lay out or measure lines.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/ui/RectTransform.h"

namespace engine {

TextLayout Text::Layout() const {
    const int width = wrap ? static_cast<int>(std::floor(Rect().LocalRect().width)) : 0;
    // Width 0 means no wrapping, so a wrapped element narrower than one unit passes 1 instead.
    return FontLibrary::Default().Layout(font, fontSize, text, wrap && width <= 0 ? 1 : width);
}

int Text::PreferredWidth() const { return FontLibrary::Default().Measure(font, fontSize, text, 0).width; }
int Text::PreferredHeight() const { return FontLibrary::Default().Measure(font, fontSize, text, 0).height; }

}  // namespace engine
