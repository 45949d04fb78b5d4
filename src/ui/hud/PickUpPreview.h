#pragma once
// The card beside the local player's status that describes what the player stands next to: a
// weapon on the ground (with the four rows comparing it with the weapon in hand), a card, a
// skill holder, a bottle, a material, a shop stand's goods or a treasure chest. A padlock with a
// seconds countdown covers goods another player has just bought. It reads the simulation's
// pick-up record and the rows it names; it never writes simulated state.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/WeaponConfig.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "ui/bind/UIPlayerInfo.h"
#include "ui/common/WeaponItems.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/common/HudLinks.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
namespace battle {
class PropertyHolder;
}
namespace battle::level {
struct PickUpData;
}

namespace ui {

class NewPickUpShowSubPanel : public BaseUIPanel {
public:
    static constexpr int kWidgetCount = static_cast<int>(bind::UIPlayerInfo_NewPickUpShow::kIds.size());
    // The widgets used here, each named by its id and standing at that id's place in the
    // template's list (the generated binding's): a renamed id does not compile.
    enum Widget : int {
        WeaponObj = bind::UIPlayerInfo_NewPickUpShow::At("ppWeapon"),
        WeaponNameText = bind::UIPlayerInfo_NewPickUpShow::At("ppWeaponName"),
        WeaponIntroduceText = bind::UIPlayerInfo_NewPickUpShow::At("ppWeaponIntro"),
        OtherObj = bind::UIPlayerInfo_NewPickUpShow::At("ppOther"),
        OtherNameText = bind::UIPlayerInfo_NewPickUpShow::At("ppOtherName"),
        OtherIntroduceText = bind::UIPlayerInfo_NewPickUpShow::At("ppOtherIntro"),
        OtherIconImage = bind::UIPlayerInfo_NewPickUpShow::At("ppOtherIcon"),
        LockObj = bind::UIPlayerInfo_NewPickUpShow::At("ppLock"),
        LockTimeText = bind::UIPlayerInfo_NewPickUpShow::At("ppLockTime"),
        OtherCanNotThrowImageObj = bind::UIPlayerInfo_NewPickUpShow::At("ppCannotThrow"),
        CardComboObj = bind::UIPlayerInfo_NewPickUpShow::At("ppCombo"),
        CardComboScrollRect = bind::UIPlayerInfo_NewPickUpShow::At("ppComboScroll"),
        OtherIconBgImage = bind::UIPlayerInfo_NewPickUpShow::At("ppOtherIconBg"),
        NormalImageObj = bind::UIPlayerInfo_NewPickUpShow::At("ppNormal"),
        AccumlateImageObj = bind::UIPlayerInfo_NewPickUpShow::At("ppAccumlate"),
    };
    static constexpr const char* kGoldError = "不支持显示金币商品";
    static constexpr const char* kUnknownType = "没有此类型的type：{0} configId：{1}";

    // The character whose hand the card serves (the padlock asks whether it may take the goods);
    // the status panel sets it.
    engine::Ref<battle::PropertyHolder> holder;
    // Simulation seconds. Optional: the running lockstep's without it.
    static inline std::function<float()> simulationTime;

    // Fills and shows, or hides, the card for the pick-up (none hides it); the colour receives
    // the item's name colour (white where there is none). Whether the card is now shown.
    using BaseUIPanel::Show;
    bool Show(const battle::level::PickUpData* data, engine::Color& noTitleTextColor);
    // One config row by item type code: 1 weapon, 2 gold (refused), 3 card, 4 skill holder,
    // 5 bottle, 6 material, 7 card package (nothing); another code throws.
    void SetSubPanel(int itemType, const std::string& configId);
    // A sprite also sizes the icon to itself; no frame hides the frame.
    void SetOtherIconImage(const std::shared_ptr<const engine::Sprite>& sprite, const std::shared_ptr<const engine::Sprite>& bgSprite);
    // The weapon now in hand (none without one): every row keeps its value to compare with.
    void OnWeaponChange(const config::WeaponConfigRow* weapon);

    [[nodiscard]] float unlockTime() const { return unlockTime_; }
    // The combo list of a card on the ground (the card counted as already added); none without
    // the run's list maker (HudLinks::makeCardComboList).
    [[nodiscard]] const CardComboList* cardComboList() const { return cardComboList_.get(); }
    [[nodiscard]] engine::GameObject& WidgetObject(int position) const { return *widgets_.at(static_cast<std::size_t>(position)).Get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    void Bind();
    void SetActive(bool shown);
    void ShowOther(const std::string& icon, const std::string& name, const engine::Color& colour, const std::string& introduce);
    [[nodiscard]] float Now() const;

    std::vector<engine::Ref<engine::GameObject>> widgets_;
    engine::Ref<engine::Text> weaponNameText_, weaponIntroduceText_, otherNameText_, otherIntroduceText_, lockTimeText_;
    engine::Ref<engine::Image> otherIconImage_, otherIconBgImage_;
    WeaponItems weaponItemArray_;
    std::unique_ptr<CardComboList> cardComboList_;
    float unlockTime_ = 0;
};

}  // namespace ui
