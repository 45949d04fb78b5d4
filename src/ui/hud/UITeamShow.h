#pragma once
// The party column of the HUD: four head slots, the local player always in the first, the others
// in lockstep list order; each with its name, captain mark, room-position badge, health bar and
// connection-state badge. It keeps the mapping between players and slots that the chat and
// spectating side uses. A party of more than four shows the local player and the first three
// others; a player without a slot is not shown.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hud/HudPlayers.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine
namespace battle {
class PropertyHolder;
}

namespace ui {

class UITeamShow : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Hud.UITeamShow.prefab";
    static constexpr int kSlots = 4;
    static constexpr int kWidgetCount = 6;

    // A player's hero and skin (the room's role data), or none.
    static inline std::function<std::optional<std::pair<std::string, int>>(int playerId)> playerHero;
    // The adventure map is on (its health comes from the room).
    static inline std::function<bool()> isBigMap;

    void UpdateItemView();
    void UpdateItem(const HudPlayer* player, int index);
    void RefreshPlayerHp(int index, int curHp, int maxHp);
    void OnCharacterCreate(battle::PropertyHolder& holder);
    void OnPlayerStateChange(battle::PropertyHolder& holder);
    void OnUpdateConnectState(battle::PropertyHolder& holder);
    void OnArbitrationPlayerChange();

    [[nodiscard]] const std::map<int, int>& teammateDic() const { return teammateDic_; }
    [[nodiscard]] const std::map<int, int>& indexTrueIndexDic() const { return indexTrueIndexDic_; }
    [[nodiscard]] int curSeeTrueIndex() const { return curSeeTrueIndex_; }
    [[nodiscard]] engine::GameObject& Slot(int slot) const { return *slots_.at(static_cast<std::size_t>(slot)).holder.Get(); }
    [[nodiscard]] std::string GetNickname() const;
    [[nodiscard]] const std::string& badgeSprite(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).badgeSprite; }
    [[nodiscard]] float headAlpha(int slot) const;
    [[nodiscard]] bool badgeInteractable(int slot) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct SlotWidgets {
        engine::Ref<engine::GameObject> holder;
        engine::Ref<engine::Image> headIcon, headFrame, playerIndex, eye;
        engine::Ref<engine::GameObject> captain;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Slider> slider;
        engine::Ref<engine::Text> hptext;
        engine::Ref<engine::Button> connection;
        std::string badgeSprite;
        std::string indexSprite;
        std::string eyeSprite;
    };
    void AttachHealth(battle::PropertyHolder& holder, int slot);

    std::array<SlotWidgets, kSlots> slots_;
    engine::Ref<engine::GameObject> shieldGridObj_, shieldslider_, powerslider_;
    std::map<int, int> teammateDic_;
    std::map<int, int> indexTrueIndexDic_;
    int curSeeTrueIndex_ = 0;
    core::EventHandle localPlayerCreate_{};
};

}  // namespace ui
