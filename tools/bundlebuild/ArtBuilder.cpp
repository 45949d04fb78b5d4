#include "ArtBuilder.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/engine/AssetStore.h"
#include "platform/render/Sprite.h"
#include "platform/window/Png.h"

namespace contentbuild {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBBAA, row 0 at the top
};

json ReadMapping(const fs::path& mapping) {
    const std::optional<std::string> text = engine::ReadWholeFile(mapping);
    if (!text) throw std::runtime_error(mapping.string() + ": cannot read");
    // A name twice in one object (two atlases of one name, as merges make them) would keep only
    // the last silently: refuse it by name.
    std::vector<std::set<std::string>> keys;
    std::string twice;
    const json::parser_callback_t once = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) keys.emplace_back();
        else if (event == json::parse_event_t::object_end) keys.pop_back();
        else if (event == json::parse_event_t::key && !keys.back().insert(parsed.get<std::string>()).second && twice.empty())
            twice = parsed.get<std::string>();
        return true;
    };
    json m;
    try {
        m = json::parse(*text, once);
    } catch (const json::exception& e) {
        throw std::runtime_error(mapping.string() + ": not valid JSON: " + e.what());
    }
    if (!twice.empty()) throw std::runtime_error(mapping.string() + ": \"" + twice + "\" is named twice in one object");
    return m;
}

// The names of one entry: "name" with "{0}" replaced by each number of "range" [first, last].
std::vector<std::pair<std::string, int>> EntryNames(const json& entry) {
    const std::string name = entry.at("name").get<std::string>();
    std::vector<std::pair<std::string, int>> names;
    if (!entry.contains("range")) {
        names.emplace_back(name, 0);
        return names;
    }
    const int first = entry["range"].at(0).get<int>();
    const int last = entry["range"].at(1).get<int>();
    const auto at = name.find("{0}");
    if (at == std::string::npos) throw std::runtime_error("art: \"" + name + "\" has a range but no {0}");
    for (int i = first; i <= last; ++i) {
        std::string n = name;
        n.replace(at, 3, std::to_string(i));
        names.emplace_back(n, i - first);
    }
    return names;
}

class Sources {
public:
    explicit Sources(const json& sources) : sources_(sources) {}
    ~Sources() {
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
        if (ttf_) TTF_Quit();
    }
    Sources(const Sources&) = delete;
    Sources& operator=(const Sources&) = delete;

    const engine::Texture& Sheet(const std::string& source, const std::string& file) {
        const std::string key = source + "/" + file;
        if (auto it = sheets_.find(key); it != sheets_.end()) return *it->second;
        const json& s = Source(source);
        const fs::path path = fs::path(s.at("dir").get<std::string>()) / file;
        Require(path, s);
        sheets_[key] = engine::LoadPng(path.string());
        return *sheets_[key];
    }

    TTF_Font* Font(const std::string& source, int size) {
        const std::string key = source + "@" + std::to_string(size);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        const json& s = Source(source);
        const fs::path path = s.at("file").get<std::string>();
        Require(path, s);
        if (!ttf_) {
            if (TTF_Init() != 0) throw std::runtime_error(std::string("art: SDL_ttf: ") + TTF_GetError());
            ttf_ = true;
        }
        TTF_Font* font = TTF_OpenFont(path.string().c_str(), size);
        if (font == nullptr) throw std::runtime_error(path.string() + ": " + TTF_GetError());
        fonts_[key] = font;
        return font;
    }

private:
    const json& Source(const std::string& source) const {
        if (!sources_.contains(source)) throw std::runtime_error("art: no source \"" + source + "\"");
        return sources_[source];
    }
    static void Require(const fs::path& path, const json& s) {
        if (!fs::exists(path)) {
            throw std::runtime_error(path.string() + " is missing: install the Debian package " +
                                     s.at("package").get<std::string>() + " (scripts/install-deps.sh)");
        }
    }

    const json& sources_;
    std::map<std::string, std::shared_ptr<engine::Texture>> sheets_;
    std::map<std::string, TTF_Font*> fonts_;
    bool ttf_ = false;
};

