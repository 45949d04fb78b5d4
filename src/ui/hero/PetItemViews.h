#pragma once
// The pet window's row views: one pet of the pet list, one sigil slot of the chosen pet, one
// skill of the chosen pet. Each binds one cloned row through the row's element list and fills
// it; the window makes, reuses and hides the rows, and a pet row's press goes back to it.

#include <cstdint>
#include <memory>
#include <string>

#include "config/tables/PetAdditionConfig.h"
#include "config/tables/PetConfig.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/RoleRecords.h"

namespace engine {
class Animator;
}

namespace ui::pet {

// The animator of a pet panel's picture (the template's), whose image then shows its frames.
// std::runtime_error naming the panel when the picture has none.
[[nodiscard]] engine::Animator& PetAnimatorOf(engine::Image& picture, const std::string& panel);

// The pet's full figure at its native size, and the controller its row names (none when that
// asset is no controller); a row naming none leaves the animator as it is.
void ShowPetFigure(engine::Image& picture, engine::Animator& animator, const config::PetConfig::Row& row);

// What the row views ask of the pet window.
class PetWindowView {
public:
    virtual ~PetWindowView() = default;
    virtual void SetCurPetData(player::PetPtr pet) = 0;
    virtual void SetPetsItemHightLight(int index) = 0;
    virtual void UpdatePetsViewInfo(const player::PetPtr& pet) = 0;
    // The special skills of an addition row: its SkillType entries equal to 0.
    [[nodiscard]] static int GetSpecialSkillCount(const config::PetAdditionConfig::Row& row);
};

// The row's button calls back into this object: it stays where it was made (hold it by pointer).
class PetItem {
public:
    PetItem(engine::GameObject& row, PetWindowView& view, int index, player::PetPtr pet);
    PetItem(const PetItem&) = delete;
    PetItem& operator=(const PetItem&) = delete;
    ~PetItem();
    void UpdatePetItemInfo(player::PetPtr data);
    void SetLightImgShowOrHide(bool isShow);
    void OnPetBtnClick();

    engine::Ref<engine::Image> iconImg, redImg;
    engine::Ref<engine::Button> petBtn;
    engine::Ref<engine::GameObject> ligtImg, game;
    PetWindowView* View = nullptr;
    player::PetPtr myPetData;
    int Index = 0;

private:
    std::uint64_t clickConnection_ = 0;
};

class JewelItem {
public:
    JewelItem(engine::GameObject& row, PetWindowView& view, int index, player::PetPtr pet);
    // Slot `index` of the pet: its background by the pet's JewelOrder, and locked, empty or the
    // sigil set in it. A slot past the pet's gem array shows locked.
    void UpdateJewelItemInfo(player::PetPtr data, int index);

    engine::Ref<engine::Image> jewelBgImg, iconImg;
    engine::Ref<engine::GameObject> lockImg, nomalImg;
    engine::Ref<engine::Button> jewelBtn;
    PetWindowView* View = nullptr;
    player::PetPtr myPetData;
    int Index = 0;
};

class SkillItem {
public:
    SkillItem(engine::GameObject& row, PetWindowView& view, int index);
    void UpdateSkillItemInfo(player::PetPtr data, int index);

    engine::Ref<engine::Image> iconImg;
    engine::Ref<engine::Text> skillNameTxt, unlockTxt;
    PetWindowView* View = nullptr;
    player::PetPtr myPetData;
    int Index = 0;
};

}  // namespace ui::pet
