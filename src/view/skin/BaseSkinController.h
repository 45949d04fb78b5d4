#pragma once
// Skins of pooled scene objects: a template's listed sprite renderers and animators take the
// sprites and controllers of one column of the owner's skin row when the object is handed its
// creation data, and get the template's own look back when it returns to the pool.
//
// The row itself is simulated state (skills pass it on, the weapon's serialized form and the
// room's summon records carry its id), so `Init` runs on every peer and decides `skinRow` from
// the row alone; only the look may fail, and such a failure is logged, never thrown into the
// spawner that called it.

#include <functional>
#include <string>
#include <vector>

#include "battle/characters/CloneData.h"
#include "battle/characters/PlayerNPCPropertyHolder.h"
#include "core/events/IPoolObj.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace view {

using battle::SkinRowPtr;
using SkinList = config::ConfigList<std::string>;
using SkinColumn = std::function<SkinList(const config::SkinConfig::Row&)>;

// A component carrying a skin row.
class ISkinHolder {
public:
    virtual ~ISkinHolder() = default;
    [[nodiscard]] virtual const SkinRowPtr& GetSkinRow() const = 0;
};

class BaseSkinController : public engine::Behaviour, public battle::ISkinController, public core::IPoolObj, public ISkinHolder {
public:
    static void DescribeFields(engine::FieldList<BaseSkinController>& f);

    // Authored on the template, in the order of the skin's lists.
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteRendererArray;
    std::vector<engine::Ref<engine::Animator>> animatorArray;

    SkinRowPtr skinRow;
    [[nodiscard]] const SkinRowPtr& GetSkinRow() const override { return skinRow; }

    void Init(const battle::BaseCloneData& cloneData) override;
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override;

    // The row's effect templates for a bullet of this kind (none without a row).
    [[nodiscard]] virtual std::optional<std::string> BulletMuzzleFlashObjPath() const;
    [[nodiscard]] virtual std::optional<std::string> BulletHitObjPath() const;

    // Entry `index`; a one-entry list answers every index. std::out_of_range past the end.
    static const std::string& GetListItem(const std::vector<std::string>& list, std::size_t index);

    [[nodiscard]] bool Recorded() const { return recorded_; }

protected:
    [[nodiscard]] virtual const SkinColumn& spriteGetFunc() const = 0;
    [[nodiscard]] virtual const SkinColumn& animatorGetFunc() const = 0;

private:
    void ApplyLook(const config::SkinConfig::Row& row);

    bool recorded_ = false;
    std::vector<std::shared_ptr<const engine::Sprite>> baseSpriteArray_;
    std::vector<std::shared_ptr<const engine::AnimatorController>> baseRuntimeAnimatorControllerArray_;
};

}  // namespace view
