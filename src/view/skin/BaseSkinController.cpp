/*
 * Gives a pooled object its skin and takes it off again. Init accepts or rejects the row of the
 * creation data, saves the template's look once, then lets ApplyLook load sprites and animator
 * controllers from the columns the subclass selects. ResetObj writes the saved look back. The
 * saved arrays run parallel to the authored ones, index by index.
 */
#include "view/skin/BaseSkinController.h"

#include <stdexcept>

#include "platform/log/Logger.h"
#include "view/skin/ViewAssets.h"

namespace view {

void BaseSkinController::DescribeFields(engine::FieldList<BaseSkinController>& f) {
    f.Add("spriteRendererArray", &BaseSkinController::spriteRendererArray)
        .Add("animatorArray", &BaseSkinController::animatorArray);
}

const std::string& BaseSkinController::GetListItem(const std::vector<std::string>& list, std::size_t index) {
    // Comes before the range check: a list of one name answers index 2 with that name, while a
    // list of two throws for it.
    if (list.size() == 1) return list.front();
    if (index >= list.size()) {
        throw std::out_of_range("skin list has " + std::to_string(list.size()) + " entries, asked for entry " +
                                std::to_string(index));
    }
    return list[index];
}

void BaseSkinController::Init(const battle::BaseCloneData& cloneData) {
    const SkinRowPtr& row = cloneData.skinRow;
    if (!row || !spriteGetFunc()(*row)) {
        // Drops a row left from an earlier use. The look is not touched, so it counts on ResetObj
        // having run.
        skinRow = nullptr;
        return;
    }
    skinRow = row;
    // Only the first accepted row records. A later call may find a skin in place and would save
    // that as the template's look.
    if (!recorded_) {
        recorded_ = true;
        for (const auto& r : spriteRendererArray) baseSpriteArray_.push_back(r ? r->sprite : nullptr);
        for (const auto& a : animatorArray) baseRuntimeAnimatorControllerArray_.push_back(a ? a->Controller() : nullptr);
    }
    try {
        ApplyLook(*row);
    } catch (const std::exception& e) {
        // Content error of the look: the spawn and the row in use stand.
        engine::Logger::Error("skin " + row->ID + " on " + GetGameObject().Name() + ": " + e.what());
    }
}

void BaseSkinController::ApplyLook(const config::SkinConfig::Row& row) {
    IViewAssets& assets = ViewAssets::Get();
    if (const SkinList sprites = spriteGetFunc()(row)) {
        // With three renderers and two names, only the first two change.
        for (std::size_t i = 0; i < spriteRendererArray.size() && i < sprites->size(); ++i) {
            if (engine::SpriteRenderer* r = spriteRendererArray[i].Get()) r->sprite = assets.LoadSprite(GetListItem(*sprites, i));
        }
    }
    if (animatorArray.empty()) return;
    const SkinList animators = animatorGetFunc()(row);
    if (!animators) return;
    for (std::size_t i = 0; i < animatorArray.size(); ++i) {
        // Read before the null test, so a short list fails even for an empty slot.
        const std::string& name = GetListItem(*animators, i);
        if (engine::Animator* a = animatorArray[i].Get()) a->SetController(assets.LoadAnimatorController(name));
    }
}

void BaseSkinController::ResetObj() {
    if (!recorded_) return;
    for (std::size_t i = 0; i < spriteRendererArray.size() && i < baseSpriteArray_.size(); ++i) {
        if (engine::SpriteRenderer* r = spriteRendererArray[i].Get()) r->sprite = baseSpriteArray_[i];
    }
    for (std::size_t i = 0; i < animatorArray.size() && i < baseRuntimeAnimatorControllerArray_.size(); ++i) {
        engine::Animator* a = animatorArray[i].Get();
        if (a && a->Controller() != baseRuntimeAnimatorControllerArray_[i]) a->SetController(baseRuntimeAnimatorControllerArray_[i]);
    }
}

std::optional<std::string> BaseSkinController::BulletMuzzleFlashObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->BulletMuzzleFlashObjPath;
}

std::optional<std::string> BaseSkinController::BulletHitObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->BulletHitObjPath;
}

}  // namespace view
