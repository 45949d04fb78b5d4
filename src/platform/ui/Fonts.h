#pragma once
// Fonts and text metrics through SDL_ttf, so that headless layout and the window measure the
// same glyphs. Fonts are registered by name with a file; "Default" is WenQuanYi Micro Hei
// (Latin and Chinese), at the path of Debian's fonts-wqy-microhei unless set otherwise. Faces
// are opened once per (name, pixel size) and kept.
//
// Line breaking: explicit '\n' always breaks; otherwise a line breaks at a space (the space is
// dropped) or before and after any CJK character (ideographs, kana, full-width forms and CJK
// punctuation, except that closing punctuation such as "，。！？" never starts a line); a word
// wider than the line breaks between characters. Widths come from TTF_SizeUTF8 of the whole
// line (kerning included). Rich-text tags (<color=...>, </color>, <b>, </b>, <i>, </i>,
// <size=...>, </size>) are not drawn and take no width; colour tags colour the text they
// hold when it is drawn (the others are read and ignored).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/Sprite.h"

struct _TTF_Font;

namespace engine {

struct TextLayout {
    std::vector<std::string> lines;
    int lineHeight = 0;      // pixels between baselines
    int width = 0;           // widest line
    int height = 0;          // lines * lineHeight
};

// What Layout gives but its lines: the size of the text's box.
struct TextExtent {
    int lineHeight = 0;
    int width = 0;
    int height = 0;
    int lines = 0;
};

// Where a laid-out text's line `index` starts below the text's top, in pixels at `scale` pixels per
// canvas unit: `index` of the layout's line heights, scaled and rounded as a whole. Drawing keeps
// to it (not to the line skip of the face opened at the scaled size, which rounds on its own), so
// the lines drawn reach exactly as far as the measured height scaled.
int LinePixelOffset(int lineHeight, int index, float scale);

class FontLibrary {
public:
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static FontLibrary& Default();

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    void Register(const std::string& name, const std::string& path);
    bool Has(const std::string& name) const { return paths_.contains(name); }
    // The face, opened on first use; throws std::runtime_error naming the font and file when it
    // cannot be opened. Unknown names use "Default".
    _TTF_Font* Face(const std::string& name, int pixelSize);

    int LineHeight(const std::string& font, int size);
    int Width(const std::string& font, int size, std::string_view utf8);
    // Lines for a box maxWidth pixels wide (<= 0: no wrapping).
    TextLayout Layout(const std::string& font, int size, std::string_view utf8, int maxWidth);
    // Layout's size without its lines: takes no storage once the thread's buffers have grown.
    TextExtent Measure(const std::string& font, int size, std::string_view utf8, int maxWidth);

private:
    // Each line of Layout, in order and without its trailing spaces, to `line`.
    template <class Sink>
    void BreakLines(const std::string& font, int size, std::string_view utf8, int maxWidth, Sink&& line);

    std::map<std::string, std::string> paths_;
    std::map<std::pair<std::string, int>, _TTF_Font*> faces_;
    bool initialised_ = false;
};

// The text without its rich-text tags. Between <noparse> and </noparse> nothing is a tag.
std::string StripRichText(std::string_view text);
// Text from outside (other players, downloads) made to show as it stands inside rich text.
std::string NoParse(std::string_view text);

// The text without its tags, and for every byte of it the colour of the innermost
// <color=#RRGGBB[AA]> around it (none: the element's own colour). A colour tag with a value
// that is not a colour still counts as a tag and leaves the colour as it was.
struct RichText {
    std::string plain;
    std::vector<std::optional<Color>> colors;
};
RichText ParseRichText(std::string_view text);

}  // namespace engine
