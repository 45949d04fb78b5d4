#include "platform/ui/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>

#include <stdexcept>

namespace engine {
namespace {

// Decodes one UTF-8 code point at s[i], advancing i; malformed bytes read as U+FFFD.
char32_t Next(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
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

bool IsTag(std::string_view s, std::size_t at, std::size_t& end) {
    static const std::string_view kTags[] = {"color", "/color", "b", "/b", "i", "/i", "size", "/size", "noparse", "/noparse"};
    if (s[at] != '<') return false;
    const std::size_t close = s.find('>', at);
    if (close == std::string_view::npos) return false;
    std::string_view inner = s.substr(at + 1, close - at - 1);
    const std::size_t eq = inner.find('=');
    const std::string_view name = inner.substr(0, eq);
    for (auto t : kTags) {
        if (name == t && (eq == std::string_view::npos) == (t[0] == '/' || t == "b" || t == "i" || t == "noparse")) {
            end = close + 1;
            return true;
        }
    }
    return false;
}

}  // namespace

RichText ParseRichText(std::string_view text) {
    RichText out;
    out.plain.reserve(text.size());
    std::vector<std::optional<Color>> stack;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = 0;
        if (!IsTag(text, i, end)) {
            out.plain.push_back(text[i++]);
            out.colors.push_back(stack.empty() ? std::nullopt : stack.back());
            continue;
        }
        const std::string_view tag = text.substr(i + 1, end - i - 2);
        if (tag == "noparse") {
            // Everything up to the closing tag (or the end) is shown as it stands.
            const std::size_t stop = std::min(text.find(kNoParseEnd, end), text.size());
            for (std::size_t k = end; k < stop; ++k) {
                out.plain.push_back(text[k]);
                out.colors.push_back(stack.empty() ? std::nullopt : stack.back());
            }
            i = stop == text.size() ? stop : stop + kNoParseEnd.size();
            continue;
        }
        if (tag.rfind("color=", 0) == 0) {
            Color c;
            const bool ok = Color::TryParseHtml(std::string(tag.substr(6)), c);
            stack.push_back(ok ? std::optional<Color>(c) : (stack.empty() ? std::nullopt : stack.back()));
        } else if (tag == "/color" && !stack.empty()) {
            stack.pop_back();
        }
        i = end;
    }
    return out;
}

std::string StripRichText(std::string_view text) { return ParseRichText(text).plain; }

std::string NoParse(std::string_view text) {
    std::string out = "<noparse>";
    for (std::size_t i = 0; i < text.size();) {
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

FontLibrary::FontLibrary() { paths_["Default"] = kDefaultFontPath; }

FontLibrary::~FontLibrary() {
    for (auto& [key, face] : faces_) TTF_CloseFont(face);
    if (initialised_) TTF_Quit();
}

void FontLibrary::Register(const std::string& name, const std::string& path) {
    paths_[name] = path;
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
    const std::string key = paths_.contains(name) ? name : "Default";
    if (pixelSize <= 0) pixelSize = 1;
    if (auto it = faces_.find({key, pixelSize}); it != faces_.end()) return it->second;
    if (!initialised_) {
        if (TTF_Init() != 0) throw std::runtime_error(std::string("font system: ") + TTF_GetError());
        initialised_ = true;
    }
    TTF_Font* f = TTF_OpenFont(paths_[key].c_str(), pixelSize);
    if (!f) throw std::runtime_error("font " + key + " (" + paths_[key] + "): " + TTF_GetError());
    faces_[{key, pixelSize}] = f;
    return f;
}

int FontLibrary::LineHeight(const std::string& font, int size) { return TTF_FontLineSkip(Face(font, size)); }

int FontLibrary::Width(const std::string& font, int size, std::string_view utf8) {
    const std::string plain = StripRichText(utf8);
    if (plain.empty()) return 0;
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(Face(font, size), plain.c_str(), &w, &h) != 0) return 0;
    return w;
}

TextLayout FontLibrary::Layout(const std::string& font, int size, std::string_view utf8, int maxWidth) {
    TextLayout out;
    out.lineHeight = LineHeight(font, size);
    const std::string text = StripRichText(utf8);
    std::size_t para = 0;
    while (true) {
        const std::size_t nl = text.find('\n', para);
        const std::string_view p = std::string_view(text).substr(para, nl == std::string::npos ? std::string::npos : nl - para);
        // Tokens: runs that may not be split (a word with its trailing spaces, or one CJK character).
        std::vector<std::string> tokens;
        std::string cur;
        for (std::size_t i = 0; i < p.size();) {
            const std::size_t start = i;
            const char32_t c = Next(p, i);
            const std::string_view bytes = p.substr(start, i - start);
            if (IsCjk(c) && !NoLineStart(c)) {
                if (!cur.empty()) tokens.push_back(std::move(cur));
                cur.assign(bytes);
            } else if (c == U' ') {
                cur.append(bytes);
                tokens.push_back(std::move(cur));
                cur.clear();
            } else {
                if (!cur.empty() && cur.back() == ' ') {
                    tokens.push_back(std::move(cur));
                    cur.clear();
                }
                const bool prevCjk = !cur.empty() && !NoLineStart(c) && [&] {
                    std::size_t k = 0;
                    char32_t last = 0;
                    while (k < cur.size()) last = Next(cur, k);
                    return IsCjk(last);
                }();
                if (prevCjk) {
                    tokens.push_back(std::move(cur));
                    cur.clear();
                }
                cur.append(bytes);
            }
        }
        if (!cur.empty()) tokens.push_back(std::move(cur));

        const auto trimmed = [](std::string s) {
            while (!s.empty() && s.back() == ' ') s.pop_back();
            return s;
        };
        std::string line;
        const auto flush = [&] {
            out.lines.push_back(trimmed(line));
            line.clear();
        };
        for (const std::string& tok : tokens) {
            if (maxWidth <= 0 || Width(font, size, trimmed(line + tok)) <= maxWidth) {
                line += tok;
                continue;
            }
            if (!line.empty()) flush();
            if (Width(font, size, trimmed(tok)) <= maxWidth) {
                line = tok;
                continue;
            }
            // A word wider than the line: break between characters.
            for (std::size_t i = 0; i < tok.size();) {
                const std::size_t start = i;
                Next(tok, i);
                const std::string ch = tok.substr(start, i - start);
                if (!line.empty() && Width(font, size, trimmed(line + ch)) > maxWidth) flush();
                line += ch;
            }
        }
        flush();
        if (nl == std::string::npos) break;
        para = nl + 1;
    }
    for (const auto& l : out.lines) out.width = std::max(out.width, Width(font, size, l));
    out.height = static_cast<int>(out.lines.size()) * out.lineHeight;
    return out;
}

}  // namespace engine