std::uint8_t Channel(std::uint32_t p, int shift) { return static_cast<std::uint8_t>((p >> shift) & 0xFF); }

// Source-over blend of src onto dst, both 0xRRGGBBAA.
std::uint32_t Over(std::uint32_t dst, std::uint32_t src) {
    const float sa = Channel(src, 0) / 255.0f;
    const float da = Channel(dst, 0) / 255.0f;
    const float oa = sa + da * (1 - sa);
    if (oa <= 0) return 0;
    std::uint32_t out = 0;
    for (int shift : {24, 16, 8}) {
        const float c = (Channel(src, shift) * sa + Channel(dst, shift) * da * (1 - sa)) / oa;
        out |= static_cast<std::uint32_t>(std::clamp(c + 0.5f, 0.0f, 255.0f)) << shift;
    }
    return out | static_cast<std::uint32_t>(oa * 255.0f + 0.5f);
}

Picture Cut(Sources& sources, const json& tile, int index, const json& step, int scale, const std::string& label) {
    const std::string source = tile.at(0).get<std::string>();
    const engine::Texture& sheet = sources.Sheet(source, tile.at(1).get<std::string>());
    int x = tile.at(2).get<int>();
    int y = tile.at(3).get<int>();
    const int w = tile.at(4).get<int>();
    const int h = tile.at(5).get<int>();
    if (step.is_array()) {
        x += step.at(0).get<int>() * index;
        y += step.at(1).get<int>() * index;
    }
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > sheet.Width() || y + h > sheet.Height()) {
        throw std::runtime_error("art: " + label + ": the rectangle lies outside " + tile.at(1).get<std::string>());
    }
    Picture p{w * scale, h * scale, {}};
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int py = 0; py < p.height; ++py) {
        for (int px = 0; px < p.width; ++px) p.pixels[static_cast<std::size_t>(py) * p.width + px] = sheet.Pixel(x + px / scale, y + py / scale);
    }
    return p;
}

Picture Glyph(Sources& sources, const json& glyph, const json& entry, Picture under, const std::string& label) {
    const int size = entry.value("size", under.width > 0 ? under.width : 64);
    TTF_Font* font = sources.Font(glyph.at(0).get<std::string>(), size);
    const auto code = static_cast<Uint32>(std::stoul(glyph.at(1).get<std::string>(), nullptr, 16));
    if (!TTF_GlyphIsProvided32(font, code)) throw std::runtime_error("art: " + label + ": the font has no glyph " + glyph.at(1).get<std::string>());
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, code, SDL_Color{255, 255, 255, 255});
    if (raw == nullptr) throw std::runtime_error("art: " + label + ": " + TTF_GetError());
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (s == nullptr) throw std::runtime_error("art: " + label + ": " + SDL_GetError());
    engine::Color colour = engine::Color::White();
    if (entry.contains("color") && !engine::Color::TryParseHtml(entry["color"].get<std::string>(), colour)) {
        SDL_FreeSurface(s);
        throw std::runtime_error("art: " + label + ": bad colour");
    }
    if (under.width == 0) under = Picture{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, 0)};
    const int ox = (under.width - s->w) / 2;
    const int oy = (under.height - s->h) / 2;
    const std::uint32_t tint = colour.ToRgba8();
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const int tx = ox + x;
            const int ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= under.width || ty >= under.height) continue;
            const std::uint8_t a = row[x * 4 + 3];
            if (a == 0) continue;
            const std::uint32_t src = (tint & 0xFFFFFF00u) | static_cast<std::uint32_t>(a * Channel(tint, 0) / 255);
            std::uint32_t& dst = under.pixels[static_cast<std::size_t>(ty) * under.width + tx];
            dst = Over(dst, src);
        }
    }
    SDL_FreeSurface(s);
    return under;
}

struct Placed {
    std::string name;
    Picture picture;
    int x = 0;
    int y = 0;
    json border;
    int ppu = 100;
};

void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error(file.string() + ": cannot write");
}

