/*
 * Turns font names and tagged text into SDL_ttf faces, line breaks and pixel sizes. Text first
 * goes through ParseInto, which drops the tags, so measuring and breaking work on plain bytes
 * only. BreakLines cuts that plain text into lines for both Layout and Measure, asking Width about
 * each candidate line, and Width asks Face, which opens a face on first use and keeps it in a map.
 * The parse buffers are kept per thread and reused, so views into them hold only until the next
 * parse into the same buffer.
 */
#include "platform/ui/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include <stdexcept>

namespace engine {
namespace {

// Decodes one UTF-8 code point at s[i], advancing i; malformed bytes read as U+FFFD.
char32_t Next(std::string_view s, std::size_t& i) {
    // The lead byte gives the length n, and 0 marks a byte that cannot start a sequence. Example:
    // E4 BD A0 has n = 3; the low bits 4, 3D and 20 (hex) join to U+4F60, and i moves on by 3. The
    // caller must pass i < s.size().
    const auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // The length test comes before the continuation bytes are read, so a sequence cut short at the
    // end of the text is not read past its end. On an error i moves by one byte only: every call
    // makes progress, and the bytes after it get their own chance to decode.
    if (n == 0 || i + static_cast<std::size_t>(n) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((cb >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    i += static_cast<std::size_t>(n);
    return c;
}

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Such a character stays in the token before it, so no break can fall between the two. Full-width
// marks like '，' also pass IsCjk, which is why BreakLines asks both questions before it gives a
// character a token of its own.
bool NoLineStart(char32_t c) {
    switch (c) {
        case U'，': case U'。': case U'！': case U'？': case U'、': case U'；': case U'：': case U'）': case U'」':
        case U'』': case U'”': case U'’': case U'》': case U'…': case U',': case U'.': case U'!': case U'?':
        case U')':
            return true;
        default:
            return false;
    }
}

constexpr std::string_view kNoParseEnd = "</noparse>";

// Sets end to just past the '>' and returns true only for a known tag; otherwise end is untouched
// and the '<' is ordinary text. In "a < b <b>" the first '<' reaches to the same '>' but gives the
// name " b <b", which matches nothing, so the later "<b>" is still found.
bool IsTag(std::string_view s, std::size_t at, std::size_t& end) {
    static const std::string_view kTags[] = {"color", "/color", "b", "/b", "i", "/i", "size", "/size", "noparse", "/noparse"};
    if (s[at] != '<') return false;
    const std::size_t close = s.find('>', at);
    if (close == std::string_view::npos) return false;
    std::string_view inner = s.substr(at + 1, close - at - 1);
    const std::size_t eq = inner.find('=');
    const std::string_view name = inner.substr(0, eq);
    for (auto t : kTags) {
        // The '=' must be present exactly for "color" and "size" and absent for the other names:
        // "<color>" and "<b=1>" both stay visible as text.
        if (name == t && (eq == std::string_view::npos) == (t[0] == '/' || t == "b" || t == "i" || t == "noparse")) {
            end = close + 1;
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

// The text without its tags into plain (emptied first); with colors, every byte's colour too.
void ParseInto(std::string_view text, std::string& plain, std::vector<std::optional<Color>>* colors) {
    // The colours, unlike plain, are not emptied here, so the caller passes an empty vector to
    // keep one entry per byte of plain. Example: "<color=#FF0000>a</color>b" gives plain "ab" with
    // the colours red and none.
    plain.clear();
    plain.reserve(text.size());
    std::vector<std::optional<Color>> stack;
    const auto keep = [&](char c) {
        plain.push_back(c);
        if (colors) colors->push_back(stack.empty() ? std::nullopt : stack.back());
    };
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = 0;
        if (!IsTag(text, i, end)) {
            keep(text[i++]);
            continue;
        }
        const std::string_view tag = text.substr(i + 1, end - i - 2);
        if (tag == "noparse") {
            // Everything up to the closing tag (or the end) is shown as it stands.
            const std::size_t stop = std::min(text.find(kNoParseEnd, end), text.size());
            // These bytes still go through keep, so a noparse run takes the colour of the tags
            // around it.
            for (std::size_t k = end; k < stop; ++k) keep(text[k]);
            i = stop == text.size() ? stop : stop + kNoParseEnd.size();
            continue;
        }
        // Colours matter only to a caller that wants them: the plain text alone takes no stack.
        if (colors && tag.rfind("color=", 0) == 0) {
            Color c;
            const bool ok = Color::TryParseHtml(std::string(tag.substr(6)), c);
            // A value that does not parse pushes the current colour again, so that its own
            // "</color>" pops this entry and not the one of an outer tag.
            stack.push_back(ok ? std::optional<Color>(c) : (stack.empty() ? std::nullopt : stack.back()));
        } else if (colors && tag == "/color" && !stack.empty()) {
            stack.pop_back();
        }
        i = end;
    }
}

}  // namespace

RichText ParseRichText(std::string_view text) {
    RichText out;
    ParseInto(text, out.plain, &out.colors);
    return out;
}

std::string StripRichText(std::string_view text) {
    std::string plain;
    ParseInto(text, plain, nullptr);
    return plain;
}

std::string NoParse(std::string_view text) {
    std::string out = "<noparse>";
    for (std::size_t i = 0; i < text.size();) {
        // Copying a closing tag as it stands would end the run early and let what follows be read
        // as tags. With the split, the first run ends in '<' and the next begins with "/noparse>",
        // so parsing puts the same characters back together.
        if (text.compare(i, kNoParseEnd.size(), kNoParseEnd) == 0) {
            // A closing tag in the text itself: its '<' alone in a run of its own, then the rest.
            out += "<</noparse><noparse>/noparse>";
            i += kNoParseEnd.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out + "</noparse>";
}

FontLibrary& FontLibrary::Default() {
    static FontLibrary library;
    return library;
}

// Face falls back to this entry for unknown names, so it has to exist before the first lookup.
FontLibrary::FontLibrary() { paths_["Default"] = kDefaultFontPath; }

FontLibrary::~FontLibrary() {
    // Faces must be closed before TTF_Quit, which runs only if Face got as far as initialising the
    // library.
    for (auto& [key, face] : faces_) TTF_CloseFont(face);
    if (initialised_) TTF_Quit();
}

void FontLibrary::Register(const std::string& name, const std::string& path) {
    paths_[name] = path;
    // Faces already opened under this name came from the earlier file, so they are closed and the
    // next Face call opens the new one. Any TTF_Font pointer a caller still holds for this name is
    // invalid afterwards.
    for (auto it = faces_.begin(); it != faces_.end();) {
        if (it->first.first == name) {
            TTF_CloseFont(it->second);
            it = faces_.erase(it);
        } else {
            ++it;
        }
    }
}

TTF_Font* FontLibrary::Face(const std::string& name, int pixelSize) {
    // Unknown names are mapped before the cache lookup, so they share the faces of "Default" and
    // do not open the same file again. The library owns the returned face; callers must not close
    // it.
    const std::string key = paths_.contains(name) ? name : "Default";
    if (pixelSize <= 0) pixelSize = 1;
    if (auto it = faces_.find({key, pixelSize}); it != faces_.end()) return it->second;
    if (!initialised_) {
        if (TTF_Init() != 0) throw std::runtime_error(std::string("font system: ") + TTF_GetError());
        initialised_ = true;
    }
    TTF_Font* f = TTF_OpenFont(paths_[key].c_str(), pixelSize);
    // Nothing has been stored at this point, so a later call tries to open the file again.
    if (!f) throw std::runtime_error("font " + key + " (" + paths_[key] + "): " + TTF_GetError());
    faces_[{key, pixelSize}] = f;
    return f;
}

int LinePixelOffset(int lineHeight, int index, float scale) {
    // Rounding once, after multiplying, keeps errors from adding up: height 15, index 3 and scale
    // 1.5 give 67.5, so 68, whereas rounding each line to 23 first would give 69.
    return static_cast<int>(std::lround(static_cast<double>(lineHeight) * index * static_cast<double>(scale)));
}

int FontLibrary::LineHeight(const std::string& font, int size) { return TTF_FontLineSkip(Face(font, size)); }

int FontLibrary::Width(const std::string& font, int size, std::string_view utf8) {
    // Measured many times a layout: the plain text goes into a kept buffer.
    thread_local std::string plain;
    ParseInto(utf8, plain, nullptr);
    if (plain.empty()) return 0;
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(Face(font, size), plain.c_str(), &w, &h) != 0) return 0;
    return w;
}

template <class Sink>
void FontLibrary::BreakLines(const std::string& font, int size, std::string_view utf8, int maxWidth, Sink&& line) {
    // Every token and line is a run of the plain text, so they are views into one kept buffer;
    // only the caller's lines (Layout) take storage of their own.
    thread_local std::string text;
    thread_local std::vector<std::string_view> tokens;
    ParseInto(utf8, text, nullptr);
    const std::string_view all(text);
    const auto trimmed = [](std::string_view v) {
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        return v;
    };
    // The run from `from` to the end of `to`, both runs of the same paragraph.
    const auto joined = [](std::string_view from, std::string_view to) {
        // Consecutive tokens lie next to each other in the buffer, so extending a line only moves
        // its end and copies nothing.
        return std::string_view(from.data(), static_cast<std::size_t>(to.data() + to.size() - from.data()));
    };
    std::size_t para = 0;
    while (true) {
        const std::size_t nl = all.find('\n', para);
        const std::string_view p = all.substr(para, nl == std::string_view::npos ? std::string_view::npos : nl - para);
        // Tokens: runs that may not be split (a word with its trailing spaces, or one CJK character).
        tokens.clear();
        std::size_t curStart = 0;
        std::size_t curEnd = 0;  // cur is p[curStart, curEnd)
        const auto push = [&] {
            if (curEnd > curStart) tokens.push_back(p.substr(curStart, curEnd - curStart));
        };
        for (std::size_t i = 0; i < p.size();) {
            const std::size_t start = i;
            const char32_t c = Next(p, i);
            // Example: "你好，ok go" becomes the tokens "你", "好，", "ok " and "go". The comma joins
            // the token before it, and the space ends the token it belongs to.
            if (IsCjk(c) && !NoLineStart(c)) {
                push();
                curStart = start;
                curEnd = i;
            } else if (c == U' ') {
                curEnd = i;
                push();
                curStart = curEnd = i;
            } else {
                if (curEnd > curStart && p[curEnd - 1] == ' ') {
                    push();
                    curStart = curEnd = start;
                }
                // A letter after a CJK token starts a new one. The token is decoded from its front
                // because UTF-8 gives the last character only by finding where it starts; closing
                // punctuation skips this test and simply extends the token.
                const bool prevCjk = curEnd > curStart && !NoLineStart(c) && [&] {
                    const std::string_view cur = p.substr(curStart, curEnd - curStart);
                    std::size_t k = 0;
                    char32_t last = 0;
                    while (k < cur.size()) last = Next(cur, k);
                    return IsCjk(last);
                }();
                if (prevCjk) {
                    push();
                    curStart = curEnd = start;
                }
                curEnd = i;
            }
        }
        push();

        std::string_view current = p.substr(0, 0);
        const auto flush = [&] {
            line(trimmed(current));
            current = std::string_view(current.data() + current.size(), 0);
        };
        for (const std::string_view tok : tokens) {
            // Trailing spaces are trimmed before measuring, so a space at the end never pushes a
            // word to the next line. With maxWidth <= 0 every token is accepted without being
            // measured.
            if (maxWidth <= 0 || Width(font, size, trimmed(joined(current.empty() ? tok : current, tok))) <= maxWidth) {
                current = joined(current.empty() ? tok : current, tok);
                continue;
            }
            if (!current.empty()) flush();
            if (Width(font, size, trimmed(tok)) <= maxWidth) {
                current = tok;
                continue;
            }
            // A word wider than the line: break between characters.
            for (std::size_t i = 0; i < tok.size();) {
                const std::size_t start = i;
                Next(tok, i);
                const std::string_view ch = tok.substr(start, i - start);
                // An empty line takes its first character whatever its width, so a box narrower
                // than one character still gets one character a line and the loop ends. The last
                // piece stays in current, and following tokens may join it.
                if (!current.empty() && Width(font, size, trimmed(joined(current, ch))) > maxWidth) flush();
                current = joined(current.empty() ? ch : current, ch);
            }
        }
        // Runs for every paragraph, even an empty one: "a\n\nb" gives three lines, and empty text
        // gives one empty line, so its height is one lineHeight.
        flush();
        if (nl == std::string_view::npos) break;
        para = nl + 1;
    }
}

TextLayout FontLibrary::Layout(const std::string& font, int size, std::string_view utf8, int maxWidth) {
    TextLayout out;
    out.lineHeight = LineHeight(font, size);
    // emplace_back makes a string of its own from the view, which would not outlive the next
    // parse.
    BreakLines(font, size, utf8, maxWidth, [&out](std::string_view l) { out.lines.emplace_back(l); });
    for (const auto& l : out.lines) out.width = std::max(out.width, Width(font, size, l));
    out.height = static_cast<int>(out.lines.size()) * out.lineHeight;
    return out;
}

TextExtent FontLibrary::Measure(const std::string& font, int size, std::string_view utf8, int maxWidth) {
    TextExtent out;
    out.lineHeight = LineHeight(font, size);
    BreakLines(font, size, utf8, maxWidth, [&](std::string_view l) {
        out.width = std::max(out.width, Width(font, size, l));
        ++out.lines;
    });
    out.height = out.lines * out.lineHeight;
    return out;
}

}  // namespace engine
