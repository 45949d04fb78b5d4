#include "view/render/CharacterLooks.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "battle/level/SerializeData.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "view/render/RenderControllers.h"
#include "view/render/ViewBus.h"
#include "battle/skills/SkillServices.h"
#include "view/skin/SkinControllers.h"
#include "view/skin/ViewAssets.h"
#include "view/sorting/SpriteSorting.h"

namespace view {
namespace {

std::map<std::string, CharacterLook>& Looks() {
    static std::map<std::string, CharacterLook> looks;
    return looks;
}

engine::Color ColorOf(const nlohmann::json& j, const std::string& where) {
    engine::Color c;
    if (!j.is_string() || !engine::Color::TryParseHtml(j.get<std::string>(), c)) {
        throw std::invalid_argument(where + ": a colour is \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    return c;
}

// Placeholder art: a shape of the body colour with a darker rim, squashed or stretched per frame.
std::shared_ptr<engine::Texture> Paint(const std::string& name, const std::string& shape, int w, int h, engine::Color body,
                                       float squash, bool flat, bool eyes = true) {
    auto t = engine::Texture::Solid(name, w, h, engine::Color::Clear());
    const engine::Color rim{body.r * 0.55f, body.g * 0.55f, body.b * 0.55f, body.a};
    const float cx = static_cast<float>(w) / 2.0f;
    const float rx = cx, ry = static_cast<float>(h) / 2.0f * squash * (flat ? 0.35f : 1.0f);
    const float cy = static_cast<float>(h) - ry;  // stands on the bottom row
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            float d = 0;
            if (shape == "square") d = std::max(std::abs(dx), std::abs(dy));
            else if (shape == "blob") d = dy < 0 ? std::sqrt(dx * dx + dy * dy) : std::max(std::abs(dx) * 0.9f, std::abs(dy));
            else d = std::sqrt(dx * dx + dy * dy);
            if (d > 1.0f) continue;
            t->SetPixel(x, y, (d > 0.8f ? rim : body).ToRgba8());
        }
    }
    // Two eyes, so that the facing shows.
    if (!flat && eyes) {
        const int ey = static_cast<int>(cy - ry * 0.2f);
        for (int ex : {static_cast<int>(cx + rx * 0.15f), static_cast<int>(cx + rx * 0.5f)}) {
            if (ex >= 0 && ex < w && ey >= 0 && ey < h) t->SetPixel(ex, ey, 0x141414FFu);
        }
    }
    return t;
}

std::shared_ptr<const engine::Sprite> Frame(const std::string& name, const std::string& shape, int w, int h, float ppu,
                                            engine::Color body, float squash, bool flat, bool eyes = true) {
    auto sprite = engine::Sprite::Create(Paint(name, shape, w, h, body, squash, flat, eyes), {0, 0, w, h}, {0.5f, 0.2f}, ppu);
    sprite->name = name;
    engine::SpriteLibrary::Register(sprite);
    return sprite;
}

// What a look's frames are cut from: a packed picture drawn at width x height pixels (the
// picture's own size, or for a skin the hero's own height), or without one the painted shape.
struct FrameArt {
    std::shared_ptr<const engine::Sprite> picture;
    int width = 0, height = 0;
    float ppu = 32.0f;
};

// A frame cut from a packed picture (a sprite of an atlas sheet), scaled to the art's size by
// the nearest pixel: squashed towards its bottom row or, for a dead body, laid flat; tinted by
// the state's own colour when it has one.
std::shared_ptr<const engine::Sprite> PictureFrame(const std::string& name, const FrameArt& art, float squash, bool flat,
                                                   const engine::Color* tint) {
    const engine::RectInt r = art.picture->Rect();
    const engine::Texture& sheet = *art.picture->GetTexture();
    const int w = art.width, h = art.height;
    auto t = engine::Texture::Solid(name, w, h, engine::Color::Clear());
    const float sy = std::max(0.05f, squash * (flat ? 0.35f : 1.0f));
    for (int y = 0; y < h; ++y) {
        // Row y of the frame shows row sourceY of the picture, both counted from the bottom.
        const int fromBottom = h - 1 - y;
        const int rowFromBottom = static_cast<int>(static_cast<float>(fromBottom) / sy);
        if (rowFromBottom >= h) continue;
        const int sourceY = r.y + r.height - 1 - (2 * rowFromBottom + 1) * r.height / (2 * h);
        for (int x = 0; x < w; ++x) {
            engine::Color c = engine::Color::FromRgba8(sheet.Pixel(r.x + (2 * x + 1) * r.width / (2 * w), sourceY));
            if (tint) c = c * engine::Color{0.5f + 0.5f * tint->r, 0.5f + 0.5f * tint->g, 0.5f + 0.5f * tint->b, 1.0f};
            t->SetPixel(x, y, c.ToRgba8());
        }
    }
    auto sprite = engine::Sprite::Create(t, {0, 0, w, h}, {0.5f, 0.2f}, art.ppu);
    sprite->name = name;
    engine::SpriteLibrary::Register(sprite);
    return sprite;
}

// The body's own art: its packed picture when the content has it (content without its atlas
// sheets, as in the view's own tests, has none).
FrameArt BodyArt(const nlohmann::json& body) {
    FrameArt art;
    if (body.contains("picture")) art.picture = engine::SpriteLibrary::Find(body.at("picture").get<std::string>());
    if (art.picture) {
        art.width = art.picture->Rect().width;
        art.height = art.picture->Rect().height;
    }
    art.ppu = body.value("picturePpu", 32.0f);
    return art;
}

// A skin's picture drawn as tall as the hero's own frames, whatever its resolution (the
// showcase pictures are eight times the battle's); without it the hero's own art.
FrameArt SkinArt(const std::string& picture, const FrameArt& own, const nlohmann::json& body) {
    FrameArt art = own;
    const auto found = engine::SpriteLibrary::Find(picture);
    if (!found || found->Rect().height <= 0) return art;
    art.picture = found;
    art.height = own.picture ? own.height : body.value("height", 16);
    art.width = std::max(1, (found->Rect().width * art.height + found->Rect().height / 2) / found->Rect().height);
    if (!own.picture) art.ppu = body.value("ppu", 16.0f);
    return art;
}

// The standard controller of a character: one state per state value, entered whenever "param"
// holds it; clips stretched through their speed parameters. Frames are named
// "<framePrefix>/<clip>_<i>" and drawn from `art` (the painted body without its picture).
std::shared_ptr<engine::AnimatorController> BuildController(const std::string& name, const std::string& framePrefix,
                                                            const nlohmann::json& body, const nlohmann::json& states,
                                                            const FrameArt& art) {
    const std::string shape = body.value("shape", "disc");
    const int w = body.value("width", 16), h = body.value("height", 16);
    const float ppu = body.value("ppu", 16.0f);
    const engine::Color color = ColorOf(body.at("color"), name + " body");
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = name;
    c->parameters.push_back({"param", engine::AnimatorParameterType::Int});
    c->parameters.push_back({"BeHit", engine::AnimatorParameterType::Trigger});
    engine::AnimatorLayer layer;
    struct Entry {
        std::string state;
        int value;
    };
    std::vector<Entry> entries;
    for (const auto& s : states) {
        const std::string clipName = s.at("clip").get<std::string>();
        const auto value = AnimatorParamOf(clipName);
        if (!value) throw std::invalid_argument(name + ": clip " + clipName + " names no animator state");
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = clipName;
        clip->length = s.value("length", 0.6f);
        clip->loop = s.value("loop", true);
        const int frames = s.value("frames", 2);
        const engine::Color tint = s.contains("color") ? ColorOf(s.at("color"), name + " " + clipName) : color;
        for (int f = 0; f < frames; ++f) {
            const float phase = static_cast<float>(f) / static_cast<float>(std::max(1, frames));
            const float squash = 1.0f - s.value("squash", 0.08f) * std::sin(phase * 6.2831853f);
            const std::string frameName = framePrefix + "/" + clipName + "_" + std::to_string(f);
            if (art.picture) {
                const engine::Color stateTint = s.contains("color") ? tint : engine::Color::White();
                c->clipFrames[clipName].push_back(PictureFrame(frameName, art, squash, clipName == "Dead",
                                                               s.contains("color") ? &stateTint : nullptr));
            } else {
                c->clipFrames[clipName].push_back(Frame(frameName, shape, w, h, ppu, tint, squash, clipName == "Dead"));
            }
        }
        engine::AnimatorState state;
        state.name = clipName;
        state.clip = clip;
        if (s.contains("speed")) {
            state.speedParameter = s.at("speed").get<std::string>();
            c->parameters.push_back({state.speedParameter, engine::AnimatorParameterType::Float, 1.0f});
        }
        layer.states.push_back(std::move(state));
        entries.push_back({clipName, *value});
    }
    for (auto& st : layer.states) {
        for (const Entry& e : entries) {
            if (e.state == st.name) continue;
            st.transitions.push_back({e.state, {{"param", engine::ConditionMode::Equals, static_cast<float>(e.value)}}, std::nullopt});
        }
    }
    c->layers.push_back(std::move(layer));
    c->Validate();
    return c;
}

const std::shared_ptr<const engine::Sprite>& FirstFrame(const engine::AnimatorController& c) {
    return c.clipFrames.at(c.layers.front().states.front().name).front();
}

// Names under which rows ask for a controller's first frame.
void RegisterAliases(const engine::AnimatorController& c, const nlohmann::json& names) {
    const auto& first = FirstFrame(c);
    for (const auto& alias : names) {
        auto named = engine::Sprite::Create(first->GetTexture(), first->Rect(), first->Pivot(), first->PixelsPerUnit());
        named->name = alias.get<std::string>();
        engine::SpriteLibrary::Register(named);
    }
}

}  // namespace

void CharacterLooks::LoadSprites(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text);
    for (const auto& s : j.value("sprites", nlohmann::json::array())) {
        const std::string name = s.at("name").get<std::string>();
        // A packed picture when the content has it, else the painted stand-in.
        if (s.contains("picture")) {
            if (const auto picture = engine::SpriteLibrary::Find(s.at("picture").get<std::string>())) {
                auto named = engine::Sprite::Create(picture->GetTexture(), picture->Rect(), {0.5f, 0.5f}, s.value("picturePpu", 32.0f));
                named->name = name;
                engine::SpriteLibrary::Register(named);
                continue;
            }
        }
        Frame(name, s.value("shape", "disc"), s.value("width", 16), s.value("height", 8), s.value("ppu", 16.0f),
              ColorOf(s.at("color"), name), 1.0f, false, s.value("eyes", true));
    }
}