// A composed picture: layers drawn in order on a canvas of "size" (clear, or filled with
// "background"), each a tile or glyph as the atlases' entries are, optionally multiplied by
// "tint", confined to "area" [x, y, width, height] (the canvas when absent) and there repeated
// (with "spacing" [dx, dy] between the copies), placed with its top left at "at" [x, y], or
// centred. Composing lets a large picture keep its tiles at their own pixel size.
Picture Compose(Sources& sources, const json& spec, const std::string& label) {
    const int width = spec.at("size").at(0).get<int>();
    const int height = spec.at("size").at(1).get<int>();
    if (width <= 0 || height <= 0) throw std::runtime_error("art: " + label + ": bad size");
    engine::Color background{0.0f, 0.0f, 0.0f, 0.0f};
    if (spec.contains("background") && !engine::Color::TryParseHtml(spec["background"].get<std::string>(), background)) {
        throw std::runtime_error("art: " + label + ": bad background colour");
    }
    Picture canvas{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, background.ToRgba8())};
    for (const json& layer : spec.at("layers")) {
        Picture p;
        if (layer.contains("tile")) p = Cut(sources, layer["tile"], 0, json(), layer.value("scale", 1), label);
        if (layer.contains("glyph")) p = Glyph(sources, layer["glyph"], layer, std::move(p), label);
        if (p.width == 0) throw std::runtime_error("art: " + label + ": a layer has neither a tile nor a glyph");
        if (layer.contains("tint")) {
            engine::Color tint = engine::Color::White();
            if (!engine::Color::TryParseHtml(layer["tint"].get<std::string>(), tint)) throw std::runtime_error("art: " + label + ": bad tint");
            const std::uint32_t t = tint.ToRgba8();
            for (std::uint32_t& px : p.pixels) {
                std::uint32_t out = 0;
                for (int shift : {24, 16, 8, 0}) out |= static_cast<std::uint32_t>(Channel(px, shift) * Channel(t, shift) / 255) << shift;
                px = out;
            }
        }
        int ax = 0, ay = 0, aw = width, ah = height;
        if (layer.contains("area")) {
            const json& a = layer["area"];
            ax = a.at(0).get<int>();
            ay = a.at(1).get<int>();
            aw = a.at(2).get<int>();
            ah = a.at(3).get<int>();
            if (aw <= 0 || ah <= 0 || ax < 0 || ay < 0 || ax + aw > width || ay + ah > height) {
                throw std::runtime_error("art: " + label + ": an area lies outside the picture");
            }
        }
        const bool repeat = layer.value("repeat", false);
        const json spacing = layer.value("spacing", json::array({0, 0}));
        const int periodX = p.width + spacing.at(0).get<int>();
        const int periodY = p.height + spacing.at(1).get<int>();
        if (periodX <= 0 || periodY <= 0) throw std::runtime_error("art: " + label + ": a spacing overlaps the copies");
        const json at = layer.value("at", json());
        const int ox = at.is_array() ? at.at(0).get<int>() : repeat ? 0 : (aw - p.width) / 2;
        const int oy = at.is_array() ? at.at(1).get<int>() : repeat ? 0 : (ah - p.height) / 2;
        for (int y = 0; y < ah; ++y) {
            for (int x = 0; x < aw; ++x) {
                int px = x - ox;
                int py = y - oy;
                if (repeat) {
                    px = ((px % periodX) + periodX) % periodX;
                    py = ((py % periodY) + periodY) % periodY;
                }
                if (px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
                std::uint32_t& dst = canvas.pixels[static_cast<std::size_t>(ay + y) * width + ax + x];
                dst = Over(dst, p.pixels[static_cast<std::size_t>(py) * p.width + px]);
            }
        }
    }
    return canvas;
}

// A picture of its own (a texture in no atlas), composed as above.
void BuildTexture(Sources& sources, const json& texture, const fs::path& generated) {
    const std::string path = texture.at("path").get<std::string>();
    const Picture p = Compose(sources, texture, path);
    engine::Texture canvas(path, p.width, p.height, p.pixels);
    const fs::path file = generated / (path + ".png");
    fs::create_directories(file.parent_path());
    if (!engine::SavePng(canvas, file.string())) throw std::runtime_error("art: cannot write " + file.string());
}

}  // namespace

