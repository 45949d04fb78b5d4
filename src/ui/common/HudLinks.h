#pragma once
// What the HUD asks of the panel libraries beside it (the chat of ui_social, the join popup of
// ui_modes, the card tips of ui_run): the HUD links none of them, each fills its part here when
// it registers its panels at start-up, as the shop and the activity hub do through PageOpeners.

#include <functional>
#include <memory>
#include <string>

#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"

namespace engine {
class GameObject;
class ScrollRect;
class Sprite;
}  // namespace engine
namespace battle {
class PropertyHolder;
}
namespace battle::equipment {
class IEquipmentManager;
}

namespace ui {

// The chat strip's buttons as the HUD lays them out (the social library's UIChat).
class HudChat {
public:
    virtual void HideOrShowBtn(bool IsShow) = 0;
    // Beside the minimap or not, and the room scenes' places.
    virtual void ChangeBtnPos(bool IsMinMap) = 0;
    virtual void SetBtnPosAndActive() = 0;
    virtual void ChangeArrowAndPosition() = 0;
    // A character picked something up: the backpack popup follows it.
    virtual void GetPickUpItem(battle::PropertyHolder& holder) = 0;

protected:
    ~HudChat() = default;
};

// The scrolling list of a card's combos inside an area of another card (the run's CardTipsPanel).
class CardComboList {
public:
    virtual ~CardComboList() = default;
    // A card's combos with the local player's progress, counting addCardRow (may be none) once
    // more; a card without combos hides the area.
    virtual void Show(const config::CardConfig::RowPtr& row, const config::CardConfig::RowPtr& addCardRow) = 0;
    // The area fitted to its rows.
    virtual void SetCardComboRectSize() = 0;
};

struct HudLinks {
    // The chat strip now shown (ui::RegisterSocialPanels). Optional: without it, or with none
    // shown, the HUD lays out no chat buttons.
    static inline std::function<HudChat*()> chat;
    // Closes the chat view whose popup is the object (ui::RegisterSocialPanels). Optional: the
    // view stays open without it.
    static inline std::function<void(engine::GameObject& chatPanel)> closeChatView;
    // The lobby's join popup showing the code of the room the player is in
    // (ui::RegisterModePanels). Required: called empty it reports itself unfilled.
    static inline std::function<void(const std::string& roomCode)> openJoinRoom;
    // The room's adventure map route, to look at (ui::RegisterModePanels). Required.
    static inline std::function<void()> openRoute;
    // The offer to remove a teammate who dropped out, with the slot's head, number and name
    // (ui::RegisterModePanels). Required.
    static inline std::function<void(int holderIndex, std::shared_ptr<const engine::Sprite> headSprite,
                                     std::shared_ptr<const engine::Sprite> indexSprite, const std::string& name)>
        openKickOut;
    // A combo list over a scroll view and its area (ui::run::RegisterRunPanels). Optional: the
    // pick-up preview lists no combos without it.
    static inline std::function<std::unique_ptr<CardComboList>(engine::ScrollRect& scroll, engine::GameObject& area)> makeCardComboList;
    // The tips bubble of a combo below the target, counted against a tally
    // (ui::run::RegisterRunPanels). Required: called empty it reports itself unfilled.
    static inline std::function<void(engine::GameObject& target, const config::CardComboConfig::RowPtr& combo,
                                      const battle::equipment::IEquipmentManager& tally)>
        openComboTips;
};

}  // namespace ui
