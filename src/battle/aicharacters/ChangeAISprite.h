#pragma once
// A character whose sprite follows one of its live values (health, shield, speed or its weapon's
// attack interval) by ranges set on the template. A simulated component: the value is read in
// the synced update; the sprite it picks is only seen.

#include <optional>
#include <string>
#include <vector>

#include "battle/ai/SpecialAIControllers.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle::ai {

class ChangeAISpriteBehaviour final : public sim::TandemBehaviour {
public:
    using SpriteData = ChangeAISpriteController::SpriteData;
    static constexpr const char* kClassName = "ChangeAISpriteController";

    int ModifyType = 0;  // 1 health, 2 shield, 3 speed x 1000, 4 attack interval x 100; 0 off
    std::vector<SpriteData> dataList;
    // When not set on the template: the renderer of the child "Sprite".
    engine::Ref<engine::SpriteRenderer> SpriteRen;

    static void DescribeFields(engine::FieldList<ChangeAISpriteBehaviour>& f);
    static void Register();

    // The value the ranges are matched against; none for a type without one (or no holder).
    [[nodiscard]] std::optional<int> CurrentValue() const;
    void OnSyncedUpdate() override;

protected:
    void Awake() override;
};

}  // namespace battle::ai

namespace engine {

template <>
struct FieldTraits<battle::ai::ChangeAISpriteController::SpriteData> {
    static constexpr std::string_view Name = "SpriteData";
    static void Read(battle::ai::ChangeAISpriteController::SpriteData& v, const nlohmann::json& in, const FieldContext* c);
    static nlohmann::json Write(const battle::ai::ChangeAISpriteController::SpriteData& v, const FieldContext* c);
};

}  // namespace engine