void CharacterLooks::Load(const std::string& text) {
    LoadSprites(text);
    const nlohmann::json j = nlohmann::json::parse(text);
    std::map<std::string, CharacterLook> looks;
    std::map<std::string, std::string> skinOwners;  // skin controller -> the character listing it
    for (const auto& [row, c] : j.at("characters").items()) {
        CharacterLook look;
        look.controller = c.value("controller", look.controller);
        look.scale = c.value("scale", 1.0f);
        look.animator = "Character/" + row;
        const nlohmann::json& body = c.at("body");
        const FrameArt own = BodyArt(body);
        auto controller = BuildController(row, look.animator, body, c.at("states"), own);
        look.sprite = FirstFrame(*controller)->name;
        // The body sprites object-template rows name for this character: its first frame.
        RegisterAliases(*controller, c.value("rowSprites", nlohmann::json::array()));
        ViewAssets::RegisterController(look.animator, controller);
        // Its skins: the same states drawn from each skin's picture, under the controller name
        // the skin row gives, and the skin row's sprites as their first frames.
        const nlohmann::json skins = c.value("skins", nlohmann::json::object());
        for (const auto& [name, skin] : skins.items()) {
            if (const auto [it, fresh] = skinOwners.emplace(name, row); !fresh) {
                throw std::invalid_argument(row + ": skin " + name + " is already the skin of " + it->second);
            }
            auto skinController = BuildController(name, name, body, c.at("states"), SkinArt(skin.at("picture").get<std::string>(), own, body));
            RegisterAliases(*skinController, skin.value("rowSprites", nlohmann::json::array()));
            ViewAssets::RegisterController(name, skinController);
            look.skins.push_back(name);
        }
        looks[row] = std::move(look);
    }
    Looks() = std::move(looks);
}