std::set<std::string> MappedSpritePaths(const fs::path& mapping) {
    const json m = ReadMapping(mapping);
    std::set<std::string> paths;
    for (const auto& [atlas, entries] : m.at("atlases").items()) {
        for (const json& entry : entries) {
            for (const auto& [name, index] : EntryNames(entry)) paths.insert(atlas + "/" + name);
        }
    }
    return paths;
}

void BuildArt(const fs::path& mapping, const fs::path& generated) {
    const json m = ReadMapping(mapping);
    Sources sources(m.at("sources"));
    constexpr int kSheetWidth = 1024;
    constexpr int kPad = 2;
    for (const auto& [atlas, entries] : m.at("atlases").items()) {
        std::vector<Placed> placed;
        std::set<std::string> seen;
        for (const json& entry : entries) {
            for (const auto& [name, index] : EntryNames(entry)) {
                const std::string label = atlas + "/" + name;
                if (!seen.insert(name).second) throw std::runtime_error("art: " + label + " is mapped twice");
                const int scale = entry.value("scale", 1);
                Picture p;
                if (entry.contains("layers")) {
                    p = Compose(sources, entry, label);
                } else {
                    if (entry.contains("tile")) p = Cut(sources, entry["tile"], index, entry.value("step", json()), scale, label);
                    if (entry.contains("glyph")) p = Glyph(sources, entry["glyph"], entry, std::move(p), label);
                }
                if (p.width == 0) throw std::runtime_error("art: " + label + " has neither a tile nor a glyph");
                Placed pl;
                pl.name = name;
                pl.picture = std::move(p);
                pl.border = entry.value("border", json::array({0, 0, 0, 0}));
                pl.ppu = entry.value("ppu", 100);
                placed.push_back(std::move(pl));
            }
        }
        // Shelf packing, tallest first, so that the sheet stays small.
        std::vector<Placed*> order;
        for (Placed& p : placed) order.push_back(&p);
        std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) { return a->picture.height > b->picture.height; });
        int x = 0, y = 0, shelf = 0;
        for (Placed* p : order) {
            if (p->picture.width > kSheetWidth) throw std::runtime_error("art: " + atlas + "/" + p->name + " is wider than a sheet");
            if (x + p->picture.width > kSheetWidth) {
                x = 0;
                y += shelf + kPad;
                shelf = 0;
            }
            p->x = x;
            p->y = y;
            x += p->picture.width + kPad;
            shelf = std::max(shelf, p->picture.height);
        }
        const int height = std::max(1, y + shelf);
        engine::Texture sheet(atlas, kSheetWidth, height, std::vector<std::uint32_t>(static_cast<std::size_t>(kSheetWidth) * height, 0));
        json index = {{"texture", "Assets.Resources.Atlas." + atlas + ".png"}, {"sprites", json::array()}};
        json children = json::array();
        for (const Placed& p : placed) {
            for (int py = 0; py < p.picture.height; ++py) {
                for (int px = 0; px < p.picture.width; ++px) {
                    sheet.SetPixel(p.x + px, p.y + py, p.picture.pixels[static_cast<std::size_t>(py) * p.picture.width + px]);
                }
            }
            index["sprites"].push_back({{"name", atlas + "/" + p.name},
                                        {"rect", {p.x, p.y, p.picture.width, p.picture.height}},
                                        {"border", p.border},
                                        {"ppu", p.ppu}});
            children.push_back({{"name", p.name},
                                {"components", json::array({{{"type", "SpriteRenderer"}, {"fields", {{"sprite", atlas + "/" + p.name}}}}})}});
        }
        fs::create_directories(generated / "Atlas");
        if (!engine::SavePng(sheet, (generated / "Atlas" / (atlas + ".png")).string())) {
            throw std::runtime_error("art: cannot write the sheet of " + atlas);
        }
        WriteText(generated / "Atlas" / (atlas + ".json"), index.dump(1));
        WriteText(generated / "Prefab" / "Atlas" / (atlas + ".prefab"), json{{"name", atlas}, {"children", children}}.dump(1));
    }
    if (m.contains("textures")) {
        for (const json& texture : m["textures"]) BuildTexture(sources, texture, generated);
    }
}

}  // namespace contentbuild
