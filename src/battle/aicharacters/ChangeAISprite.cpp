/*
 * Swaps a character's sprite by comparing one of its live values with a list of ranges. Awake
 * settles which renderer to use, and each synced update asks CurrentValue for the number
 * ModifyType selects, then walks dataList with it. A value that can't be read, or that falls in no
 * range, leaves the sprite as it was. The field traits at the end carry the range entries between
 * JSON and memory.
 */
#include "battle/aicharacters/ChangeAISprite.h"

#include "battle/characters/BaseHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/weapons/BaseWeapon.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/log/Logger.h"
#include "view/skin/ViewAssets.h"

namespace battle::ai {

using sim::FP;

void ChangeAISpriteBehaviour::DescribeFields(engine::FieldList<ChangeAISpriteBehaviour>& f) {
    f.Add("ModifyType", &ChangeAISpriteBehaviour::ModifyType)
        .Add("dataList", &ChangeAISpriteBehaviour::dataList)
        .Add("SpriteRen", &ChangeAISpriteBehaviour::SpriteRen);
}

// Looks the name up first, so calling it again doesn't register the class twice.
void ChangeAISpriteBehaviour::Register() {
    auto& classes = engine::ComponentRegistry::Global();
    if (!classes.Find(kClassName)) classes.Register<ChangeAISpriteBehaviour>(kClassName);
}

// A renderer set on the template wins over the child. With neither, SpriteRen stays empty and the
// synced update changes nothing.
void ChangeAISpriteBehaviour::Awake() {
    if (SpriteRen) return;
    if (engine::GameObject* sprite = GetGameObject().Find("Sprite")) SpriteRen = sprite->GetComponent<engine::SpriteRenderer>();
}

std::optional<int> ChangeAISpriteBehaviour::CurrentValue() const {
    const engine::GameObject& o = GetGameObject();
    switch (ModifyType) {
        case 1:
        case 2: {
            const auto* health = o.GetComponent<BaseHealth>();
            if (!health) return std::nullopt;
            return ModifyType == 1 ? health->curHP() : health->curShield();
        }
        case 3: {
            const auto* holder = o.GetComponent<PropertyHolder>();
            if (!holder) return std::nullopt;
            // A speed of 2.5 gives 2500, so the ranges for this type are written in thousandths.
            return FP::Round(holder->GetSpeed() * FP(1000)).AsInt();
        }
        case 4: {
            const auto* equipment = o.GetComponent<equipment::EquipmentManager>();
            const weapons::BaseWeapon* weapon = equipment ? equipment->currentWeapon() : nullptr;
            if (!weapon) return std::nullopt;
            // Hundredths, scaled back by the single-precision 0.01 as fixed point and truncated.
            static const FP hundredth = FP::FromFloat(0.01f);
            // An interval of 1.5 becomes 150 here and 1 on return, so the ranges for this type are
            // matched against whole units.
            const int hundredths = FP::Round(weapon->attackInterval() * FP(100)).AsInt();
            return (FP(hundredths) * hundredth).AsInt();
        }
        default:
            return std::nullopt;
    }
}

void ChangeAISpriteBehaviour::OnSyncedUpdate() {
    if (ModifyType <= 0) return;
    if (ModifyType > 4) {
        // Logged again on each update for as long as the type stays above 4.
        engine::Logger::Error("没有" + std::to_string(ModifyType) + "类型实现");
        return;
    }
    const std::optional<int> value = CurrentValue();
    if (!value) return;
    engine::SpriteRenderer* renderer = SpriteRen.Get();
    // In list order: the last entry holding the value wins.
    for (const SpriteData& d : dataList) {
        // Both ends count: with ranges 0 to 50 and 50 to 100, a value of 50 ends on the second
        // entry's sprite.
        if (d.MinValue <= *value && *value <= d.MaxValue && renderer) renderer->sprite = view::ViewAssets::Get().LoadSprite(d.SpritePath);
    }
}

}  // namespace battle::ai

namespace engine {

// Fills a fresh entry and assigns it last, so a field that throws leaves v untouched. A missing
// key keeps SpriteData's default.
void FieldTraits<battle::ai::ChangeAISpriteController::SpriteData>::Read(battle::ai::ChangeAISpriteController::SpriteData& v,
                                                                          const nlohmann::json& in, const FieldContext* c) {
    if (!in.is_object()) detail::ThrowExpected("a sprite range object", in);
    battle::ai::ChangeAISpriteController::SpriteData out;
    if (in.contains("MinValue")) FieldTraits<int>::Read(out.MinValue, in.at("MinValue"), c);
    if (in.contains("MaxValue")) FieldTraits<int>::Read(out.MaxValue, in.at("MaxValue"), c);
    if (in.contains("SpritePath")) FieldTraits<std::string>::Read(out.SpritePath, in.at("SpritePath"), c);
    v = out;
}

nlohmann::json FieldTraits<battle::ai::ChangeAISpriteController::SpriteData>::Write(
    const battle::ai::ChangeAISpriteController::SpriteData& v, const FieldContext*) {
    return {{"MinValue", v.MinValue}, {"MaxValue", v.MaxValue}, {"SpritePath", v.SpritePath}};
}

}  // namespace engine
