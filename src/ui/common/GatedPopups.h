#pragma once
// The popups behind the openers that check a condition first: the boss intro (not during the
// beginner guide unless forced).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/PropertyConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "sim/lockstep/TDPlayerInfo.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

using BossRow = std::shared_ptr<const config::PropertyConfigRow>;

// The boss intro: the party's portraits against the bosses'. Bosses that arrive together (within
// 0.01 s of real time) play in one batch; one that arrives while the intro is still on screen
// joins the played batch, and the first after it has hidden starts a new one. Widgets by
// position: 0 the party line, 1 the boss names; the portrait slots "Player1".. and
// "BossImage1".. under "UIE - Notification Container/Shake/PlayerIcon" and ".../BossIcon".
class VSNotification : public BaseUIPanel {
public:
    static constexpr float kBatchSeconds = 0.01f;

    using BaseUIPanel::Show;
    void Show(BossRow bossRow);
    // The portrait sprite path of a player's hero.
    [[nodiscard]] static std::string GetSpritePath(const sim::TDPlayerInfo& playerInfo);
    [[nodiscard]] const std::vector<BossRow>& bossRowList() const { return bossRowList_; }
    [[nodiscard]] const BossRow& bossRow() const;
    // The sprite paths the slots were given, by slot ("" for a hidden slot).
    [[nodiscard]] const std::vector<std::string>& playerSprites() const { return playerSprites_; }
    [[nodiscard]] const std::vector<std::string>& bossSprites() const { return bossSprites_; }

protected:
    void Awake() override;

private:
    void PlayBatch();

    engine::Ref<engine::Text> playerText_;
    engine::Ref<engine::Text> bossText_;
    std::vector<engine::Ref<engine::Image>> playerImageArray_;
    std::vector<engine::Ref<engine::Image>> bossImageArray_;
    std::vector<BossRow> bossRowList_;
    std::vector<std::string> playerSprites_;
    std::vector<std::string> bossSprites_;
};

void RegisterGatedPopups();

namespace Popups {

// During the beginner guide only with forceShow (the guide introduces its own bosses).
void ShowVSNotification(BossRow bossRow, bool forceShow = false);

}  // namespace Popups

}  // namespace ui