void CharacterLooks::Clear() { Looks().clear(); }

const CharacterLook* CharacterLooks::Find(const std::string& propertyRow) {
    const auto it = Looks().find(propertyRow);
    return it == Looks().end() ? nullptr : &it->second;
}

bool CharacterLooks::Dress(battle::PropertyHolder& holder) {
    engine::GameObject& root = holder.GetGameObject();
    if (root.IsTemplate() || root.Find(BaseCharacterRenderController::RenderObjectName)) return false;
    const CharacterLook* look = Find(holder.propertyConfigId);
    if (!look) return false;
    engine::World& world = root.GetWorld();
    engine::GameObject& render = world.CreateObject(BaseCharacterRenderController::RenderObjectName);
    render.SetParent(&root, false);
    engine::GameObject& sprite = world.CreateObject("Sprite");
    sprite.SetParent(&render, false);
    sprite.GetTransform().SetLocalScale({look->scale, look->scale, 1});
    auto& r = sprite.AddComponent<engine::SpriteRenderer>();
    r.sprite = ViewAssets::Get().LoadSprite(look->sprite);
    SpriteSortingLayerUtil::SetSpriteSortingLayer(r, SpriteSortingLayer::Default);
    auto& sorter = sprite.AddComponent<SpriteRendererSortingLayer>();
    sorter.referenceTra = &root;
    sorter.SetIsStatic(false);
    auto& animator = sprite.AddComponent<engine::Animator>();
    animator.SetController(ViewAssets::Get().LoadAnimatorController(look->animator));
    if (!look->skins.empty()) {
        // On the root, where the hub looks for it; made before the hub's synced start.
        auto& skin = root.AddComponent<PlayerSkinController>();
        skin.spriteRendererArray.emplace_back(&r);
        skin.animatorArray.emplace_back(&animator);
    }
    root.AddComponent<SpriteHeightSystem>();
    auto& controller = dynamic_cast<BaseCharacterRenderController&>(root.AddComponent(look->controller));
    holder.AddProcess(controller);
    return true;
}

void CharacterLooks::Install() {
    RegisterSortingClasses();
    RegisterRenderClasses();
    SpriteSortingLayerUtil::DefineEngineLayers();
    ConnectSkillEvents();
    InstallShieldViews();
    battle::PropertyHolder::onCreatedForView = [](battle::PropertyHolder& holder) {
        if (dressFilter && !dressFilter(holder)) return;
        Guarded("character look", [&holder] { Dress(holder); });
    };
}

void CharacterLooks::Uninstall() {
    battle::PropertyHolder::onCreatedForView = nullptr;
    UninstallShieldViews();
    battle::skills::SkillWorld::viewUseEvent = nullptr;
    battle::skills::SkillWorld::viewContainerEvent = nullptr;
}

}  // namespace view
