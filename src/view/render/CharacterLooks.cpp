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

// A frame cut from a packed picture (a sprite of an atlas sheet): squashed towards its bottom row
// or, for a dead body, laid flat; tinted by the state's own colour when it has one.
std::shared_ptr<const engine::Sprite> PictureFrame(const std::string& name, const engine::Sprite& picture, float ppu, float squash, bool flat,
                                                   const engine::Color* tint) {
    const engine::RectInt r = picture.Rect();
    const engine::Texture& sheet = *picture.GetTexture();
    auto t = engine::Texture::Solid(name, r.width, r.height, engine::Color::Clear());
    const float sy = std::max(0.05f, squash * (flat ? 0.35f : 1.0f));
    for (int y = 0; y < r.height; ++y) {
        // Row y of the frame shows row sourceY of the picture, both counted from the bottom.
        const int fromBottom = r.height - 1 - y;
        const int sourceFromBottom = static_cast<int>(static_cast<float>(fromBottom) / sy);
        if (sourceFromBottom >= r.height) continue;
        const int sourceY = r.y + r.height - 1 - sourceFromBottom;
        for (int x = 0; x < r.width; ++x) {
            engine::Color c = engine::Color::FromRgba8(sheet.Pixel(r.x + x, sourceY));
            if (tint) c = c * engine::Color{0.5f + 0.5f * tint->r, 0.5f + 0.5f * tint->g, 0.5f + 0.5f * tint->b, 1.0f};
            t->SetPixel(x, y, c.ToRgba8());
        }
    }
    auto sprite = engine::Sprite::Create(t, {0, 0, r.width, r.height}, {0.5f, 0.2f}, ppu);
    sprite->name = name;
    engine::SpriteLibrary::Register(sprite);
    return sprite;
}

// The standard controller of a character: one state per state value, entered whenever "param"
// holds it; clips stretched through their speed parameters.
std::shared_ptr<engine::AnimatorController> BuildController(const std::string& name, const nlohmann::json& body,
                                                            const nlohmann::json& states) {
    const std::string shape = body.value("shape", "disc");
    const int w = body.value("width", 16), h = body.value("height", 16);
    const float ppu = body.value("ppu", 16.0f);
    const engine::Color color = ColorOf(body.at("color"), name + " body");
    // A body with a picture the content packed shows it; without the picture (content without
    // its atlas sheets, as in the view's own tests) the painted shape stands in.
    const std::shared_ptr<const engine::Sprite> picture =
        body.contains("picture") ? engine::SpriteLibrary::Find(body.at("picture").get<std::string>()) : nullptr;
    const float picturePpu = body.value("picturePpu", 32.0f);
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
            const std::string frameName = "Character/" + name + "/" + clipName + "_" + std::to_string(f);
            if (picture) {
                const engine::Color stateTint = s.contains("color") ? tint : engine::Color::White();
                c->clipFrames[clipName].push_back(PictureFrame(frameName, *picture, picturePpu, squash, clipName == "Dead",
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
    for (const auto& [row, c] : j.at("characters").items()) {
        CharacterLook look;
        look.controller = c.value("controller", look.controller);
        look.scale = c.value("scale", 1.0f);
        look.animator = "Character/" + row;
        auto controller = BuildController(row, c.at("body"), c.at("states"));
        const auto& first = controller->clipFrames.at(controller->layers.front().states.front().name).front();
        look.sprite = first->name;
        // The body sprites object-template rows name for this character: its first frame.
        for (const auto& alias : c.value("rowSprites", nlohmann::json::array())) {
            auto named = engine::Sprite::Create(first->GetTexture(), first->Rect(), first->Pivot(), first->PixelsPerUnit());
            named->name = alias.get<std::string>();
            engine::SpriteLibrary::Register(named);
        }
        ViewAssets::RegisterController(look.animator, controller);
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
